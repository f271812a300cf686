/*
 * Builds and runs a user library screen: a grid of the selected group's items above a lower panel
 * with the unit list, the group list and an entry box whose fields the subclass supplies through
 * buildEntryFields. Loading runs as a chain of single-shot timers: enter() starts lessonLoadTimer,
 * reloadLesson fills the units and starts the groups timer, loadGroups fills the groups and starts
 * the items timer, and loadGroupItems fills the grid. Edits to units, groups and items are written
 * through m_library first; the lists are then patched or reloaded, and the course menu is rebuilt
 * after unit or group changes. The fillingControls flag mutes the list handlers while code refills
 * a list, and m_mode switches between browsing and the add or edit entry states.
 */
#include "userlibraryscreen.h"

#include "appcontext.h"
#include "coursemenus.h"
#include "importdialogs.h"
#include "libraryitemmodel.h"
#include "mainwindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Sets the object name from a Latin-1 literal and returns the same pointer, so a widget is created
// and named in one expression; the name lets findChild locate it.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Fixed size policy with a 64 by 30 minimum keeps the column of buttons beside a list from
// stretching with its group box.
QToolButton *boxButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setMinimumSize(64, 30);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// Starting this timer runs its handler later from the event loop rather than inside the current
// signal. Starting it again before it fires only restarts it, so several requests in a row cause
// one load.
QTimer *oneShot(QObject *parent, const char *name)
{
    auto *t = named(new QTimer(parent), name);
    t->setSingleShot(true);
    t->setInterval(1);
    return t;
}

QString existsMessage(const QString &name)
{
    return QStringLiteral("『 ") + name + QStringLiteral(" 』已经存在，请重新输入！");
}

// Exact and case-sensitive, so "abc" matches neither "ABC" nor "abcd".
bool listHas(const QListWidget *list, const QString &text)
{
    return !list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty();
}

QString deleteQuestion(const QString &name)
{
    return QStringLiteral("确认要删除『 ") + name + QStringLiteral(" 』的所有数据吗？");
}

} // namespace

