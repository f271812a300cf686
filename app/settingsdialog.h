#pragma once

#include <QDialog>

class AppContext;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

/// The settings dialog: the voice and speed of Russian and Chinese speech, with a test
/// sentence for each on player 0, whether typed answers are checked kindly, and the word
/// review's daily limit and retention. "确 定" stores them; closing in any other way stores
/// nothing. UI thread only.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(AppContext &ctx, QWidget *parent = nullptr);

    /// Centres the dialog on the work area and shows it modally.
    int showCentredOn(QWidget *workArea);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void fillControls();
    void playTest(const QString &file, int tempo);
    /// The answer checking group: kind checking of typed answers, off unless stored on.
    QWidget *buildAnswerCheckGroup();
    /// The word review group: the day's limit of due words and the desired retention,
    /// stored when the dialog is confirmed.
    QGroupBox *buildReviewGroup();
    void fillReviewControls();
    void storeReviewSettings();
    /// The speech engine's voices in the list, the stored one selected.
    void fillVoices(QComboBox *list, int language);
    void storeConfirmed();

    AppContext &m_ctx;
    QGroupBox *m_russianGroup, *m_chineseGroup;
    QRadioButton *m_russianActiveMode, *m_russianSapiMode, *m_chineseActiveMode, *m_chineseSapiMode;
    QComboBox *m_russianVoiceList, *m_chineseVoiceList;
    QSlider *m_russianTempoSlider, *m_chineseTempoSlider;
    QPushButton *m_russianTestButton, *m_chineseTestButton;
    QPushButton *m_okButton, *m_cancelButton;
    QCheckBox *m_kindAnswerBox = nullptr;
    bool m_filling = false;
    QGroupBox *m_reviewGroup = nullptr;
    QSpinBox *m_dailyLimitBox = nullptr;
    QSpinBox *m_retentionBox = nullptr;
};
