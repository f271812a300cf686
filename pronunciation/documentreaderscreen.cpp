/*
 * Shows a two-pane reader: a side panel with a table of contents read from a tree table of the
 * Grammar database, and a browser that renders the chosen topic's document from a document table.
 * The constructor builds the widgets and wires their clicks. enter() recolours the panel, rebuilds
 * the tree and expands it. A click on a tree item counts the item's depth; when that depth reaches
 * m_tables.firstDocumentLevel, the item's text is looked up as a document title and that
 * document's HTML is shown. The collapse, expand and hide buttons and the grip change only the
 * panel, never the document.
 */
#include "documentreaderscreen.h"

#include "appcontext.h"
#include "coursedocument.h"
#include "datastore.h"
#include "doctree.h"
#include "skin.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds a flat, auto-raised tool button with a standard icon from the parent's style; the object
// name lets style sheets address it.
QToolButton *smallButton(
    QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

DocumentReaderScreen::DocumentReaderScreen(
    AppContext &ctx, const QString &componentName, int activityKind, Tables tables, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
    , m_tables(std::move(tables))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_contentsPanel = new QWidget(this);
    m_contentsPanel->setObjectName(QStringLiteral("contentsPanel"));
    // The panel keeps 230 pixels at any window width; the document view, added with stretch 1,
    // takes the rest.
    m_contentsPanel->setFixedWidth(230);
    m_contentsPanel->setAutoFillBackground(true);
    auto *side = new QVBoxLayout(m_contentsPanel);
    side->setContentsMargins(4, 4, 4, 4);
    side->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    QToolButton *collapseButton = smallButton(
        m_contentsPanel, "collapseButton", QStyle::SP_ArrowUp, QStringLiteral("收起目录"));
    QToolButton *expandButton = smallButton(
        m_contentsPanel, "expandButton", QStyle::SP_ArrowDown, QStringLiteral("展开目录"));
    QToolButton *hideButton
        = smallButton(m_contentsPanel, "hideButton", QStyle::SP_ArrowLeft, QStringLiteral("隐藏"));
    buttons->addWidget(collapseButton);
    buttons->addWidget(expandButton);
    buttons->addStretch();
    buttons->addWidget(hideButton);
    side->addLayout(buttons);

    m_contentsTree = new QTreeWidget(m_contentsPanel);
    m_contentsTree->setObjectName(QStringLiteral("contentsTree"));
    m_contentsTree->setHeaderHidden(true);
    m_contentsTree->setRootIsDecorated(false);
    m_contentsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_contentsTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_contentsTree->setItemsExpandable(true);
    m_contentsTree->setExpandsOnDoubleClick(true);
    side->addWidget(m_contentsTree, 1);
    layout->addWidget(m_contentsPanel);

    // This 7-pixel grip stays in the layout when the panel is hidden, so it is the way to bring
    // the panel back after "隐藏".
    m_contentsGrip = new QToolButton(this);
    m_contentsGrip->setObjectName(QStringLiteral("contentsGrip"));
    m_contentsGrip->setFixedWidth(7);
    m_contentsGrip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_contentsGrip->setAutoRaise(true);
    m_contentsGrip->setToolTip(QStringLiteral("显示/隐藏目录"));
    layout->addWidget(m_contentsGrip);

    m_documentView = new QTextBrowser(this);
    m_documentView->setObjectName(QStringLiteral("documentView"));
    // Links are not followed, so a click inside a document never replaces it with another page.
    m_documentView->setOpenLinks(false);
    m_documentView->document()->setDefaultFont(
        QFont(QStringLiteral("MS Reference Sans Serif"), 12));
    layout->addWidget(m_documentView, 1);

    // Opening is tied to a mouse click, not to a change of selection, so moving through the tree
    // with the keyboard loads no document.
    connect(m_contentsTree, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *item) { openTopic(item); });
    connect(collapseButton, &QToolButton::clicked, this, &DocumentReaderScreen::collapseContents);
    connect(hideButton, &QToolButton::clicked, m_contentsPanel, &QWidget::hide);
    connect(expandButton, &QToolButton::clicked, this, &DocumentReaderScreen::expandContents);
    connect(m_contentsGrip, &QToolButton::clicked, this,
        [this] { m_contentsPanel->setVisible(!m_contentsPanel->isVisible()); });
}

void DocumentReaderScreen::enter()
{
    // fillingControls is raised before the recolouring and lowered only after the tree is filled
    // and expanded.
    fillingControls = true;
    refreshSkinColours();
    fillTree();
    // An empty tree, whether from an empty table or a failed read, is not expanded.
    if (m_contentsTree->topLevelItemCount() > 0)
        expandContents();
    fillingControls = false;
}

void DocumentReaderScreen::refreshSkinColours()
{
    // Both gradient stops take the same border colour, so the panel fills flat in the skin's
    // colour; the grip's button colour is set to match.
    const QColor border = Skin::borderColour(QApplication::palette());
    m_contentsPanel->setStyleSheet(
        QStringLiteral("#contentsPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 %1, stop:1 %1); }")
            .arg(border.name()));
    QPalette grip = m_contentsGrip->palette();
    grip.setColor(QPalette::Button, border);
    m_contentsGrip->setPalette(grip);
    m_contentsGrip->setAutoFillBackground(true);
}