// The library works on the user data database for this course kind. Both timers are created before
// buildUi because the list handlers connected there start them, and the model is created before
// buildUi hands it to the grid.
UserLibraryScreen::UserLibraryScreen(AppContext &ctx, CourseKind kind, const QString &componentName,
    int activityKind, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
    , m_library(ctx.store().database(DbName::kUserData), kind)
{
    m_groupsLoadTimer = oneShot(this, "groupsLoadTimer");
    m_itemsLoadTimer = oneShot(this, "itemsLoadTimer");
    // lessonLoadTimer is not created here; connecting it to reloadLesson is what lets enter()
    // start the load chain.
    connect(lessonLoadTimer, &QTimer::timeout, this, &UserLibraryScreen::reloadLesson);
    connect(m_groupsLoadTimer, &QTimer::timeout, this, &UserLibraryScreen::loadGroups);
    connect(m_itemsLoadTimer, &QTimer::timeout, this, &UserLibraryScreen::loadGroupItems);
    m_model = new LibraryItemModel(kind, this);
    buildUi();
}

void UserLibraryScreen::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    m_gridPanel = named(new QWidget(this), "gridPanel");
    auto *gridLayout = new QVBoxLayout(m_gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_itemGrid = named(new QTableView(m_gridPanel), "itemGrid");
    m_itemGrid->setModel(m_model);
    m_itemGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itemGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemGrid->setWordWrap(false);
    m_itemGrid->verticalHeader()->setMinimumWidth(40);
    m_itemGrid->verticalHeader()->setDefaultSectionSize(24);
    m_itemGrid->horizontalHeader()->setStretchLastSection(false);
    gridLayout->addWidget(m_itemGrid);
    // The filter sees the panel's resizes and recomputes the column widths in resizeColumns.
    m_gridPanel->installEventFilter(this);
    // In browsing mode a new current row copies that item into the entry fields.
    connect(m_itemGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { afterScroll(); });
    outer->addWidget(m_gridPanel, 1);

    auto *lowerPanel = named(new QWidget(this), "lowerPanel");
    lowerPanel->setFixedHeight(245);
    auto *columns = new QHBoxLayout(lowerPanel);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);
    outer->addWidget(lowerPanel);

    const bool words = kind() == CourseKind::Word;
    using Handler = void (UserLibraryScreen::*)();
    struct BoxButton
    {
        const char *name;
        Handler handler;
    };
    // A list with its four buttons "增加", "改名", "删除", "导入" beside it; returns the list and
    // the buttons.
    auto listBox = [&](QGroupBox *box, const char *listName, std::array<BoxButton, 4> buttons) {
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(6, 6, 6, 6);
        auto *list = named(new QListWidget(box), listName);
        h->addWidget(list, 1);
        auto *v = new QVBoxLayout;
        const QString captions[] = { QStringLiteral("增加"), QStringLiteral("改名"),
            QStringLiteral("删除"), QStringLiteral("导入") };
        std::array<QToolButton *, 4> made {};
        // Button i gets caption i and the handler of buttons[i], so every array passed to listBox
        // must list add, rename, delete and import in that order.
        for (int i = 0; i < 4; ++i) {
            made[i] = boxButton(box, buttons[i].name, captions[i]);
            connect(made[i], &QToolButton::clicked, this, buttons[i].handler);
            v->addWidget(made[i]);
        }
        v->addStretch();
        h->addLayout(v);
        return std::pair { list, made };
    };
    auto *left = new QWidget(lowerPanel);
    left->setFixedWidth(450);
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    m_unitBox = named(
        new QGroupBox(words ? QStringLiteral("词库单元") : QStringLiteral("句子库单元"), left),
        "unitBox");
    const auto [unitList, unitButtons] = listBox(m_unitBox, "unitList",
        { BoxButton { "addUnitButton", &UserLibraryScreen::addUnit },
            { "renameUnitButton", &UserLibraryScreen::renameUnit },
            { "deleteUnitButton", &UserLibraryScreen::deleteUnit },
            { "importIntoUnitButton", &UserLibraryScreen::importIntoUnit } });
    m_unitList = unitList;
    // Only the delete buttons are kept: their enabled state follows the list sizes, and the last
    // remaining unit cannot be deleted.
    m_deleteUnitButton = unitButtons[2];
    m_groupBox = named(new QGroupBox(QStringLiteral("单元分组"), left), "groupBox");
    const auto [groupList, groupButtons] = listBox(m_groupBox, "groupList",
        { BoxButton { "addGroupButton", &UserLibraryScreen::addGroup },
            { "renameGroupButton", &UserLibraryScreen::renameGroup },
            { "deleteGroupButton", &UserLibraryScreen::deleteGroup },
            { "importIntoGroupButton", &UserLibraryScreen::importIntoGroup } });
    m_groupList = groupList;
    m_deleteGroupButton = groupButtons[2];
    leftLayout->addWidget(m_unitBox, 1);
    leftLayout->addWidget(m_groupBox, 1);
    columns->addWidget(left);

    m_entryBox = named(
        new QGroupBox(words ? QStringLiteral("单词录入") : QStringLiteral("句子录入"), lowerPanel),
        "entryBox");
    columns->addWidget(m_entryBox, 1);

    // A selection made by the user starts the deferred load. When fillList or the add and delete
    // handlers move the current row themselves, fillingControls is set and the signal is ignored,
    // so the caller starts the timer itself.
    connect(m_unitList, &QListWidget::currentRowChanged, this, [this] {
        if (!fillingControls)
            m_groupsLoadTimer->start();
    });
    connect(m_groupList, &QListWidget::currentRowChanged, this, [this] {
        if (!fillingControls)
            m_itemsLoadTimer->start();
    });
}

