/*
 * Runs the user word or sentence library screen: a unit list, the groups of the chosen unit, a
 * grid of the chosen group's items and an entry panel that adds, edits and deletes them through
 * m_library. Loading is a chain of one-shot timers: lessonLoadTimer reads units and starts Timer2,
 * which reads groups and starts Timer3, which reads items. Each step therefore runs after the
 * current event, on lists the previous step filled. fillingControls mutes list signals while code
 * fills them. finishConstruction must run before use, since it creates the entry fields and
 * buttons most handlers touch.
 */
#include "userlibraryframe.h"

#include "appcontext.h"
#include "coursemenus.h"
#include "importforms.h"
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

namespace {

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton *boxButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setMinimumSize(64, 30);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// With a 1 ms single-shot interval, start() defers the handler until control returns to the event
// loop. Several start() calls before it fires restart the same timer, so they produce one run.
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

QString deleteQuestion(const QString &name)
{
    return QStringLiteral("确认要删除『 ") + name + QStringLiteral(" 』的所有数据吗？");
}

} // namespace

// m_library works on the user data database for this kind. The timers exist before buildUi because
// the list signals connected there start Timer2 and Timer3.
UserLibraryFrame::UserLibraryFrame(AppContext &ctx, CourseKind kind, const QString &componentName,
    int activityKind, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
    , m_library(ctx.store().database(DbName::kUserData), kind)
{
    Timer2 = oneShot(this, "Timer2");
    Timer3 = oneShot(this, "Timer3");
    connect(lessonLoadTimer, &QTimer::timeout, this, &UserLibraryFrame::reloadLesson);
    connect(Timer2, &QTimer::timeout, this, &UserLibraryFrame::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &UserLibraryFrame::Timer3Timer);
    // The model must exist before buildUi, which attaches it to the grid.
    m_model = new LibraryItemModel(kind, this);
    buildUi();
}

void UserLibraryFrame::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    sPanel1 = named(new QWidget(this), "sPanel1");
    auto *gridLayout = new QVBoxLayout(sPanel1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = named(new QTableView(sPanel1), "DBGridEh1");
    DBGridEh1->setModel(m_model);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setWordWrap(false);
    DBGridEh1->verticalHeader()->setMinimumWidth(40);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(24);
    DBGridEh1->horizontalHeader()->setStretchLastSection(false);
    gridLayout->addWidget(DBGridEh1);
    // sPanel1's resizes reach eventFilter, which re-splits the column widths.
    sPanel1->installEventFilter(this);
    // Any move of the current grid row refreshes the entry fields through afterScroll.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { afterScroll(); });
    outer->addWidget(sPanel1, 1);

    sPanel2 = named(new QWidget(this), "sPanel2");
    sPanel2->setFixedHeight(245);
    auto *columns = new QHBoxLayout(sPanel2);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);
    outer->addWidget(sPanel2);

    const bool words = kind() == CourseKind::Word;
    // Builds one box: a list plus a column of four buttons (add, rename, delete, import). The
    // buttons are written through the caller's member pointers, so sSpeedButton1 and the rest are
    // set when the lambda returns.
    auto listBox = [&](QGroupBox *box, QListWidget *&list, const char *listName,
                       std::array<QToolButton **, 4> buttons, std::array<const char *, 4> names) {
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(6, 6, 6, 6);
        list = named(new QListWidget(box), listName);
        h->addWidget(list, 1);
        auto *v = new QVBoxLayout;
        const QString captions[] = { QStringLiteral("增加"), QStringLiteral("改名"),
            QStringLiteral("删除"), QStringLiteral("导入") };
        for (int i = 0; i < 4; ++i) {
            *buttons[i] = boxButton(box, names[i], captions[i]);
            v->addWidget(*buttons[i]);
        }
        v->addStretch();
        h->addLayout(v);
    };
    auto *left = new QWidget(sPanel2);
    left->setFixedWidth(450);
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    sPanel3 = named(
        new QGroupBox(words ? QStringLiteral("词库单元") : QStringLiteral("句子库单元"), left),
        "sPanel3");
    listBox(sPanel3, sListBox1, "sListBox1",
        { &sSpeedButton1, &sSpeedButton2, &sSpeedButton3, &sSpeedButton12 },
        { "sSpeedButton1", "sSpeedButton2", "sSpeedButton3", "skinButton2" });
    sPanel5 = named(new QGroupBox(QStringLiteral("单元分组"), left), "sPanel5");
    listBox(sPanel5, sListBox2, "sListBox2",
        { &sSpeedButton4, &sSpeedButton5, &sSpeedButton6, &sSpeedButton13 },
        { "sSpeedButton4", "sSpeedButton5", "sSpeedButton6", "skinButton3" });
    leftLayout->addWidget(sPanel3, 1);
    leftLayout->addWidget(sPanel5, 1);
    columns->addWidget(left);

    sPanel6 = named(
        new QGroupBox(words ? QStringLiteral("单词录入") : QStringLiteral("句子录入"), sPanel2),
        "sPanel6");
    columns->addWidget(sPanel6, 1);

    connect(sSpeedButton1, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton3Click);
    connect(sSpeedButton12, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton12Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton4Click);
    connect(sSpeedButton5, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton5Click);
    connect(sSpeedButton6, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton6Click);
    connect(sSpeedButton13, &QToolButton::clicked, this, &UserLibraryFrame::sSpeedButton13Click);
    // A user's selection change starts the next load step. During fillList and the handlers' own
    // edits, fillingControls suppresses this, because clear() and setCurrentRow() emit
    // currentRowChanged for intermediate rows.
    connect(sListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!fillingControls)
            Timer2->start();
    });
    connect(sListBox2, &QListWidget::currentRowChanged, this, [this] {
        if (!fillingControls)
            Timer3->start();
    });
}

