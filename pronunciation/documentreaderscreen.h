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
class DocumentReaderScreen : public Screen
{
    Q_OBJECT
public:
    struct Tables
    {
        QString tree; ///< Key, Parent, List
        QString documents; ///< Title, Data (HTML)
        int firstDocumentLevel;
    };

    DocumentReaderScreen(AppContext &ctx, const QString &componentName, int activityKind,
        Tables tables, QWidget *parent = nullptr);

    void enter() override;
    void refreshSkinColours() override;

private:
    /// A click on a topic: opens its document when it is deep enough to have one.
    void openTopic(QTreeWidgetItem *item);
    /// "收起目录": everything collapsed but the first heading.
    void collapseContents();
    /// "展开目录".
    void expandContents();
    void fillTree();
    void showDocument(const QString &title);

    /// The side panel with the table of contents; "隐藏" hides it, its grip shows it again.
    QWidget *m_contentsPanel = nullptr;
    QToolButton *m_contentsGrip = nullptr;
    QTreeWidget *m_contentsTree = nullptr;
    QTextBrowser *m_documentView = nullptr;
    Tables m_tables;
};
