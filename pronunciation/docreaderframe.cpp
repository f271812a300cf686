/*
 * Reads course documents from the Grammar database in two panes: a table-of-contents tree on a
 * side panel and an HTML view of the chosen topic. enter() paints the panel in the skin's border
 * colour, rebuilds the tree from the tree table and expands it. A click on a deep enough entry
 * looks its title up in the document table and shows the stored HTML. The panel's buttons
 * collapse, expand or hide the tree, and a narrow grip beside it toggles the panel.
 */
#include "docreaderframe.h"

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

// A flat, auto-raised tool button with a standard icon from the parent's style and the given
// tooltip.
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

DocReaderFrame::DocReaderFrame(
    AppContext &ctx, const QString &componentName, int activityKind, Tables tables, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
    , m_tables(std::move(tables))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No margins or spacing, so panel, grip and reader sit edge to edge.
    layout->setSpacing(0);

    pnlGroupBar = new QWidget(this);
    pnlGroupBar->setObjectName(QStringLiteral("pnlGroupBar"));
    // A fixed width takes no share of spare width, which all goes to the reader (stretch 1 below);
    // hiding the panel gives its width to the reader too.
    pnlGroupBar->setFixedWidth(230);
    pnlGroupBar->setAutoFillBackground(true);
    auto *side = new QVBoxLayout(pnlGroupBar);
    side->setContentsMargins(4, 4, 4, 4);
    side->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    sSpeedButton1
        = smallButton(pnlGroupBar, "sSpeedButton1", QStyle::SP_ArrowUp, QStringLiteral("收起目录"));
    sSpeedButton3 = smallButton(
        pnlGroupBar, "sSpeedButton3", QStyle::SP_ArrowDown, QStringLiteral("展开目录"));
    sSpeedButton2
        = smallButton(pnlGroupBar, "sSpeedButton2", QStyle::SP_ArrowLeft, QStringLiteral("隐藏"));
    buttons->addWidget(sSpeedButton1);
    buttons->addWidget(sSpeedButton3);
    buttons->addStretch();
    buttons->addWidget(sSpeedButton2);
    side->addLayout(buttons);

    DocDirectoryTreeView1 = new QTreeWidget(pnlGroupBar);
    DocDirectoryTreeView1->setObjectName(QStringLiteral("DocDirectoryTreeView1"));
    DocDirectoryTreeView1->setHeaderHidden(true);
    DocDirectoryTreeView1->setRootIsDecorated(false);
    // Entries are read-only and one at a time; double-click still opens and closes headings.
    DocDirectoryTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DocDirectoryTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    DocDirectoryTreeView1->setItemsExpandable(true);
    DocDirectoryTreeView1->setExpandsOnDoubleClick(true);
    side->addWidget(DocDirectoryTreeView1, 1);
    layout->addWidget(pnlGroupBar);

    pnlGroupBarGrip = new QToolButton(this);
    pnlGroupBarGrip->setObjectName(QStringLiteral("pnlGroupBarGrip"));
    pnlGroupBarGrip->setFixedWidth(7);
    // Seven pixels wide and as tall as the screen; clicking it toggles the panel, which also
    // brings it back after the hide button.
    pnlGroupBarGrip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    pnlGroupBarGrip->setAutoRaise(true);
    pnlGroupBarGrip->setToolTip(QStringLiteral("显示/隐藏目录"));
    layout->addWidget(pnlGroupBarGrip);

    DBRichView1 = new QTextBrowser(this);
    DBRichView1->setObjectName(QStringLiteral("DBRichView1"));
    // Clicked links are not followed, so the reader keeps the document it shows.
    DBRichView1->setOpenLinks(false);
    DBRichView1->document()->setDefaultFont(QFont(QStringLiteral("MS Reference Sans Serif"), 12));
    layout->addWidget(DBRichView1, 1);

    connect(DocDirectoryTreeView1, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *item) { DocDirectoryTreeView1Click(item); });
    connect(sSpeedButton1, &QToolButton::clicked, this, &DocReaderFrame::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &DocReaderFrame::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &DocReaderFrame::sSpeedButton3Click);
    // Toggles the panel on its current visibility, whichever way it was hidden or shown.
    connect(pnlGroupBarGrip, &QToolButton::clicked, this,
        [this] { pnlGroupBar->setVisible(!pnlGroupBar->isVisible()); });
}

void DocReaderFrame::enter()
{
    fillingControls = true;
    refreshSkinColours();
    fillTree();
    // Expands the whole tree, but only when fillTree found entries.
    if (DocDirectoryTreeView1->topLevelItemCount() > 0)
        sSpeedButton3Click();
    fillingControls = false;
}

