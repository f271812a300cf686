#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <initializer_list>

class AppContext;
class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

/// The settings strip of the reading screens ("settingsStrip"): the tempo slider, the lesson
/// label, the three counts and the Chinese, random-order and mute boxes. Each change the
/// learner makes is written at once to the screen's settings section (counts as the spin
/// box's text, boxes as booleans; the slider to SharedTempo and SystemSet/ZvTTSSpeed_A)
/// and then signalled; changes while isLoading() is true are the screen filling its
/// controls and are neither written nor signalled. Owned by its screen; UI thread only.
class ReadingSettingsStrip : public QFrame
{
    Q_OBJECT
public:
    ReadingSettingsStrip(AppContext &ctx, const QString &section, QWidget *parent);

    /// Puts `top` in the first row (the widget at stretchIndex takes the spare width) and the
    /// counts and boxes in the second; withRandom false leaves "随机顺序" for the caller to
    /// place.
    void arrange(std::initializer_list<QWidget *> top, int stretchIndex, bool withRandom = true);

    std::function<bool()> isLoading;
    /// False: the strip only shows the values; the screen handles its controls itself.
    bool writesSettings = true;

    /// Writes the three counts as they stand, and with withBoxes also "汉语发音" and
    /// "关闭声音", as if the learner had just set them (signals included).
    void commit(bool withBoxes);

    QLabel *tempoLabel = nullptr;
    QSlider *tempoSlider = nullptr;
    QLabel *lessonCaption = nullptr;
    QLabel *lessonLabel = nullptr;
    QLabel *russianRepeatLabel = nullptr;
    QSpinBox *russianRepeatSpin = nullptr;
    QLabel *chineseRepeatLabel = nullptr;
    QSpinBox *chineseRepeatSpin = nullptr;
    QLabel *intervalLabel = nullptr;
    QSpinBox *intervalSpin = nullptr;
    QCheckBox *chineseVoiceBox = nullptr;
    QCheckBox *randomOrderBox = nullptr;
    QCheckBox *muteBox = nullptr;

signals:
    void zvCountChanged(int count);
    void chiCountChanged(int count);
    void intervalChanged(int seconds);
    void randomOrderChanged(bool random);

private:
    bool loading() const { return !writesSettings || (isLoading && isLoading()); }
    void writeCount(QSpinBox *box, const QString &key);
    void writeBox(QCheckBox *box, const QString &key);
    void onTempoChanged();

    AppContext &m_ctx;
    QString m_section;
};