// Must run after the subclass can build its fields, since fields() reads the pointers
// buildEntryFields sets. The fields start read-only because the screen opens in browsing mode.
void UserLibraryScreen::finishConstruction()
{
    auto *box = new QVBoxLayout(m_entryBox);
    box->setContentsMargins(6, 6, 6, 6);
    buildEntryFields(box);
    // Filtered so that Enter inside a field moves focus instead of being typed (see eventFilter).
    for (QWidget *w : fields())
        w->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const auto button
        = [&](const char *name, const QString &caption, void (UserLibraryScreen::*handler)()) {
              auto *b = named(new QPushButton(caption, m_entryBox), name);
              b->setMinimumHeight(28);
              b->setMinimumWidth(50);
              buttons->addWidget(b);
              connect(b, &QPushButton::clicked, this, handler);
              return b;
          };
    m_addButton = button("addButton", QStringLiteral("增加"), &UserLibraryScreen::startAdding);
    m_editButton = button("editButton", QStringLiteral("修改"), &UserLibraryScreen::startEditing);
    m_deleteButton = button("deleteButton", QStringLiteral("删除"), &UserLibraryScreen::deleteItem);
    m_saveButton = button("saveButton", QStringLiteral("保存"), &UserLibraryScreen::saveEntry);
    m_cancelButton
        = button("cancelButton", QStringLiteral("放弃"), &UserLibraryScreen::cancelEntry);
    box->addLayout(buttons);
    setFieldsWritable(false);
}