// Builds the entry panel inside sPanel6. buildEntryFields must set m_russian and m_meaning;
// m_partOfSpeech may stay null, and fields() and showInFields skip it.
void UserLibraryFrame::finishConstruction()
{
    auto *box = new QVBoxLayout(sPanel6);
    box->setContentsMargins(6, 6, 6, 6);
    buildEntryFields(box);
    for (QWidget *w : fields())
        w->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const std::pair<QPushButton **, const char *> defs[]
        = { { &sBitBtn1, "sBitBtn1" }, { &sBitBtn2, "sBitBtn2" }, { &sBitBtn3, "sBitBtn3" },
              { &sBitBtn4, "sBitBtn4" }, { &sBitBtn5, "sBitBtn5" } };
    const QString captions[] = { QStringLiteral("增加"), QStringLiteral("修改"),
        QStringLiteral("删除"), QStringLiteral("保存"), QStringLiteral("放弃") };
    // Buttons are add, modify, delete, save (sBitBtn4) and cancel (sBitBtn5), in that order.
    for (int i = 0; i < 5; ++i) {
        *defs[i].first = named(new QPushButton(captions[i], sPanel6), defs[i].second);
        (*defs[i].first)->setMinimumHeight(28);
        (*defs[i].first)->setMinimumWidth(50);
        buttons->addWidget(*defs[i].first);
    }
    box->addLayout(buttons);
    connect(sBitBtn1, &QPushButton::clicked, this, &UserLibraryFrame::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &UserLibraryFrame::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &UserLibraryFrame::sBitBtn3Click);
    connect(sBitBtn4, &QPushButton::clicked, this, &UserLibraryFrame::sBitBtn4Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &UserLibraryFrame::sBitBtn5Click);
    // The fields stay read-only until Add or Modify switches the panel out of browsing.
    setFieldsWritable(false);
}

