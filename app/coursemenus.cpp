/*
 * Builds the word-course and sentence-course menus from a catalogue read on a worker thread, and
 * turns a click on one of their items into a chosen lesson. build starts one QtConcurrent read per
 * course kind, guarded by m_running and m_again, so that only one read per kind runs and requests
 * made meanwhile become a single rerun. The watcher's finished handler fills the QMenu tree,
 * reports catalogue errors and emits menuBuilt. Each item carries its level, index and name as
 * properties: itemClicked reads them to step m_selection down through book, unit and lesson, then
 * writes the screen's keys and reopens the course database, and updateMarks reads them to check
 * the remembered names.
 */
#include "coursemenus.h"

#include "appcontext.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "runtimekeys.h"
#include "screen.h"
#include "soundplayer.h"

#include <QMenu>
#include <QMetaObject>
#include <QtConcurrent>

#include <functional>

namespace {

// Property holding an item's level: 1 for a book, 2 for a unit, 3 for a lesson; itemClicked
// switches on it.
const char *const kGroupIndex = "GroupIndex";

// Index into the two-element per-kind arrays (watchers, running flags, rerun flags): Word is 0 and
// any other kind 1.
int slot(CourseKind kind)
{
    return kind == CourseKind::Word ? 0 : 1;
}

/// The screen's remembered book, unit or lesson name, with its course kind's default.
QString remembered(AppContext &ctx, const LessonTarget &t, CourseKind kind, int level)
{
    // A screen with no section for this kind remembers nothing, and no settings are read.
    if (t.section.isEmpty())
        return {};
    const bool word = kind == CourseKind::Word;
    const QString keys[]
        = { QStringLiteral("BookName"), QStringLiteral("UnitName"), QStringLiteral("LessonName") };
    // level 0, 1 or 2 picks the book, unit or lesson key together with its default; updateMarks
    // passes only these three.
    const QString defaults[] = { word ? LessonDefaults::kWordBook : LessonDefaults::kSentenceBook,
        word ? LessonDefaults::kWordUnit : LessonDefaults::kSentenceUnit,
        word ? LessonDefaults::kWordLesson : LessonDefaults::kSentenceLesson };
    // The key is the prefix joined to the name: with prefix "c" and level 1 it reads "cUnitName"
    // in section "VoiceRepeat".
    return ctx.settings().ReadString(t.section, t.prefix + keys[level], defaults[level]);
}

QString userDataMessage(AppContext &ctx, const QString &error)
{
    // Joins the user-data database's file name with the reader's error text.
    return QStringLiteral("用户单词、句子资料文件“%1”无法读取，用户词库和用户句子暂时不能使用，课程学习不受影响。"
                          "可以用状态栏的“恢复”从以前的备份恢复用户资料。\n\n%2")
        .arg(ctx.store().database(DbName::kUserData).fileName(), error);
}

} // namespace

// Screens that take only one kind get an empty target for the other; the two voice screens take
// both kinds and keep them apart with the key prefix "c" for words and "j" for sentences. An
// unknown name gives an empty target.
LessonTarget lessonTarget(const QString &name, CourseKind kind)
{
    const bool word = kind == CourseKind::Word;
    if (name == QLatin1String("WordStudyScreen"))
        return word ? LessonTarget { QStringLiteral("WordSteno"), {}, true, false }
                    : LessonTarget {};
    if (name == QLatin1String("WordReviewScreen"))
        return word ? LessonTarget { QStringLiteral("WordReview"), {}, true, false }
                    : LessonTarget {};
    if (name == QLatin1String("MatchingGameScreen"))
        return word ? LessonTarget { QStringLiteral("Game01"), {}, false, true } : LessonTarget {};
    if (name == QLatin1String("LineGameScreen"))
        return word ? LessonTarget { QStringLiteral("Game02"), {}, false, true } : LessonTarget {};
    if (name == QLatin1String("SentenceReadingScreen"))
        return word ? LessonTarget {}
                    : LessonTarget { QStringLiteral("Sentence"), {}, true, false };
    if (name == QLatin1String("ListenRepeatScreen"))
        return { QStringLiteral("VoiceRepeat"), word ? QStringLiteral("c") : QStringLiteral("j"),
            false, true };
    if (name == QLatin1String("AudioExportScreen"))
        return { QStringLiteral("VoiceOut"), word ? QStringLiteral("c") : QStringLiteral("j"),
            false, true };
    return {};
}