bool UserLibraryScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_gridPanel && event->type() == QEvent::Resize)
        resizeColumns();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QList<QWidget *> chain = fields();
        // indexOf gives -1 when the watched object is not an entry field, such as the grid panel,
        // so Enter elsewhere passes through.
        const qsizetype at = chain.indexOf(qobject_cast<QWidget *>(watched));
        // Enter moves on to the next field and from the last to Save; it never breaks a line.
        if (at >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (at + 1 < chain.size())
                chain.at(at + 1)->setFocus();
            else
                m_saveButton->setFocus();
            // Consuming the key keeps a multi-line field from ever receiving the newline.
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void UserLibraryScreen::resizeColumns()
{
    // Example: a grid 457 pixels wide leaves 400; words get columns of 140, 60 and 200, sentences
    // two columns of 200.
    const double w = m_itemGrid->width() - 57;
    const QList<double> shares = kind() == CourseKind::Word ? QList<double> { 0.35, 0.15, 0.50 }
                                                            : QList<double> { 0.5, 0.5 };
    for (int c = 0; c < shares.size(); ++c)
        m_itemGrid->setColumnWidth(c, qRound(w * shares.at(c)));
}

// The order (Russian, part of speech when present, meaning) is the order Enter walks through and
// the set that setFieldsWritable toggles.
QList<QWidget *> UserLibraryScreen::fields() const
{
    QList<QWidget *> list { m_russian };
    if (m_partOfSpeech)
        list.append(m_partOfSpeech);
    list.append(m_meaning);
    return list;
}

namespace {

// Any other widget type gives an empty string, as does a null pointer, because qobject_cast of
// null yields null; a screen without a part-of-speech field therefore reads it as empty.
QString fieldText(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->toPlainText();
    return {};
}

// Widgets that are neither kind are left unchanged.
void setFieldText(QWidget *w, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(text);
}

} // namespace

// Id 0 marks an item not yet stored; saveEntry sets the grid row's id when editing. Trimming makes
// " word " and "word" compare equal in the duplicate check.
LibraryItem UserLibraryScreen::entryItem() const
{
    return { 0, fieldText(m_russian).trimmed(), fieldText(m_partOfSpeech).trimmed(),
        fieldText(m_meaning).trimmed() };
}

// A null item clears every field; used when adding, cancelling, or when the grid is empty.
void UserLibraryScreen::showInFields(const LibraryItem *item)
{
    setFieldText(m_russian, item ? item->russian : QString());
    if (m_partOfSpeech)
        setFieldText(m_partOfSpeech, item ? item->partOfSpeech : QString());
    setFieldText(m_meaning, item ? item->meaning : QString());
}

void UserLibraryScreen::setFieldsWritable(bool writable)
{
    for (QWidget *w : fields()) {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setReadOnly(!writable);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->setReadOnly(!writable);
    }
}

// ---------------------------------------------------------------------------------------
// Load chain

void UserLibraryScreen::enter()
{
    // Save and Cancel stay disabled while browsing; the load itself is deferred to the timer.
    m_saveButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    lessonLoadTimer->start();
}

// Stopping all three timers keeps a pending load from running after the screen has closed.
void UserLibraryScreen::closeScreen()
{
    lessonLoadTimer->stop();
    m_groupsLoadTimer->stop();
    m_itemsLoadTimer->stop();
}

QString UserLibraryScreen::selectedUnit() const
{
    const auto *item = m_unitList->currentItem();
    return item ? item->text() : QString();
}

QString UserLibraryScreen::selectedGroup() const
{
    const auto *item = m_groupList->currentItem();
    return item ? item->text() : QString();
}

int UserLibraryScreen::currentRow() const
{
    const QModelIndex i = m_itemGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The selection is clamped into range: with 5 names, 7 selects row 4 and -1 selects row 0. An
// empty list is left without a current row. The flag keeps the list's currentRowChanged handler
// from starting a timer.
void UserLibraryScreen::fillList(QListWidget *list, const QStringList &names, int select)
{
    fillingControls = true;
    list->clear();
    list->addItems(names);
    if (!names.isEmpty())
        list->setCurrentRow(std::clamp(select, 0, static_cast<int>(names.size()) - 1));
    fillingControls = false;
}

// Shows the library's last error text, so it must be called right after the failing library call.
void UserLibraryScreen::reportFailure()
{
    m_ctx.dialogs().error(this, m_library.lastError());
}

// Without a menus object in the context nothing is rebuilt; otherwise the menu matching this
// screen's kind is.
void UserLibraryScreen::rebuildCourseMenu()
{
    if (!m_ctx.menus)
        return;
    if (kind() == CourseKind::Word)
        m_ctx.menus->BuildWordCourseMenu();
    else
        m_ctx.menus->BuildSentenceCourseMenu();
}

// A failed read reports the error; an empty unit list returns and leaves both lists as they were.
// Unit deletion is enabled only with two or more units, and the groups load follows from the
// timer.
void UserLibraryScreen::reloadLesson()
{
    lessonLoadTimer->stop();
    const auto units = m_library.units();
    if (!units) {
        reportFailure();
        return;
    }
    if (units->isEmpty())
        return;
    fillList(m_unitList, *units, 0);
    m_deleteUnitButton->setEnabled(units->size() > 1);
    m_groupsLoadTimer->start();
}

// Without a selected unit nothing happens. A non-empty group list selects the first group and
// defers loading its items.
void UserLibraryScreen::loadGroups()
{
    m_groupsLoadTimer->stop();
    const QString unit = selectedUnit();
    if (unit.isEmpty())
        return;
    const auto groups = m_library.groups(unit);
    if (!groups) {
        reportFailure();
        return;
    }
    if (groups->isEmpty()) {
        // A unit without groups shows none, and no words of another unit's group.
        m_groupList->clear();
        m_model->setItems({});
        afterScroll();
        return;
    }
    fillList(m_groupList, *groups, 0);
    m_itemsLoadTimer->start();
}

// No id to select and last false, so the first row becomes current.
void UserLibraryScreen::loadGroupItems()
{
    m_itemsLoadTimer->stop();
    loadItems(0, false);
}

// Rereads the selected unit's groups on the next timer tick and rebuilds the course menu, since
// import may have added groups.
void UserLibraryScreen::reloadGroups()
{
    m_groupsLoadTimer->start();
    rebuildCourseMenu();
}

// Without a selected group the grid is emptied. A non-zero selectId picks that item's row, a
// negative result from rowOfId becoming row 0; otherwise last picks the final row, which is -1 in
// an empty grid and clears the current row. A failed read keeps the old rows.
void UserLibraryScreen::loadItems(qlonglong selectId, bool last)
{
    const QString group = selectedGroup();
    QList<LibraryItem> items;
    if (!group.isEmpty()) {
        auto read = m_library.items(group);
        if (!read) {
            reportFailure();
            return;
        }
        items = std::move(*read);
    }
    m_model->setItems(std::move(items));
    int row = 0;
    if (selectId != 0)
        row = std::max(0, m_model->rowOfId(selectId));
    else if (last)
        row = m_model->rowCount() - 1;
    goToRow(row);
}

// Any row outside the model, including -1, clears the grid's current index; afterScroll then
// refreshes the fields either way.
void UserLibraryScreen::goToRow(int row)
{
    if (row >= 0 && row < m_model->rowCount()) {
        m_itemGrid->setCurrentIndex(m_model->index(row, 0));
        m_itemGrid->scrollTo(m_model->index(row, 0));
    } else {
        m_itemGrid->setCurrentIndex({});
    }
    afterScroll();
}

// An empty model clears the fields in any mode; otherwise the current item is copied only while
// browsing, so an entry in progress is never overwritten.
void UserLibraryScreen::afterScroll()
{
    if (m_model->rowCount() == 0) {
        showInFields(nullptr);
        return;
    }
    const int row = currentRow();
    if (m_mode == Mode::Browsing && row >= 0)
        showInFields(&m_model->items().at(row));
}

// ---------------------------------------------------------------------------------------
// Units

std::optional<QString> UserLibraryScreen::askNewName(const QString &caption, const QString &prompt,
    const QString &emptyMessage, const std::function<NameCheck(const QString &)> &check)
{
    // Repeats until a name is accepted or the user stops: cancelling the input, an empty name
    // after trimming, or an unchanged name gives nullopt; a taken name shows the exists message
    // and asks again; a failed store lookup reports the error and gives nullopt.
    for (;;) {
        QString answer;
        if (!m_ctx.dialogs().inputBox(this, caption, prompt, &answer))
            return std::nullopt;
        const QString name = answer.trimmed();
        if (name.isEmpty()) {
            m_ctx.dialogs().information(this, emptyMessage);
            return std::nullopt;
        }
        switch (check(name)) {
        case NameCheck::Free:
            return name;
        case NameCheck::Taken:
            m_ctx.dialogs().information(this, existsMessage(name));
            continue;
        case NameCheck::Unchanged:
            return std::nullopt;
        case NameCheck::Failed:
            reportFailure();
            return std::nullopt;
        }
    }
}

// Maps the store's answer: no value means the lookup failed, true means taken, false means free.
UserLibraryScreen::NameCheck UserLibraryScreen::storeAnswer(const std::optional<bool> &taken)
{
    if (!taken)
        return NameCheck::Failed;
    return *taken ? NameCheck::Taken : NameCheck::Free;
}

void UserLibraryScreen::addUnit()
{
    const auto n = askNewName(QStringLiteral("请输入"), QStringLiteral("单元名称"),
        QStringLiteral("单元名称不能为空！"), [this](const QString &n) {
            // Units of one name would share their groups; the store is asked as well as
            // the list.
            const NameCheck stored = storeAnswer(m_library.unitExists(n));
            // A failed lookup stays Failed; only a free answer from the store is turned into Taken
            // by a match in the list.
            return stored == NameCheck::Free && listHas(m_unitList, n) ? NameCheck::Taken : stored;
        });
    if (!n)
        return;
    // After a failed write the lists are reread from the store through the lesson timer.
    if (!m_library.addUnit(*n)) {
        reportFailure();
        lessonLoadTimer->start();
        return;
    }
    // The new unit is appended and selected with the handler muted, then the groups timer loads
    // its groups; a unit with none clears the group list and the grid.
    fillingControls = true;
    m_unitList->addItem(*n);
    m_unitList->setCurrentRow(m_unitList->count() - 1);
    fillingControls = false;
    m_deleteUnitButton->setEnabled(m_unitList->count() > 1);
    m_groupsLoadTimer->start();
    rebuildCourseMenu();
}

void UserLibraryScreen::renameUnit()
{
    const QString o = selectedUnit();
    if (o.isEmpty())
        return;
    // Typing the current name yields Unchanged, so nothing is written and no message is shown.
    const auto n = askNewName(QStringLiteral("单元名改名"), QStringLiteral("新单元名称"),
        QStringLiteral("单元名称不能为空！"), [this, &o](const QString &n) {
            return n == o ? NameCheck::Unchanged : storeAnswer(m_library.unitExists(n));
        });
    if (!n)
        return;
    if (!m_library.renameUnit(o, *n)) {
        reportFailure();
        lessonLoadTimer->start();
        return;
    }
    // Only the current entry's text changes; its row and selection stay.
    m_unitList->currentItem()->setText(*n);
    m_groupsLoadTimer->start();
    rebuildCourseMenu();
}

void UserLibraryScreen::deleteUnit()
{
    // The row is taken before the question dialog; a blank selection or a single remaining unit
    // ends the call.
    const QString u = selectedUnit();
    const int p = m_unitList->currentRow();
    if (u.isEmpty() || m_unitList->count() <= 1)
        return;
    if (!m_ctx.dialogs().question(this, deleteQuestion(u)))
        return;
    if (!m_library.deleteUnit(u)) {
        reportFailure();
        lessonLoadTimer->start();
        return;
    }
    // The group list is cleared first so no group of the deleted unit stays selected while the
    // groups load is pending.
    m_groupList->clear();
    fillingControls = true;
    delete m_unitList->takeItem(p);
    // Example: with 3 units, deleting row 2 leaves 2 and selects min(2, 1) = 1; deleting row 0
    // selects the new row 0.
    m_unitList->setCurrentRow(std::min(p, m_unitList->count() - 1));
    fillingControls = false;
    m_deleteUnitButton->setEnabled(m_unitList->count() > 1);
    m_groupsLoadTimer->start();
    rebuildCourseMenu();
}

// %1 is filled with the noun for this screen's kind; unit is true for the unit question, false for
// the group question.
QString UserLibraryScreen::importNeedsQuestion(bool unit) const
{
    const QString items = kind() == CourseKind::Word ? QStringLiteral("单词") : QStringLiteral("句子");
    return unit ? QStringLiteral("导入前要先建立一个单元，%1将导入到单元中。\n现在建立单元吗？").arg(items)
                : QStringLiteral("导入前要先在单元中建立一个分组，%1将导入到这一组中。\n现在建立分组吗？")
                      .arg(items);
}

// True at once when a unit is selected. Otherwise the user is asked and addUnit runs; the result
// reflects whether a unit is now selected, which is false if the name prompt was cancelled.
bool UserLibraryScreen::offerUnitForImport()
{
    if (!selectedUnit().isEmpty())
        return true;
    // "导入" that silently did nothing left newcomers guessing why.
    if (!m_ctx.dialogs().question(this, importNeedsQuestion(true)))
        return false;
    addUnit();
    // The new unit's groups are read now, not a moment later, for an import into a group.
    if (!selectedUnit().isEmpty())
        loadGroups();
    return !selectedUnit().isEmpty();
}

void UserLibraryScreen::importIntoUnit()
{
    if (offerUnitForImport())
        openImport(true);
}

// ---------------------------------------------------------------------------------------
// Groups

void UserLibraryScreen::addGroup()
{
    // Group names are stored with the unit name in front: in unit "U1", typing "A" gives the group
    // "U1A", which is what groupExists checks, what addGroup stores and what the list shows.
    const QString u = selectedUnit();
    if (u.isEmpty())
        return;
    const auto t = askNewName(QStringLiteral("请输入"), QStringLiteral("组名称"),
        QStringLiteral("组名称不能为空！"), [this, &u](const QString &t) {
            // Words belong to a group by its name alone, so a name another unit uses is
            // taken.
            const NameCheck stored = storeAnswer(m_library.groupExists(u + t));
            return stored == NameCheck::Free && listHas(m_groupList, u + t) ? NameCheck::Taken
                                                                            : stored;
        });
    if (!t)
        return;
    if (!m_library.addGroup(u, u + *t)) {
        reportFailure();
        // After a failed write the groups are reread on the next tick.
        m_groupsLoadTimer->start();
        return;
    }
    fillingControls = true;
    m_groupList->addItem(u + *t);
    m_groupList->setCurrentRow(m_groupList->count() - 1);
    fillingControls = false;
    // At least one group now exists, so deleting a group is allowed again; the items timer then
    // loads the new, empty group.
    m_deleteGroupButton->setEnabled(true);
    m_itemsLoadTimer->start();
    rebuildCourseMenu();
}

void UserLibraryScreen::renameGroup()
{
    const QString u = selectedUnit();
    const QString g = selectedGroup();
    if (u.isEmpty() || g.isEmpty())
        return;
    const auto t = askNewName(QStringLiteral("组名改名"), QStringLiteral("新组称"),
        QStringLiteral("组名称不能为空！"), [this, &u, &g](const QString &t) {
            // The comparison uses the prefixed name, so typing the current suffix counts as
            // unchanged and nothing is written.
            return u + t == g ? NameCheck::Unchanged : storeAnswer(m_library.groupExists(u + t));
        });
    if (!t)
        return;
    if (!m_library.renameGroup(g, u + *t)) {
        reportFailure();
        m_groupsLoadTimer->start();
        return;
    }
    m_groupList->currentItem()->setText(u + *t);
    m_itemsLoadTimer->start();
    rebuildCourseMenu();
}

void UserLibraryScreen::deleteGroup()
{
    const QString u = selectedUnit();
    const QString g = selectedGroup();
    // The row is read before the question so the selection can be placed near it afterwards.
    const int p = m_groupList->currentRow();
    if (g.isEmpty())
        return;
    if (!m_ctx.dialogs().question(this, deleteQuestion(g)))
        return;
    // The third argument tells the library whether this is the unit's only group.
    if (!m_library.deleteGroup(u, g, m_groupList->count() <= 1)) {
        reportFailure();
        m_groupsLoadTimer->start();
        return;
    }
    // The groups are reread from the store rather than patched in the list.
    const auto groups = m_library.groups(u);
    if (!groups) {
        reportFailure();
        return;
    }
    // Example: deleting row 2 of 3 groups leaves 2 and selects min(2, 1) = 1. With no groups left
    // the list stays empty and loadItems, finding no group selected, empties the grid.
    fillList(m_groupList, *groups, std::min(p, static_cast<int>(groups->size()) - 1));
    loadItems(0, false);
    rebuildCourseMenu();
}

void UserLibraryScreen::importIntoGroup()
{
    // A missing unit, then a missing group, is offered in turn; refusing or cancelling either step
    // ends without an import dialog.
    if (!offerUnitForImport())
        return;
    if (selectedGroup().isEmpty()) {
        if (!m_ctx.dialogs().question(this, importNeedsQuestion(false)))
            return;
        addGroup();
        if (selectedGroup().isEmpty())
            return;
    }
    openImport(false);
}

// ---------------------------------------------------------------------------------------
// Entry

void UserLibraryScreen::setBrowsing(bool browsing)
{
    // Browsing enables add, edit, delete, the grid and both list boxes; entering disables them and
    // enables Save and Cancel, so the selection cannot change under an unsaved entry while the
    // fields are writable.
    m_addButton->setEnabled(browsing);
    m_editButton->setEnabled(browsing);
    m_deleteButton->setEnabled(browsing);
    m_saveButton->setEnabled(!browsing);
    m_cancelButton->setEnabled(!browsing);
    m_itemGrid->setEnabled(browsing);
    m_unitBox->setEnabled(browsing);
    m_groupBox->setEnabled(browsing);
    setFieldsWritable(!browsing);
}

void UserLibraryScreen::startAdding()
{
    // Adding needs a group to put the item in; the fields are cleared and focus goes to the
    // Russian field.
    if (selectedGroup().isEmpty())
        return;
    m_mode = Mode::Adding;
    setBrowsing(false);
    showInFields(nullptr);
    m_russian->setFocus();
}

void UserLibraryScreen::startEditing()
{
    // Editing needs a current row. The fields keep the item afterScroll showed, and its original
    // Russian text is kept so saveEntry checks duplicates only when that text changes.
    if (selectedGroup().isEmpty() || currentRow() < 0)
        return;
    m_mode = Mode::Editing;
    setBrowsing(false);
    m_editingOriginal = m_model->items().at(currentRow()).russian;
    // A word is usually corrected itself, a sentence usually in its meaning.
    (kind() == CourseKind::Word ? m_russian : m_meaning)->setFocus();
}

void UserLibraryScreen::deleteItem()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Nothing is removed unless the user confirms.
    if (!m_ctx.dialogs().question(this, QStringLiteral("确认要删除当前这条记录吗？")))
        return;
    if (!m_library.deleteItem(m_model->items().at(row).id)) {
        reportFailure();
        return;
    }
    // The model still holds the rows from before the delete, since it is reloaded only below.
    const QList<LibraryItem> before = m_model->items();
    // The row that moves into the deleted one's place becomes current, or the new last one.
    const qlonglong next = row + 1 < before.size() ? before.at(row + 1).id : 0;
    loadItems(next, next == 0);
}

void UserLibraryScreen::cancelEntry()
{
    // The mode is set before goToRow, so afterScroll refills the fields from the last row after
    // they were cleared.
    m_mode = Mode::Browsing;
    setBrowsing(true);
    showInFields(nullptr);
    goToRow(m_model->rowCount() - 1);
    m_russian->setFocus();
}

void UserLibraryScreen::saveEntry()
{
    // Ignored while browsing. The Russian text and the meaning are required, checked in that order
    // with focus sent to the first empty one; part of speech may be empty.
    if (m_mode == Mode::Browsing)
        return;
    LibraryItem item = entryItem();
    if (item.russian.isEmpty()) {
        m_russian->setFocus();
        return;
    }
    if (item.meaning.isEmpty()) {
        m_meaning->setFocus();
        return;
    }
    const QString g = selectedGroup();
    const QString u = selectedUnit();
    const bool adding = m_mode == Mode::Adding;
    // The duplicate question is asked only when adding or when an edit changed the Russian text;
    // answering no leaves the entry mode and fields as they are.
    if (adding || item.russian != m_editingOriginal) {
        const auto exists = m_library.itemExists(g, item.russian);
        if (!exists) {
            reportFailure();
            return;
        }
        const QString noun
            = kind() == CourseKind::Word ? QStringLiteral("单词") : QStringLiteral("句子");
        const QString question = noun + QStringLiteral("『") + item.russian
            + (adding
                    ? QStringLiteral("』已经存在，是否还要增加到") + noun + QStringLiteral("库中？")
                    : QStringLiteral("』已经存在，是否将修改后的") + noun
                        + QStringLiteral("保存？"));
        if (*exists && !m_ctx.dialogs().question(this, question))
            return;
    }
    qlonglong id = 0;
    if (adding) {
        const auto added = m_library.addItem(u, g, item);
        if (!added) {
            reportFailure();
            return;
        }
        id = *added;
    } else {
        // The grid is disabled while editing, so its current row is still the row being edited.
        const int row = currentRow();
        if (row < 0)
            return;
        item.id = m_model->items().at(row).id;
        if (!m_library.updateItem(u, g, item)) {
            reportFailure();
            return;
        }
        id = item.id;
    }
    // Browsing is restored before loadItems so afterScroll shows the saved item, selected by its
    // id.
    m_mode = Mode::Browsing;
    setBrowsing(true);
    loadItems(id, false);
    m_addButton->setFocus();
}

void UserLibraryScreen::openImport(bool intoUnit)
{
    // One of four dialogs, by kind (word or sentence) and target (by count into the unit, or into
    // the selected group); the unique_ptr destroys it when the method returns.
    std::unique_ptr<ImportDialog> dialog;
    if (kind() == CourseKind::Word && intoUnit)
        dialog = std::make_unique<WordImportByCountDialog>(m_ctx, selectedUnit(), this);
    else if (kind() == CourseKind::Word)
        dialog = std::make_unique<WordImportToGroupDialog>(
            m_ctx, selectedUnit(), selectedGroup(), this);
    else if (intoUnit)
        dialog = std::make_unique<SentenceImportByCountDialog>(m_ctx, selectedUnit(), this);
    else
        dialog = std::make_unique<SentenceImportToGroupDialog>(
            m_ctx, selectedUnit(), selectedGroup(), this);
    // Centred over the main window's work area.
    const QWidget *area = m_ctx.mainWindow ? m_ctx.mainWindow->workArea() : window();
    // The dialog is centred over the main window's work area when a main window is known,
    // otherwise over this screen's top-level window.
    const QPoint centre = area->mapToGlobal(area->rect().center());
    dialog->move(centre.x() - dialog->width() / 2, centre.y() - dialog->height() / 2);
    // Only an accepted import rereads the groups and rebuilds the course menu.
    if (dialog->exec() == QDialog::Accepted)
        reloadGroups();
}