// A resize of sPanel1 re-splits the columns but is not consumed. For a word panel the chain is
// russian, part of speech, meaning: Enter in the part-of-speech field (index 1) focuses the
// meaning, and Enter in the meaning (index 2) focuses Save. Keys in other widgets pass through.
bool UserLibraryFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sPanel1 && event->type() == QEvent::Resize)
        resizeColumns();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QList<QWidget *> chain = fields();
        const qsizetype at = chain.indexOf(qobject_cast<QWidget *>(watched));
        // Enter moves on to the next field and from the last to Save; it never breaks a line.
        if (at >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (at + 1 < chain.size())
                chain.at(at + 1)->setFocus();
            else
                sBitBtn4->setFocus();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

// Splits the grid width minus 57 by fixed shares. With a 657-pixel grid, w is 600; word columns
// become 210, 90 and 300, and sentence columns 300 and 300.
void UserLibraryFrame::resizeColumns()
{
    const double w = DBGridEh1->width() - 57;
    const QList<double> shares = kind() == CourseKind::Word ? QList<double> { 0.35, 0.15, 0.50 }
                                                            : QList<double> { 0.5, 0.5 };
    for (int c = 0; c < shares.size(); ++c)
        DBGridEh1->setColumnWidth(c, qRound(w * shares.at(c)));
}

// This order is the Enter chain and the set whose read-only state setFieldsWritable toggles.
QList<QWidget *> UserLibraryFrame::fields() const
{
    QList<QWidget *> list { m_russian };
    if (m_partOfSpeech)
        list.append(m_partOfSpeech);
    list.append(m_meaning);
    return list;
}

namespace {

// Only line edits and plain text edits carry text. A null or any other widget yields an empty
// string, which covers a missing part-of-speech field.
QString fieldText(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->toPlainText();
    return {};
}

void setFieldText(QWidget *w, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(text);
}

} // namespace

// The id is 0 and every text is trimmed, so a field holding only spaces counts as empty in
// sBitBtn4Click.
LibraryItem UserLibraryFrame::entryItem() const
{
    return { 0, fieldText(m_russian).trimmed(), fieldText(m_partOfSpeech).trimmed(),
        fieldText(m_meaning).trimmed() };
}

// A null item clears every field.
void UserLibraryFrame::showInFields(const LibraryItem *item)
{
    setFieldText(m_russian, item ? item->russian : QString());
    if (m_partOfSpeech)
        setFieldText(m_partOfSpeech, item ? item->partOfSpeech : QString());
    setFieldText(m_meaning, item ? item->meaning : QString());
}

void UserLibraryFrame::setFieldsWritable(bool writable)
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

void UserLibraryFrame::enter()
{
    // Save and Cancel start disabled. The load is deferred to reloadLesson rather than run inside
    // enter().
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(false);
    lessonLoadTimer->start();
}

// Stopping all three timers keeps a pending load step from running after the screen closes.
void UserLibraryFrame::closeScreen()
{
    lessonLoadTimer->stop();
    Timer2->stop();
    Timer3->stop();
}

QString UserLibraryFrame::selectedUnit() const
{
    const auto *item = sListBox1->currentItem();
    return item ? item->text() : QString();
}

QString UserLibraryFrame::selectedGroup() const
{
    const auto *item = sListBox2->currentItem();
    return item ? item->text() : QString();
}

int UserLibraryFrame::currentRow() const
{
    const QModelIndex i = DBGridEh1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The selection is clamped into range: select 5 with three names gives row 2, and -1 gives row 0.
// An empty list is left with no current row. The flag keeps the fill from starting a load.
void UserLibraryFrame::fillList(QListWidget *list, const QStringList &names, int select)
{
    fillingControls = true;
    list->clear();
    list->addItems(names);
    if (!names.isEmpty())
        list->setCurrentRow(std::clamp(select, 0, static_cast<int>(names.size()) - 1));
    fillingControls = false;
}

void UserLibraryFrame::reportFailure()
{
    m_ctx.dialogs().error(this, m_library.lastError());
}

// Unit and group changes alter the course menus, so they are rebuilt. Nothing happens when no menu
// builder is set.
void UserLibraryFrame::rebuildCourseMenu()
{
    if (!m_ctx.menus)
        return;
    if (kind() == CourseKind::Word)
        m_ctx.menus->BuildWordCourseMenu();
    else
        m_ctx.menus->BuildSentenceCourseMenu();
}

// A failed read is reported and ends the chain. With no units, the lists keep their contents.
// Deleting a unit is enabled only while more than one exists.
void UserLibraryFrame::reloadLesson()
{
    lessonLoadTimer->stop();
    const auto units = m_library.units();
    if (!units) {
        reportFailure();
        return;
    }
    if (units->isEmpty())
        return;
    fillList(sListBox1, *units, 0);
    sSpeedButton3->setEnabled(units->size() > 1);
    Timer2->start();
}

// With no selected unit the chain stops here, leaving groups and grid unchanged.
void UserLibraryFrame::Timer2Timer()
{
    Timer2->stop();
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
        sListBox2->clear();
        m_model->setItems({});
        afterScroll();
        return;
    }
    fillList(sListBox2, *groups, 0);
    Timer3->start();
}

// Shows the selected group's items with the first row current.
void UserLibraryFrame::Timer3Timer()
{
    Timer3->stop();
    loadItems(0, false);
}

// Restarts the chain at the groups of the still-selected unit and refreshes the menus, which picks
// up groups an import created.
void UserLibraryFrame::reloadGroups()
{
    Timer2->start();
    rebuildCourseMenu();
}

// With no selected group the grid is emptied. A nonzero selectId wins over last; an ID no longer
// present falls back to row 0. When last is true and the model is empty, row is -1, which clears
// the current index.
void UserLibraryFrame::loadItems(qlonglong selectId, bool last)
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

// A row outside the model clears the current index. afterScroll runs in both cases, so the fields
// always follow.
void UserLibraryFrame::goToRow(int row)
{
    if (row >= 0 && row < m_model->rowCount()) {
        DBGridEh1->setCurrentIndex(m_model->index(row, 0));
        DBGridEh1->scrollTo(m_model->index(row, 0));
    } else {
        DBGridEh1->setCurrentIndex({});
    }
    afterScroll();
}

// An empty model clears the fields in any mode. Otherwise a row is copied only while browsing, so
// fields being typed into during add or edit are not overwritten.
void UserLibraryFrame::afterScroll()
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

void UserLibraryFrame::sSpeedButton1Click()
{
    // A duplicate name shows a message and asks again. Cancelling or entering an empty name ends
    // the handler without a change.
    for (;;) {
        QString answer;
        if (!m_ctx.dialogs().inputBox(
                this, QStringLiteral("请输入"), QStringLiteral("单元名称"), &answer))
            return;
        const QString n = answer.trimmed();
        if (n.isEmpty()) {
            m_ctx.dialogs().information(this, QStringLiteral("单元名称不能为空！"));
            return;
        }
        // Units of one name would share their groups; the store is asked as well as the list.
        const auto stored = m_library.unitExists(n);
        if (!stored) {
            reportFailure();
            return;
        }
        if (!sListBox1->findItems(n, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()
            || *stored) {
            m_ctx.dialogs().information(this, existsMessage(n));
            continue;
        }
        // On a failed insert the whole chain reloads, so the list matches the store again.
        if (!m_library.addUnit(n)) {
            reportFailure();
            lessonLoadTimer->start();
            return;
        }
        // The new unit is appended and selected with signals muted. Timer2 is then started once to
        // load its groups.
        fillingControls = true;
        sListBox1->addItem(n);
        sListBox1->setCurrentRow(sListBox1->count() - 1);
        fillingControls = false;
        sSpeedButton3->setEnabled(sListBox1->count() > 1);
        Timer2->start();
        rebuildCourseMenu();
        return;
    }
}

// Renaming to the same name does nothing. Only the store is checked for a clash; a failed rename
// reloads from the units.
void UserLibraryFrame::sSpeedButton2Click()
{
    const QString o = selectedUnit();
    if (o.isEmpty())
        return;
    for (;;) {
        QString answer;
        if (!m_ctx.dialogs().inputBox(
                this, QStringLiteral("单元名改名"), QStringLiteral("新单元名称"), &answer))
            return;
        const QString n = answer.trimmed();
        if (n.isEmpty()) {
            m_ctx.dialogs().information(this, QStringLiteral("单元名称不能为空！"));
            return;
        }
        if (n == o)
            return;
        const auto exists = m_library.unitExists(n);
        if (!exists) {
            reportFailure();
            return;
        }
        if (*exists) {
            m_ctx.dialogs().information(this, existsMessage(n));
            continue;
        }
        if (!m_library.renameUnit(o, n)) {
            reportFailure();
            lessonLoadTimer->start();
            return;
        }
        // The list item is renamed in place, keeping its row. Timer2 then reloads the groups under
        // the new name.
        sListBox1->currentItem()->setText(n);
        Timer2->start();
        rebuildCourseMenu();
        return;
    }
}

// The row is captured before deletion. The last remaining unit is never deleted.
void UserLibraryFrame::sSpeedButton3Click()
{
    const QString u = selectedUnit();
    const int p = sListBox1->currentRow();
    if (u.isEmpty() || sListBox1->count() <= 1)
        return;
    if (!m_ctx.dialogs().question(this, deleteQuestion(u)))
        return;
    if (!m_library.deleteUnit(u)) {
        reportFailure();
        lessonLoadTimer->start();
        return;
    }
    // The group list is cleared first so it never shows a deleted unit's groups. Deleting row 2 of
    // three selects row 1 (min(2, 1)); deleting row 0 keeps row 0.
    sListBox2->clear();
    fillingControls = true;
    delete sListBox1->takeItem(p);
    sListBox1->setCurrentRow(std::min(p, sListBox1->count() - 1));
    fillingControls = false;
    sSpeedButton3->setEnabled(sListBox1->count() > 1);
    Timer2->start();
    rebuildCourseMenu();
}

// Importing into a unit needs a selected unit; into a group, both unit and group.
void UserLibraryFrame::sSpeedButton12Click()
{
    if (!selectedUnit().isEmpty())
        openImport(true);
}

// ---------------------------------------------------------------------------------------
// Groups

void UserLibraryFrame::sSpeedButton4Click()
{
    // A group's stored name is the unit name followed by the typed text: unit "U1" and input "G"
    // give "U1G". The duplicate message shows only the typed part.
    const QString u = selectedUnit();
    if (u.isEmpty())
        return;
    for (;;) {
        QString answer;
        if (!m_ctx.dialogs().inputBox(
                this, QStringLiteral("请输入"), QStringLiteral("组名称"), &answer))
            return;
        const QString t = answer.trimmed();
        if (t.isEmpty()) {
            m_ctx.dialogs().information(this, QStringLiteral("组名称不能为空！"));
            return;
        }
        // Words belong to a group by its name alone, so a name another unit uses is taken.
        const auto stored = m_library.groupExists(u + t);
        if (!stored) {
            reportFailure();
            return;
        }
        if (!sListBox2->findItems(u + t, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()
            || *stored) {
            m_ctx.dialogs().information(this, existsMessage(t));
            continue;
        }
        // A failed insert reloads the groups of the current unit.
        if (!m_library.addGroup(u, u + t)) {
            reportFailure();
            Timer2->start();
            return;
        }
        fillingControls = true;
        sListBox2->addItem(u + t);
        sListBox2->setCurrentRow(sListBox2->count() - 1);
        fillingControls = false;
        // A group now exists, so group deletion is enabled. Timer3 loads the new group's (empty)
        // item list.
        sSpeedButton6->setEnabled(true);
        Timer3->start();
        rebuildCourseMenu();
        return;
    }
}

void UserLibraryFrame::sSpeedButton5Click()
{
    const QString u = selectedUnit();
    const QString g = selectedGroup();
    if (u.isEmpty() || g.isEmpty())
        return;
    for (;;) {
        QString answer;
        if (!m_ctx.dialogs().inputBox(
                this, QStringLiteral("组名改名"), QStringLiteral("新组称"), &answer))
            return;
        const QString t = answer.trimmed();
        if (t.isEmpty()) {
            m_ctx.dialogs().information(this, QStringLiteral("组名称不能为空！"));
            return;
        }
        // The comparison uses the full name, so typing the current suffix again does nothing.
        if (u + t == g)
            return;
        const auto exists = m_library.groupExists(u + t);
        if (!exists) {
            reportFailure();
            return;
        }
        if (*exists) {
            m_ctx.dialogs().information(this, existsMessage(t));
            continue;
        }
        if (!m_library.renameGroup(g, u + t)) {
            reportFailure();
            Timer2->start();
            return;
        }
        sListBox2->currentItem()->setText(u + t);
        Timer3->start();
        rebuildCourseMenu();
        return;
    }
}

// The third argument tells deleteGroup whether this is the only group listed. The groups are then
// re-read from the store rather than edited in place.
void UserLibraryFrame::sSpeedButton6Click()
{
    const QString u = selectedUnit();
    const QString g = selectedGroup();
    const int p = sListBox2->currentRow();
    if (g.isEmpty())
        return;
    if (!m_ctx.dialogs().question(this, deleteQuestion(g)))
        return;
    if (!m_library.deleteGroup(u, g, sListBox2->count() <= 1)) {
        reportFailure();
        Timer2->start();
        return;
    }
    const auto groups = m_library.groups(u);
    if (!groups) {
        reportFailure();
        return;
    }
    // The old row is clamped to the new count: deleting the only group gives min(0, -1) = -1,
    // leaving no current group, and loadItems then empties the grid.
    fillList(sListBox2, *groups, std::min(p, static_cast<int>(groups->size()) - 1));
    loadItems(0, false);
    rebuildCourseMenu();
}

void UserLibraryFrame::sSpeedButton13Click()
{
    if (!selectedUnit().isEmpty() && !selectedGroup().isEmpty())
        openImport(false);
}

// ---------------------------------------------------------------------------------------
// Entry

void UserLibraryFrame::setBrowsing(bool browsing)
{
    // Browsing enables Add, Modify, Delete, the grid and both list boxes. Editing enables only
    // Save, Cancel and the fields, so neither the unit, group nor row can change under an unsaved
    // entry.
    sBitBtn1->setEnabled(browsing);
    sBitBtn2->setEnabled(browsing);
    sBitBtn3->setEnabled(browsing);
    sBitBtn4->setEnabled(!browsing);
    sBitBtn5->setEnabled(!browsing);
    DBGridEh1->setEnabled(browsing);
    sPanel3->setEnabled(browsing);
    sPanel5->setEnabled(browsing);
    setFieldsWritable(!browsing);
}

// Adding needs a group to put the item in; the fields are cleared for new input.
void UserLibraryFrame::sBitBtn1Click()
{
    if (selectedGroup().isEmpty())
        return;
    m_mode = Mode::Adding;
    setBrowsing(false);
    showInFields(nullptr);
    m_russian->setFocus();
}

void UserLibraryFrame::sBitBtn2Click()
{
    if (selectedGroup().isEmpty() || currentRow() < 0)
        return;
    m_mode = Mode::Editing;
    setBrowsing(false);
    // The original text lets Save skip the duplicate check when the text is unchanged.
    m_editingOriginal = m_model->items().at(currentRow()).russian;
    // A word is usually corrected itself, a sentence usually in its meaning.
    (kind() == CourseKind::Word ? m_russian : m_meaning)->setFocus();
}

void UserLibraryFrame::sBitBtn3Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (!m_ctx.dialogs().question(this, QStringLiteral("确认要删除当前这条记录吗？")))
        return;
    // The item is deleted by the ID of the current row.
    if (!m_library.deleteItem(m_model->items().at(row).id)) {
        reportFailure();
        return;
    }
    // This copy still holds the deleted row, so row + 1 is the row after it. With IDs 7, 8, 9,
    // deleting row 1 selects ID 9; deleting row 2 gives next 0 and selects the new last row, ID 8.
    const QList<LibraryItem> before = m_model->items();
    // The row that moves into the deleted one's place becomes current, or the new last one.
    const qlonglong next = row + 1 < before.size() ? before.at(row + 1).id : 0;
    loadItems(next, next == 0);
}

// Cancel discards the typed text, returns to browsing and makes the last row current, which
// refills the fields from it.
void UserLibraryFrame::sBitBtn5Click()
{
    m_mode = Mode::Browsing;
    setBrowsing(true);
    showInFields(nullptr);
    goToRow(m_model->rowCount() - 1);
    m_russian->setFocus();
}

// Save does nothing while browsing. The text and meaning are required, and focus goes to the first
// empty one; the part of speech may stay empty.
void UserLibraryFrame::sBitBtn4Click()
{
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
    // A duplicate within the group is allowed after the user confirms it. An edit that keeps the
    // original text is not checked.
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
    // Adding takes the new ID from addItem. Editing reuses the current row's ID, and loadItems
    // then makes that item current.
    if (adding) {
        const auto added = m_library.addItem(u, g, item);
        if (!added) {
            reportFailure();
            return;
        }
        id = *added;
    } else {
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
    m_mode = Mode::Browsing;
    setBrowsing(true);
    loadItems(id, false);
    sBitBtn1->setFocus();
}

// Selects one of four dialogs by kind and target: unit or group. The form is owned here and
// destroyed when exec() returns. An accepted import reloads groups and menus.
void UserLibraryFrame::openImport(bool intoUnit)
{
    std::unique_ptr<ImportForm> form;
    if (kind() == CourseKind::Word && intoUnit)
        form = std::make_unique<WordImportForm1>(m_ctx, selectedUnit(), this);
    else if (kind() == CourseKind::Word)
        form = std::make_unique<WordImportForm2>(m_ctx, selectedUnit(), selectedGroup(), this);
    else if (intoUnit)
        form = std::make_unique<SentenceImportForm1>(m_ctx, selectedUnit(), this);
    else
        form = std::make_unique<SentenceImportForm2>(m_ctx, selectedUnit(), selectedGroup(), this);
    // Centred over the main window's work area.
    const QWidget *area = m_ctx.mainWindow ? m_ctx.mainWindow->workArea() : window();
    const QPoint centre = area->mapToGlobal(area->rect().center());
    // The dialog's top-left is the centre point minus half its size, e.g. a 400×300 form over
    // centre (800, 500) moves to (600, 350).
    form->move(centre.x() - form->width() / 2, centre.y() - form->height() / 2);
    if (form->exec() == QDialog::Accepted)
        reloadGroups();
}
