#pragma once

#include <QFrame>
#include <QString>

class AppContext;
class QCheckBox;
class QLineEdit;
class QToolButton;

/// A Russian keyboard on screen beside an answer box, for learners without a Russian
/// keyboard layout: its keys type into the box, and with "拉丁转写" ticked Latin keys typed
/// on the real keyboard become Russian letters as they are typed ("zh" → ж). The choice is
/// remembered for every answer box. UI thread only.
class CyrillicKeyboard : public QFrame
{
    Q_OBJECT
public:
    CyrillicKeyboard(AppContext &ctx, QLineEdit *edit, QWidget *parent = nullptr);

    bool latinTyping() const;
    /// Turns transliterated typing on or off and remembers the choice.
    void setLatinTyping(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void typeLetter(const QString &letter);
    /// A Latin key typed into the box: the run of Latin keys typed since the cursor last
    /// moved is read again as a whole, so that "s" then "h" becomes ш.
    void typeLatin(QChar key);

    AppContext &m_ctx;
    QLineEdit *m_edit;
    QCheckBox *m_latinBox = nullptr;
    QToolButton *m_shiftKey = nullptr;
    QString m_latinRun;
    qsizetype m_runStart = 0;
    QString m_runOutput;
};