CourseMenus::CourseMenus(AppContext &ctx, QMenu *fullScreenMenu, QWidget *menuParent)
    : QObject(menuParent)
    , m_ctx(ctx)
    , m_fullScreenMenu(fullScreenMenu)
{
    wordMenu = new QMenu(menuParent);
    wordMenu->setObjectName(QStringLiteral("wordMenu"));
    sentenceMenu = new QMenu(menuParent);
    sentenceMenu->setObjectName(QStringLiteral("sentenceMenu"));
    for (CourseKind kind : { CourseKind::Word, CourseKind::Sentence }) {
        QFutureWatcher<CourseTree> &w = m_watchers[slot(kind)];
        // The handler runs on the UI thread, where the watcher lives, so it may build QMenus and
        // show dialogs.
        connect(&w, &QFutureWatcher<CourseTree>::finished, this, [this, kind] {
            const int s = slot(kind);
            const CourseTree tree = m_watchers[s].result();
            fill(kind, tree);
            // Cleared before the rerun check: otherwise build would see a build still running and
            // only set m_again again.
            m_running[s] = 0;
            // A damaged catalogue is also what the screen being entered has just said while
            // opening its book: the learner reads it once.
            const QList<Dialogs::Shown> &shown = m_ctx.dialogs().shown();
            // The catalogue error is shown only when the last dialog shown had different text.
            if (!tree.error.isEmpty() && (shown.isEmpty() || shown.last().text != tree.error))
                m_ctx.dialogs().error(nullptr, tree.error);
            // The flag lives on the context and is never cleared here, so the user-data message
            // appears at most once, whichever kind's build reports it first.
            if (!tree.userError.isEmpty() && !m_ctx.userDataErrorShown) {
                m_ctx.userDataErrorShown = true;
                m_ctx.dialogs().error(nullptr, userDataMessage(m_ctx, tree.userError));
            }
            // A request made during this build starts a fresh read now, and menuBuilt waits for
            // that later build, so listeners hear only of the newest menu.
            if (m_again[s]) {
                m_again[s] = false;
                build(kind);
                return;
            }
            emit menuBuilt(kind);
        });
    }
}

void CourseMenus::build(CourseKind kind)
{
    const int s = slot(kind);
    // While a read runs, later requests fold into one flag: three requests during one build give
    // just one extra build.
    if (m_running[s]) {
        m_again[s] = true;
        return;
    }
    m_running[s] = 1;
    // The worker reads through the menus' own connections, kept open between builds; it
    // touches no object of the UI thread.
    const QString menuFile = m_ctx.store().database(DbName::kMenuData).fileName();
    const QString userFile = m_ctx.store().database(DbName::kUserData).fileName();
    // Everything the worker needs is gathered here on the UI thread as plain values.
    const QByteArray password = RuntimeKeys::databasePassword();
    // The lambda holds its own copy of the shared_ptr, so the reader lives on while a worker still
    // uses it.
    m_watchers[s].setFuture(QtConcurrent::run([reader = m_reader, kind, menuFile, userFile, password] {
        return reader->read(kind, menuFile, userFile, password);
    }));
}