void DocReaderFrame::refreshSkinColours()
{
    const QColor border = Skin::borderColour(QApplication::palette());
    // Both gradient stops share one colour, giving a flat fill; the #pnlGroupBar selector limits
    // it to the panel itself, not the tree and buttons inside it.
    pnlGroupBar->setStyleSheet(
        QStringLiteral("#pnlGroupBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 %1, stop:1 %1); }")
            .arg(border.name()));
    QPalette grip = pnlGroupBarGrip->palette();
    grip.setColor(QPalette::Button, border);
    pnlGroupBarGrip->setPalette(grip);
    // Auto-fill makes the grip paint its background from the palette set just above.
    pnlGroupBarGrip->setAutoFillBackground(true);
}

void DocReaderFrame::fillTree()
{
    // Cleared first, so entering again replaces the tree instead of adding to it.
    DocDirectoryTreeView1->clear();
    const auto rows = m_ctx.store().database(DbName::kGrammar).readTable(m_tables.tree);
    if (!rows) {
        // The reader stays usable without a table of contents; say why it is empty.
        m_ctx.dialogs().error(this,
            QStringLiteral("无法读取目录：")
                + m_ctx.store().database(DbName::kGrammar).lastError());
        return;
    }
    // Each record becomes a Key, Parent, List triple for DocTree::build, whose nodes name their
    // parent by index.
    QList<DocTree::Row> table;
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
        // A parent is looked up among the items made so far, so its index must be lower than the
        // node's own; a negative parent makes a top-level entry.
        QTreeWidgetItem *item = n.parent < 0 ? new QTreeWidgetItem(DocDirectoryTreeView1)
                                             : new QTreeWidgetItem(items[n.parent]);
        item->setText(0, n.text);
        item->setToolTip(0, n.text);
        QIcon icon;
        // The first node shows the home icon whether selected or not; the others show a closed
        // folder at level 0 or a file icon deeper down, and an open folder while selected.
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

void DocReaderFrame::DocDirectoryTreeView1Click(QTreeWidgetItem *item)
{
    // Clicks that leave the item unselected are ignored.
    if (!item || !item->isSelected())
        return;
    // Depth counts ancestors: a top-level entry is 0, its child 1. With firstDocumentLevel 1,
    // clicking a top-level heading keeps the current document and clicking its child opens the
    // child's.
    int level = 0;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    if (level >= m_tables.firstDocumentLevel) {
        // Painting is suspended while the HTML is replaced and resumed once it is in place.
        DBRichView1->setUpdatesEnabled(false);
        showDocument(item->text(0));
        DBRichView1->setUpdatesEnabled(true);
    }
    // Both scroll bars return to the start on any click that gets this far, even when the document
    // stayed.
    DBRichView1->verticalScrollBar()->setValue(0);
    DBRichView1->horizontalScrollBar()->setValue(0);
}

void DocReaderFrame::showDocument(const QString &title)
{
    // The title is bound, never spliced into the statement: titles may hold quotes.
    SqlDatabase &db = m_ctx.store().database(DbName::kGrammar);
    // The table name comes from Tables and is spliced in; only the title is bound.
    const auto rows = db.select(
        QStringLiteral("Select Data From %1 Where Title=:title").arg(m_tables.documents),
        { { QStringLiteral("title"), title } });
    if (!rows) {
        // A failed read empties the reader and reports the database's error.
        DBRichView1->clear();
        m_ctx.dialogs().error(this, QStringLiteral("无法读取文档：") + db.lastError());
        return;
    }
    // A title with no document empties the reader without a message.
    if (rows->RecordCount() == 0) {
        DBRichView1->clear();
        return;
    }
    // Only the first matching row is shown; courseDocumentHtml accepts the field as text or UTF-8
    // bytes.
    DBRichView1->setHtml(courseDocumentHtml(rows->value(0, u"Data")));
}

void DocReaderFrame::sSpeedButton1Click()
{
    DocDirectoryTreeView1->collapseAll();
    // topLevelItem returns null on an empty tree, hence the check before expanding.
    if (QTreeWidgetItem *first = DocDirectoryTreeView1->topLevelItem(0))
        first->setExpanded(true);
    // Focus goes to the tree so it can be browsed with the keys at once.
    DocDirectoryTreeView1->setFocus();
}

void DocReaderFrame::sSpeedButton2Click()
{
    // The grip stays, and the layout gives the freed width to the reader.
    pnlGroupBar->hide();
}

void DocReaderFrame::sSpeedButton3Click()
{
    // Opens every heading at every depth, then focuses the tree as the collapse button does.
    DocDirectoryTreeView1->expandAll();
    DocDirectoryTreeView1->setFocus();
}
