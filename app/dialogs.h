#pragma once

#include <QMessageBox>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

/// Every message box, file dialog and input box of the program goes through this one
/// service, so that tests can script the answers instead of clicking real dialogs.
/// Owned by the application context. Called on the UI thread only.
class Dialogs : public QObject
{
    Q_OBJECT
public:
    enum class Icon { Information, Warning, Question, Error };

    struct Shown
    {
        QString caption, text;
        Icon icon;
    };

    explicit Dialogs(QObject *parent = nullptr);

    /// A modal message box; returns the button pressed.
    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        Icon icon, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    /// Caption "提示", OK button: the program's usual notice.
    void information(QWidget *parent, const QString &text);
    /// Caption "提示", question icon, Yes and No; true for Yes.
    bool question(QWidget *parent, const QString &text);
    /// The general error report: ends the current action, the program goes on.
    void error(QWidget *parent, const QString &text);

    /// Empty when cancelled.
    QString saveFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &suggestedName, const QString &filter);
    QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter);
    QString existingFolder(QWidget *parent, const QString &title, const QString &folder);
    /// False when cancelled.
    bool inputBox(QWidget *parent, const QString &caption, const QString &prompt, QString *value);

    /// Opens a web page or a mail link with the desktop's handler (never a shell command).
    void openUrl(const QUrl &url);
    /// The same without a message: false when no program on this desktop takes the link.
    bool tryOpenUrl(const QUrl &url);
    const QList<QUrl> &openedUrls() const { return m_urls; }

    /// Test mode: no dialog is shown; each call takes the next scripted answer (a
    /// StandardButton for messages, a QString for file dialogs and input boxes, an invalid
    /// QVariant for Cancel). Without a scripted answer, messages answer with their default
    /// (No when offered, else OK) and file dialogs are cancelled.
    void setScripted(bool scripted) { m_scripted = scripted; }
    void pushAnswer(const QVariant &answer) { m_answers.enqueue(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    /// Test mode: whether links "open" (as when the desktop has a handler for them).
    void setUrlsOpen(bool open) { m_urlsOpen = open; }
    void clearShown() { m_shown.clear(); }

signals:
    /// Emitted for every message, shown or scripted (used by tests and the status bar).
    void messageShown(const QString &caption, const QString &text);

private:
    QVariant nextAnswer();

    bool m_scripted = false;
    bool m_urlsOpen = true;
    QQueue<QVariant> m_answers;
    QList<Shown> m_shown;
    QList<QUrl> m_urls;
};