void CourseMenus::fill(CourseKind kind, const CourseTree &tree)
{
    QMenu *top = menu(kind);
    // clear() drops the actions but not the submenus behind them, which the menu owns; later
    // because a build can end while one of them is open.
    for (QMenu *sub : top->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    top->clear();
    // Each action stores its level, its index within the parent menu and its name, which
    // itemClicked and updateMarks read back; it is made checkable so updateMarks can tick it.
    const auto mark = [](QAction *a, int groupIndex, int index, const QString &name) {
        a->setToolTip(name);
        a->setProperty(kGroupIndex, groupIndex);
        a->setProperty("index", index);
        a->setProperty("name", name);
        a->setCheckable(true);
    };
    top->setToolTipsVisible(true);
    for (int b = 0; b < tree.books.size(); ++b) {
        const CourseBook &cb = tree.books[b];
        // Captions count from 1 while the stored index counts from 0: the third book is captioned
        // with 3 and carries index 2.
        QMenu *bookMenu = top->addMenu(courseMenuCaption(b + 1, cb.name));
        bookMenu->setToolTipsVisible(true);
        mark(bookMenu->menuAction(), 1, b, cb.name);
        // Opening a book or unit submenu counts as a click at that level, so moving through the
        // menus records the path before a lesson is triggered.
        connect(bookMenu, &QMenu::aboutToShow, this,
            [this, kind, a = bookMenu->menuAction()] { itemClicked(kind, a); });
        for (int u = 0; u < cb.units.size(); ++u) {
            const CourseUnit &cu = cb.units[u];
            QMenu *unitMenu = bookMenu->addMenu(courseMenuCaption(u + 1, cu.name));
            unitMenu->setToolTipsVisible(true);
            mark(unitMenu->menuAction(), 2, u, cu.name);
            connect(unitMenu, &QMenu::aboutToShow, this,
                [this, kind, a = unitMenu->menuAction()] { itemClicked(kind, a); });
            for (int l = 0; l < cu.lessons.size(); ++l) {
                QAction *a = unitMenu->addAction(courseMenuCaption(l + 1, cu.lessons[l]));
                mark(a, 3, l, cu.lessons[l]);
                // Only a lesson's triggered signal reaches the part of itemClicked that writes
                // settings; books and units only update m_selection.
                connect(a, &QAction::triggered, this, [this, kind, a] { itemClicked(kind, a); });
            }
        }
    }
    updateMarks(kind);
    putIntoFullScreenMenu(top);
}

void CourseMenus::updateMarks(CourseKind kind)
{
    // With no current screen the name is empty, so the target is empty and every item ends up
    // unchecked.
    const QString screenName = m_ctx.CurrentScreen ? m_ctx.CurrentScreen->objectName() : QString();
    const LessonTarget target = lessonTarget(screenName, kind);
    const QString names[] = { remembered(m_ctx, target, kind, 0), remembered(m_ctx, target, kind, 1),
        remembered(m_ctx, target, kind, 2) };
    // Books, units and lessons are marked by name, each level on its own, as a screen
    // remembers them.
    const std::function<void(QMenu *, int)> markLevel = [&](QMenu *level, int depth) {
        for (QAction *a : level->actions()) {
            // An item is checked when its name equals the remembered name at its depth; the
            // recursion walks every submenu, so a unit with the same name under another book is
            // checked too.
            a->setChecked(!target.section.isEmpty() && a->property("name").toString() == names[depth]);
            // Depth stops at 2: lessons are plain actions with no submenu.
            if (depth < 2 && a->menu())
                markLevel(a->menu(), depth + 1);
        }
    };
    markLevel(menu(kind), 0);
}

void CourseMenus::putIntoFullScreenMenu(QMenu *courseMenu)
{
    // Without a full-screen menu there is nowhere to add the entry.
    if (!m_fullScreenMenu)
        return;
    const QString caption = QStringLiteral("选择课程");
    QList<QAction *> items = m_fullScreenMenu->actions();
    // Position 3 holds the course entry; an earlier entry with this caption there is removed
    // first, so the kind filled last takes its place.
    if (items.size() > 3 && items[3]->text() == caption) {
        m_fullScreenMenu->removeAction(items[3]);
        items = m_fullScreenMenu->actions();
    }
    // If the entry now at position 3 also carries the caption, nothing is added.
    if (items.size() > 3 && items[3]->text() == caption)
        return;
    QAction *entry = courseMenu->menuAction();
    entry->setText(caption);
    entry->setObjectName(QStringLiteral("SelectLesson"));
    // With three or fewer actions the null position appends the entry at the end.
    m_fullScreenMenu->insertAction(items.size() > 3 ? items[3] : nullptr, entry);
}

void CourseMenus::itemClicked(CourseKind kind, QAction *item)
{
    // An action without the property reads as 0, which falls to the default case and does nothing.
    const int group = item->property(kGroupIndex).toInt();
    const int index = item->property("index").toInt();
    const QString name = item->property("name").toString();
    switch (group) {
    case 1:
        // A new book starts the selection over; a unit keeps the book but clears the lesson.
        m_selection = { index, -1, -1, name, {}, {} };
        return;
    case 2:
        m_selection.unitIdx = index;
        m_selection.unit = name;
        m_selection.lessonIdx = -1;
        m_selection.lesson.clear();
        return;
    case 3:
        m_selection.lessonIdx = index;
        m_selection.lesson = name;
        break;
    default:
        return;
    }
    // A lesson without a name resets the whole selection and writes nothing.
    if (m_selection.lesson.isEmpty()) {
        m_selection = {};
        return;
    }

    Screen *screen = m_ctx.CurrentScreen;
    const LessonTarget target = lessonTarget(screen ? screen->objectName() : QString(), kind);
    if (screen && !target.section.isEmpty()) {
        IniFile &ini = m_ctx.settings();
        const QString &p = target.prefix;
        IniFile::Batch oneWrite(ini);
        ini.WriteInteger(target.section, p + QStringLiteral("BookIdx"), m_selection.bookIdx);
        ini.WriteString(target.section, p + QStringLiteral("BookName"), m_selection.book);
        ini.WriteInteger(target.section, p + QStringLiteral("UnitIdx"), m_selection.unitIdx);
        ini.WriteString(target.section, p + QStringLiteral("UnitName"), m_selection.unit);
        ini.WriteInteger(target.section, p + QStringLiteral("LessonIdx"), m_selection.lessonIdx);
        ini.WriteString(target.section, p + QStringLiteral("LessonName"), m_selection.lesson);
        oneWrite.commit();
        // 0 stands for words, 1 for sentences.
        screen->lessonChosen(kind == CourseKind::Word ? 0 : 1, m_selection.book, m_selection.unit,
            m_selection.lesson);
        if (target.stopReading && m_ctx.AutoPlaying)
            screen->stopAutoReading();
        if (target.closePlayer3 && m_ctx.player) {
            m_ctx.player->StopSound(3);
            m_ctx.player->CloseSound(3);
        }
        // The screen loads the lesson from its timer, after the keys above are written.
        screen->lessonLoadTimer->start();
    }

    // The course database is pointed at the chosen book even when the current screen takes no
    // lesson of this kind; any text it returns is shown with a question icon.
    const QString message = OpenCourseDatabase(m_ctx.store(),
        kind == CourseKind::Word ? QStringLiteral("Word") : QStringLiteral("Sentence"),
        m_selection.book);
    if (!message.isEmpty())
        m_ctx.dialogs().message(nullptr, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    // The books, units and lessons are what they were; only the marks move. A build still
    // under way reads the new names itself.
    if (!m_running[slot(kind)]) {
        updateMarks(kind);
        // Queued, so menuBuilt arrives after this handler returns, as it does after a build.
        QMetaObject::invokeMethod(this, [this, kind] { emit menuBuilt(kind); }, Qt::QueuedConnection);
    }
}
