/*
 * Shows help pages in a separate top-level window that holds one text browser filling the whole
 * window. showTopic looks for the page under the program's help folder. When the file is missing,
 * the browser shows a notice instead. When the file exists, the browser loads it and the window
 * comes to the front.
 */
#include "helpwindow.h"

#include "productinfo.h"
#include "programpaths.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Because of Qt::Window the widget is its own top-level window, even though it has a parent.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(ProductInfo::kTitle + QStringLiteral(" — 帮助"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to outside addresses open in the system's browser and are not loaded here.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
}

bool HelpWindow::showTopic(const QString &page)
{
    const QString path = ProgramPaths::file(QStringLiteral("help/") + page);
    if (!QFileInfo(path).isFile()) {
        // The path is HTML-escaped because it is inserted into markup.
        m_browser->setHtml(QStringLiteral("<p>帮助文件不存在：%1</p>").arg(path.toHtmlEscaped()));
        // The window is shown even on failure so that the notice is seen, but it is not raised or
        // activated.
        show();
        return false;
    }
    // Relative links and images in the page resolve against the page's own folder.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
    return true;
}
