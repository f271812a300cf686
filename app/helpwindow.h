#pragma once

#include <QWidget>

class QTextBrowser;

/// Shows the help pages of the program folder's help/ (start page Main.htm). UI thread only.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    /// Opens a page of help/ and brings the window to the front; false when it is missing.
    bool showTopic(const QString &page);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