void DocumentReaderScreen::fillTree()
{
    // The tree is cleared first, so a failed read leaves it empty rather than stale.
    m_contentsTree->clear();
    const auto rows = m_ctx.store().database(DbName::kGrammar).readTable(m_tables.tree);
    if (!rows) {
        // The reader stays usable without a table of contents; say why it is empty.
        m_ctx.dialogs().error(this,
            QStringLiteral("无法读取目录：")
                + m_ctx.store().database(DbName::kGrammar).lastError());
        return;
    }
    QList<DocTree::Row> table;
    // Each record becomes one Key, Parent, List entry, in record order, for DocTree::build.
    for (int r = 0; r < rows->RecordCount(); ++r) {
        table.append({ rows->value(r, u"Key").toString(), rows->value(r, u"Parent").toString(),
            rows->value(r, u"List").toString() });
    }
    const QList<DocTree::Node> nodes = DocTree::build(table);

    QStyle *st = style();
    const QPixmap image0 = st->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16);
    const QPixmap image1 = st->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16);
    const QPixmap image2 = st->standardIcon(QStyle::SP_DirHomeIcon).pixmap(16);
    const QPixmap topic = st->standardIcon(QStyle::SP_FileIcon).pixmap(16);
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < nodes.size(); ++i) {
        const DocTree::Node &n = nodes[i];
        // Items are created in node order, and a child looks up its parent in items, so build must
        // list every parent before its children; a negative n.parent marks a top-level node.
        QTreeWidgetItem *item = n.parent < 0 ? new QTreeWidgetItem(m_contentsTree)
                                             : new QTreeWidgetItem(items[n.parent]);
        item->setText(0, n.text);
        item->setToolTip(0, n.text);
        QIcon icon;
        // Only the first node shows the home icon, in both states; level-0 nodes show a closed
        // folder and deeper ones a file, and every other node shows an open folder while selected.
        if (i == 0) {
            icon.addPixmap(image2, QIcon::Normal);
            icon.addPixmap(image2, QIcon::Selected);
        } else {
            icon.addPixmap(n.level == 0 ? image0 : topic, QIcon::Normal);
            icon.addPixmap(image1, QIcon::Selected);
        }
        item->setIcon(0, icon);
        items.append(item);
    }
}

void DocumentReaderScreen::openTopic(QTreeWidgetItem *item)
{
    // A click that leaves the item unselected, such as a Ctrl-click in single selection, opens
    // nothing.
    if (!item || !item->isSelected())
        return;
    // Depth counts ancestors: a top-level item is 0, its child 1 and a grandchild 2. With
    // firstDocumentLevel 2, only a grandchild or deeper opens a document; with 1, every item below
    // the top level does.
    int level = 0;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    if (level >= m_tables.firstDocumentLevel) {
        // Repaints are held off while showDocument clears or replaces the content, and are turned
        // back on afterwards.
        m_documentView->setUpdatesEnabled(false);
        showDocument(item->text(0));
        m_documentView->setUpdatesEnabled(true);
    }
    // Both scrollbars return to the start even when a heading was clicked and the document stayed.
    m_documentView->verticalScrollBar()->setValue(0);
    m_documentView->horizontalScrollBar()->setValue(0);
}

void DocumentReaderScreen::showDocument(const QString &title)
{
    // The title is bound, never spliced into the statement: titles may hold quotes.
    SqlDatabase &db = m_ctx.store().database(DbName::kGrammar);
    // The table name comes from Tables and is spliced into the statement; only the title is a
    // parameter.
    const auto rows = db.select(
        QStringLiteral("Select Data From %1 Where Title=:title").arg(m_tables.documents),
        { { QStringLiteral("title"), title } });
    if (!rows) {
        m_documentView->clear();
        m_ctx.dialogs().error(this, QStringLiteral("无法读取文档：") + db.lastError());
        return;
    }
    // An unknown title clears the view without a message; when several rows match, only the first
    // is shown.
    if (rows->RecordCount() == 0) {
        m_documentView->clear();
        return;
    }
    m_documentView->setHtml(courseDocumentHtml(rows->value(0, u"Data")));
}

// Collapses every item, then reopens only the first top-level item; on an empty tree
// topLevelItem(0) is null and nothing reopens. Focus goes to the tree so the keyboard can carry on
// from there.
void DocumentReaderScreen::collapseContents()
{
    m_contentsTree->collapseAll();
    if (QTreeWidgetItem *first = m_contentsTree->topLevelItem(0))
        first->setExpanded(true);
    m_contentsTree->setFocus();
}

// Opens every level of the tree and puts focus on it.
void DocumentReaderScreen::expandContents()
{
    m_contentsTree->expandAll();
    m_contentsTree->setFocus();
}
