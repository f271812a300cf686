#pragma once

#include "screen.h"

#include <QString>

class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

/// A two-pane reader: a table of contents on a collapsible side panel, built from a tree
/// table of the Grammar database, and the chosen topic's document from a document table.
/// Topics at `firstDocumentLevel` or deeper open their document; shallower headings leave
/// the document on show. UI thread only.
class DocReaderFrame : public Screen
{
    Q_OBJECT
public:
    struct Tables
    {
        QString tree; ///< Key, Parent, List
        QString documents; ///< Title, Data (HTML)
        int firstDocumentLevel;
    };

    DocReaderFrame(AppContext &ctx, const QString &componentName, int activityKind, Tables tables,
        QWidget *parent = nullptr);

    void enter() override;
    void refreshSkinColours() override;

    void DocDirectoryTreeView1Click(QTreeWidgetItem *item);
    /// "收起目录": everything collapsed but the first heading.
    void sSpeedButton1Click();
    /// "隐藏": hides the side panel; its grip bar shows it again.
    void sSpeedButton2Click();
    /// "展开目录".
    void sSpeedButton3Click();

    QWidget *pnlGroupBar = nullptr;
    QToolButton *pnlGroupBarGrip = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QTreeWidget *DocDirectoryTreeView1 = nullptr;
    QTextBrowser *DBRichView1 = nullptr;

private:
    void fillTree();
    void showDocument(const QString &title);

    Tables m_tables;
};
