/*
 * Runs the always-on-top mini word strip, a frameless fixed-size window that shows the current
 * word and its meaning from a lesson table and reads the lesson aloud in a loop. enter() reads the
 * settings, opens the book's database and starts an asynchronous lesson-menu build. It then starts
 * a one-millisecond single-shot timer whose reloadLesson() fills the table and starts the Russian
 * speak timer. The reading cycle itself lives in AutoReading, which owns the timers the strip also
 * holds and calls back into PlayCurrentSound() and the table. Any left or right press on the strip
 * opens the pop-up menu, whose lesson submenu is rebuilt from a CourseTree read on a worker
 * thread.
 */
#include "miniform.h"

#include "autoreading.h"

#include "appcontext.h"
#include "balloontip.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "runtimekeys.h"
#include "wordwidgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <QtConcurrent>

#include <cmath>

namespace {

// The one settings section that every read and write of the strip uses, and that AutoReading is
// configured with.
const QString kSection = QStringLiteral("MiniWord");
const QString kLessonMenuCaption = QStringLiteral("选择课程");
// Actions 0 to 3 of the pop-up are autoplay, stop and two separators. Index 3 is therefore the
// second separator, and the lesson entry is inserted before it, between the two.
constexpr int kLessonMenuIndex = 3;
constexpr int kWidth = 605;
constexpr int kHeight = 68;

// nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2, and 3.5 gives 4.
int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

MiniForm::MiniForm(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("MiniWordWindow"), ActivityKinds::MiniWord, parent)
{
    // A strip of its own on top of every window, even while the main window is hidden.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("迷你窗口"));
    m_table = new LessonTable(LessonLayout::WordMiniTemp, this);
    m_table->setObjectName(QStringLiteral("WordMiniTemp"));
    m_balloon = new BalloonTip(this);
    buildUi();
    buildPopupMenu();

    // The one-millisecond single shot defers loading until control returns to the event loop.
    // Repeated starts collapse into one load.
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
    connect(lessonLoadTimer, &QTimer::timeout, this, &MiniForm::reloadLesson);
    // The strip reads the lesson without end: after the last word comes the first.
    reading
        = new AutoReading(this, m_ctx, { kSection, 1, 1, 2 }, AutoReading::AtLastRow::StartAgain);
    reading->play = [this](int language) { PlayCurrentSound(language, Mute, m_ctx.SharedTempo); };
    reading->table = [this] { return m_table; };
    // These pointers are AutoReading's own timers, so starting or stopping them here drives its
    // reading.
    russianSpeakTimer = reading->russianSpeakTimer;
    chineseSpeakTimer = reading->chineseSpeakTimer;
    nextRowTimer = reading->nextRowTimer;
    Timer_Hint = WordWidgets::oneShotTimer(this, "Timer_Hint", 2000, &MiniForm::Timer_HintTimer);

    connect(m_table, &LessonTable::afterScroll, this, &MiniForm::showWord);
    // If a build was asked for while this one ran, the menu is filled from this tree, then
    // rebuilt. lessonMenuBuilt is emitted only after the last build.
    connect(&m_menuWatcher, &QFutureWatcher<CourseTree>::finished, this, [this] {
        const CourseTree tree = m_menuWatcher.result();
        fillLessonMenu(tree);
        m_menuRunning = false;
        if (!tree.error.isEmpty())
            m_ctx.dialogs().error(this, tree.error);
        if (m_menuAgain) {
            m_menuAgain = false;
            BuildLessonMenu();
            return;
        }
        emit lessonMenuBuilt();
    });
    clearLabels();
}

MiniForm::~MiniForm()
{
    // A build still running must not report to a window that is gone.
    m_menuWatcher.disconnect(this);
    // Blocks until a running read returns, so the worker does not outlive the watcher it reports
    // to.
    m_menuWatcher.waitForFinished();
}

void MiniForm::buildUi()
{
    // All geometry is fixed. A 13-pixel drag handle sits at the left, and the two labels start at
    // x 14 and end 6 pixels short of the right edge: 605 − 14 − 6 = 585 pixels wide.
    setFixedSize(kWidth, kHeight);
    MinisPanel = WordWidgets::named(new QFrame(this), "MinisPanel");
    MinisPanel->setGeometry(0, 0, kWidth, kHeight);
    MinisPanel->setFrameShape(QFrame::Box);
    MinisPanel->setAutoFillBackground(true);
    QPalette pal = MinisPanel->palette();
    pal.setColor(QPalette::Window, QColor(246, 248, 250));
    MinisPanel->setPalette(pal);

    sPanel2 = WordWidgets::label(MinisPanel, "sPanel2", QStringLiteral("+"));
    sPanel2->setGeometry(0, 0, 13, kHeight);
    sPanel2->setAlignment(Qt::AlignCenter);
    sPanel2->setFrameShape(QFrame::StyledPanel);
    sPanel2->setCursor(Qt::SizeAllCursor);
    sPanel2->setToolTip(QStringLiteral("按住拖动窗口"));

    const QColor colour(36, 44, 53);
    const auto display
        = [this, colour](const char *name, const QString &family, int px, int top, int height) {
              QLabel *l = WordWidgets::label(MinisPanel, name);
              QFont f(family);
              f.setPixelSize(px);
              l->setFont(f);
              QPalette p = l->palette();
              p.setColor(QPalette::WindowText, colour);
              l->setPalette(p);
              l->setGeometry(14, top, kWidth - 14 - 6, height);
              return l;
          };
    LearnDisp_Label = display("LearnDisp_Label", QStringLiteral("Tahoma"), 19, 5, 32);
    ChineseDisp_Label = display("ChineseDisp_Label", QStringLiteral("宋体"), 16, 41, 24);

    // The filter sends presses on every part of the strip to eventFilter(), which opens the menu
    // or starts a drag.
    for (QWidget *w : std::initializer_list<QWidget *> {
             MinisPanel, sPanel2, LearnDisp_Label, ChineseDisp_Label })
        w->installEventFilter(this);
}

void MiniForm::buildPopupMenu()
{
    MiniForm_PopupMenu = new QMenu(this);
    MiniForm_PopupMenu->setObjectName(QStringLiteral("MiniForm_PopupMenu"));
    wordMenu = new QMenu(this);
    wordMenu->setObjectName(QStringLiteral("wordMenu"));
    wordMenu->setToolTipsVisible(true);

    const auto item = [](QMenu *menu, const char *name, const QString &caption, bool tick = false) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(tick);
        return a;
    };
    QMenu *m = MiniForm_PopupMenu;
    M_AutoPlay = item(m, "M_AutoPlay", QStringLiteral("自动播放"));
    M_Stop = item(m, "M_Stop", QStringLiteral("停止播放"));
    // The two adjacent separators are kept apart by the lesson entry that fillLessonMenu() inserts
    // between them.
    m->addSeparator();
    m->addSeparator();
    M_RandomOrder = item(m, "M_RandomOrder", QStringLiteral("随机顺序"), true);
    M_SpeakChinese = item(m, "M_SpeakChinese", QStringLiteral("汉语发音"), true);
    M_Mute = item(m, "M_Mute", QStringLiteral("关闭发音"), true);
    QMenu *counts = m->addMenu(QStringLiteral("发音次数"));
    counts->setObjectName(QStringLiteral("M_TimersMenu"));
    M_Timers_Add = item(counts, "M_Timers_Add", QStringLiteral("增加一次"));
    M_Timers_Dec = item(counts, "M_Timers_Dec", QStringLiteral("减少一次"));
    counts->addSeparator();
    M_Timers = item(counts, "M_Timers", QStringLiteral("发音次数[1]"));
    QMenu *pauses = m->addMenu(QStringLiteral("间隔时间"));
    pauses->setObjectName(QStringLiteral("M_JGTimerMenu"));
    M_JGTimer_Add = item(pauses, "M_JGTimer_Add", QStringLiteral("增加一秒"));
    M_JGTimer_Dec = item(pauses, "M_JGTimer_Dec", QStringLiteral("减少一秒"));
    pauses->addSeparator();
    M_JGTimer = item(pauses, "M_JGTimer", QStringLiteral("间隔时间[2]"));
    m->addSeparator();
    M_Return = item(m, "M_Return", QStringLiteral("返    回"));

    connect(m, &QMenu::aboutToShow, this, &MiniForm::MiniForm_PopupMenuPopup);
    connect(M_AutoPlay, &QAction::triggered, this, &MiniForm::M_AutoPlayClick);
    connect(M_Stop, &QAction::triggered, this, &MiniForm::M_StopClick);
    connect(M_RandomOrder, &QAction::triggered, this, &MiniForm::M_RandomOrderClick);
    connect(M_SpeakChinese, &QAction::triggered, this, [this](bool on) {
        SpeakChinese = on;
        m_ctx.settings().WriteBool(kSection, QStringLiteral("SpeakChinese"), on);
    });
    // Muting is for this showing only: the stored value comes back at the next reading.
    connect(M_Mute, &QAction::triggered, this, [this](bool on) { Mute = on; });
    // The count and pause items only change the stored settings. Their bracketed captions are
    // refreshed from the settings each time the menu opens.
    connect(M_Timers_Add, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("ZvSpeakCiShu"), 1); });
    connect(M_Timers_Dec, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("ZvSpeakCiShu"), -1); });
    connect(M_JGTimer_Add, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("JGTime"), 1); });
    connect(M_JGTimer_Dec, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("JGTime"), -1); });
    connect(M_Return, &QAction::triggered, this, &QWidget::close);
}

// ---------------------------------------------------------------------------------------
// Showing and loading

void MiniForm::readSettings()
{
    IniFile &ini = m_ctx.settings();
    // Book, unit and lesson default to LessonDefaults' word lesson. Mute is read back too, which
    // undoes a mute chosen from the menu.
    BookName = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    UnitName = ini.ReadString(kSection, QStringLiteral("UnitName"), LessonDefaults::kWordUnit);
    LessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    reading->resetCounts();
    IntervalSeconds = reading->storedInterval();
    SpeakChinese = ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true);
    RandomOrder = ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    Mute = ini.ReadBool(kSection, QStringLiteral("Mute"), false);
}

void MiniForm::enter()
{
    m_ctx.ActivityKind = ActivityKinds::MiniWord;
    readSettings();
    // A failure to open the book's database is only shown as a message; the menu build and the
    // reading start anyway.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), BookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    BuildLessonMenu();
    // The fonts are set again on each entry, to the same faces and sizes that buildUi() gave.
    QFont word(QStringLiteral("Tahoma"));
    word.setPixelSize(19);
    LearnDisp_Label->setFont(word);
    QFont meaning(QStringLiteral("宋体"));
    meaning.setPixelSize(16);
    ChineseDisp_Label->setFont(meaning);
    // Set before the load, so that reloadLesson() starts speaking.
    m_ctx.AutoPlaying = true;
    lessonLoadTimer->start();
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void MiniForm::reloadLesson()
{
    lessonLoadTimer->stop();
    // showWord() runs on every afterScroll, and the flag keeps it from showing rows while the
    // table is being filled. The single call after First() shows the first row.
    fillingControls = true;
    const LessonLoadResult r = loadLesson(m_ctx.store().database(DbName::kWordData), LessonName,
        LessonLayout::WordMiniTemp, *m_table, RandomOrder);
    // A failed load leaves an empty table. An error is shown only when the word database has a
    // file name.
    if (!r.ok) {
        m_table->recreate(LessonLayout::WordMiniTemp);
        if (!m_ctx.store().database(DbName::kWordData).fileName().isEmpty())
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(LessonName, r.error));
    }
    m_table->First();
    fillingControls = false;
    showWord();
    if (m_ctx.AutoPlaying) {
        // Speech starts one millisecond later, and only while AutoPlaying is set, so a stop during
        // the load leaves the strip silent.
        russianSpeakTimer->setInterval(1);
        russianSpeakTimer->start();
    }
}

void MiniForm::clearLabels()
{
    for (QLabel *label : { LearnDisp_Label, ChineseDisp_Label }) {
        label->clear();
        label->setToolTip({});
    }
}

void MiniForm::showWord()
{
    if (fillingControls)
        return;
    if (m_table->RecordCount() == 0) {
        clearLabels();
        return;
    }
    // A part of speech that is not null goes in brackets before the meaning: part "n." and meaning
    // "book" show "[n.] book".
    const QVariant partOfSpeech = m_table->FieldByName(u"CiXing");
    const QString meaning = m_table->FieldByName(u"CiYi").toString();
    showFitting(LearnDisp_Label, m_table->FieldByName(u"DanCi").toString());
    showFitting(ChineseDisp_Label,
        partOfSpeech.isNull() ? meaning
                              : u'[' + partOfSpeech.toString() + QStringLiteral("] ") + meaning);
}

void MiniForm::showFitting(QLabel *label, const QString &text)
{
    // The strip has a fixed width: a long meaning ends in "…" rather than being cut off
    // mid-character, and the whole text is a hover away.
    const QString shown
        = label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    // The tooltip is cleared when the text fits, so the full text of an earlier, longer word does
    // not linger.
    label->setToolTip(shown == text ? QString() : text);
}

// ---------------------------------------------------------------------------------------
// Reading

bool MiniForm::PlayCurrentSound(int language, bool mute, int tempo)
{
    // Returns false when there is no playback service. Otherwise the service plays the current row
    // of this strip's table.
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(*m_table, language, mute, tempo);
}

bool MiniForm::fillPlaybackEnd(PlaybackEndState &state)
{
    // AutoReading fills the state, and the result is true in every case.
    reading->fill(state);
    return true;
}

void MiniForm::applyPlaybackEnd(const PlaybackEndDecision &d)
{
    reading->apply(d);
}

void MiniForm::stopReading()
{
    // Stopping the load timer as well as the reading timers means neither a pending lesson load
    // nor a queued row starts speech again.
    m_ctx.AutoPlaying = false;
    lessonLoadTimer->stop();
    reading->stopTimers();
}

// ---------------------------------------------------------------------------------------
// Pop-up menu

void MiniForm::MiniForm_PopupMenuPopup()
{
    const bool reading = m_ctx.AutoPlaying;
    M_AutoPlay->setEnabled(!reading);
    M_Stop->setEnabled(reading);
    M_RandomOrder->setChecked(RandomOrder);
    M_SpeakChinese->setChecked(SpeakChinese);
    M_Mute->setChecked(Mute);
    IniFile &ini = m_ctx.settings();
    // Count and interval default to 1 when unset. The decrease items are enabled only from 2 up,
    // matching changeCount().
    const int seconds = ini.ReadInteger(kSection, QStringLiteral("JGTime"), 1);
    const int count = ini.ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 1);
    M_Timers->setText(QStringLiteral("发音次数[") + QString::number(count) + u']');
    M_JGTimer->setText(QStringLiteral("间隔时间[") + QString::number(seconds) + u']');
    M_Timers_Dec->setEnabled(count >= 2);
    M_JGTimer_Dec->setEnabled(seconds >= 2);
}

// A decrease is ignored when the stored value is below 2, so it never drops below 1 through this
// menu, while an increase has no upper limit. For example, a stored 1 with delta -1 stays 1, and a
// stored 3 becomes 2. Only the setting changes here.
void MiniForm::changeCount(const QString &key, int delta)
{
    IniFile &ini = m_ctx.settings();
    const int stored = ini.ReadInteger(kSection, key, 1);
    if (delta < 0 && stored < 2)
        return;
    ini.WriteInteger(kSection, key, stored + delta);
}

void MiniForm::M_AutoPlayClick()
{
    // Reading the settings again picks up the count, interval and mute as stored, and reading
    // restarts from a fresh load.
    readSettings();
    clearLabels();
    m_ctx.AutoPlaying = true;
    lessonLoadTimer->start();
}

void MiniForm::M_StopClick()
{
    // A sound already playing plays to its end; nothing follows it.
    stopReading();
}

void MiniForm::M_RandomOrderClick()
{
    // The checked state is read first, since stopping and readSettings() run in between. Writing
    // the setting before readSettings() makes it load the new value back. The new order applies at
    // the next load, and the reading stays stopped.
    const bool random = M_RandomOrder->isChecked();
    M_StopClick();
    RandomOrder = random;
    m_ctx.settings().WriteBool(kSection, QStringLiteral("RandomOrder"), random);
    readSettings();
    clearLabels();
}

void MiniForm::popupAt(const QPoint &globalPos)
{
    m_balloon->hide();
    MiniForm_PopupMenu->popup(globalPos);
}

// ---------------------------------------------------------------------------------------
// Lesson menu

void MiniForm::BuildLessonMenu()
{
    // Only one build runs at a time. A request made during a build sets m_menuAgain, and several
    // such requests collapse into the one extra build the finished handler starts.
    if (m_menuRunning) {
        m_menuAgain = true;
        return;
    }
    m_menuRunning = true;
    // The menu waits until it is whole again.
    wordMenu->setEnabled(false);
    const QString menuFile = m_ctx.store().database(DbName::kMenuData).fileName();
    const QString userFile = m_ctx.store().database(DbName::kUserData).fileName();
    const QByteArray password = RuntimeKeys::databasePassword();
    // The reader keeps its connections for the strip's life: a rebuild after each lesson
    // choice costs no key derivation.
    m_menuWatcher.setFuture(QtConcurrent::run([reader = m_reader, menuFile, userFile, password] {
        // The lambda captures the reader, the file names and the password by value, so the worker
        // touches no other member of the strip.
        return reader->read(CourseKind::Word, menuFile, userFile, password);
    }));
}

void MiniForm::fillLessonMenu(const CourseTree &tree)
{
    QMenu *top = wordMenu;
    // The submenus are children of wordMenu and are removed with deleteLater(). clear() only takes
    // out the actions.
    for (QMenu *sub : top->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    top->clear();
    // Each action carries its level (1 book, 2 unit, 3 lesson), its index within its parent and
    // its name. lessonMenuItemClicked() reads these back. Items matching the current book, unit or
    // lesson are ticked.
    const auto mark = [](QAction *a, int level, int index, const QString &name, bool checked) {
        a->setToolTip(name);
        a->setProperty("GroupIndex", level);
        a->setProperty("index", index);
        a->setProperty("name", name);
        a->setCheckable(true);
        a->setChecked(checked);
    };
    for (int b = 0; b < tree.books.size(); ++b) {
        const CourseBook &book = tree.books[b];
        QMenu *bookMenu = top->addMenu(courseMenuCaption(b + 1, book.name));
        bookMenu->setToolTipsVisible(true);
        mark(bookMenu->menuAction(), 1, b, book.name, book.name == BookName);
        // Opening a book or unit submenu records it as the pick, so by the time a lesson is
        // triggered, the book and unit it lies in are already stored.
        connect(bookMenu, &QMenu::aboutToShow, this,
            [this, a = bookMenu->menuAction()] { lessonMenuItemClicked(a); });
        for (int u = 0; u < book.units.size(); ++u) {
            const CourseUnit &unit = book.units[u];
            QMenu *unitMenu = bookMenu->addMenu(courseMenuCaption(u + 1, unit.name));
            unitMenu->setToolTipsVisible(true);
            mark(unitMenu->menuAction(), 2, u, unit.name, unit.name == UnitName);
            connect(unitMenu, &QMenu::aboutToShow, this,
                [this, a = unitMenu->menuAction()] { lessonMenuItemClicked(a); });
            for (int l = 0; l < unit.lessons.size(); ++l) {
                QAction *a = unitMenu->addAction(courseMenuCaption(l + 1, unit.lessons[l]));
                mark(a, 3, l, unit.lessons[l], unit.lessons[l] == LessonName);
                connect(a, &QAction::triggered, this, [this, a] { lessonMenuItemClicked(a); });
            }
        }
    }

    QList<QAction *> items = MiniForm_PopupMenu->actions();
    // The entry is first taken out if it is already in place. It is then inserted before whatever
    // action sits at kLessonMenuIndex, so repeated builds leave exactly one lesson entry.
    if (items.size() > kLessonMenuIndex && items[kLessonMenuIndex]->text() == kLessonMenuCaption) {
        MiniForm_PopupMenu->removeAction(items[kLessonMenuIndex]);
        items = MiniForm_PopupMenu->actions();
    }
    if (items.size() > kLessonMenuIndex && items[kLessonMenuIndex]->text() != kLessonMenuCaption) {
        QAction *entry = wordMenu->menuAction();
        entry->setText(kLessonMenuCaption);
        entry->setObjectName(QStringLiteral("SelectLesson"));
        MiniForm_PopupMenu->insertAction(items[kLessonMenuIndex], entry);
    }
    wordMenu->setEnabled(true);
}

void MiniForm::lessonMenuItemClicked(QAction *item)
{
    const int level = item->property("GroupIndex").toInt();
    const int index = item->property("index").toInt();
    const QString name = item->property("name").toString();
    // Levels 1 and 2 only remember the pick and clear what lies below it. Level 3 commits book,
    // unit and lesson, saves their indices and names under kSection, restarts reading from the new
    // lesson, and rebuilds the menu so its ticks follow the choice.
    switch (level) {
    case 1:
        PickedBookIdx = index;
        PickedBookName = name;
        PickedUnitName.clear();
        PickedLessonName.clear();
        return;
    case 2:
        PickedUnitIdx = index;
        PickedUnitName = name;
        PickedLessonName.clear();
        return;
    case 3:
        PickedLessonIdx = index;
        PickedLessonName = name;
        break;
    default:
        return;
    }
    // A lesson with an empty name clears every pick and changes nothing else.
    if (PickedLessonName.isEmpty()) {
        PickedBookName.clear();
        PickedUnitName.clear();
        PickedLessonName.clear();
        return;
    }
    BookName = PickedBookName;
    UnitName = PickedUnitName;
    LessonName = PickedLessonName;
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), BookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    IniFile &ini = m_ctx.settings();
    ini.WriteInteger(kSection, QStringLiteral("BookIdx"), PickedBookIdx);
    ini.WriteString(kSection, QStringLiteral("BookName"), BookName);
    ini.WriteInteger(kSection, QStringLiteral("UnitIdx"), PickedUnitIdx);
    ini.WriteString(kSection, QStringLiteral("UnitName"), UnitName);
    ini.WriteInteger(kSection, QStringLiteral("LessonIdx"), PickedLessonIdx);
    ini.WriteString(kSection, QStringLiteral("LessonName"), LessonName);
    // The chosen lesson is read at once, from its first word.
    reading->stopTimers();
    m_ctx.AutoPlaying = true;
    lessonLoadTimer->start();
    BuildLessonMenu();
}

// ---------------------------------------------------------------------------------------
// Balloon, mouse, closing

void MiniForm::Timer_HintTimer()
{
    Timer_Hint->stop();
    if (!isVisible())
        return;
    // The balloon is anchored at 5/7 of the panel's width and 1/3 of its height: 605 · 5/7 =
    // 432.14 gives 432, and 68/3 = 22.67 gives 23. It shows for 5000 ms, and not at all when the
    // strip is hidden.
    const QPoint anchor = MinisPanel->mapToGlobal(QPoint(
        roundHalfEven(MinisPanel->width() * 5 / 7.0), roundHalfEven(MinisPanel->height() / 3.0)));
    m_balloon->showAt(anchor, QStringLiteral("提示："), QStringLiteral("点击这里，有选择菜单！"),
        5000, BalloonTip::Corner::UpLeft);
}

bool MiniForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the four strip widgets are handled here; other objects go straight to Screen's filter.
    const bool strip = watched == MinisPanel || watched == LearnDisp_Label
        || watched == ChineseDisp_Label || watched == sPanel2;
    if (!strip)
        return Screen::eventFilter(watched, event);
    // The cast is used only in the mouse cases below.
    auto *me = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_balloon->hide();
        if (watched == sPanel2 && me->button() == Qt::LeftButton) {
            // The window manager moves the window when it can; otherwise we follow the mouse.
            QWindow *w = windowHandle();
            // m_dragging is set only when the system move is unavailable or refused. MouseMove
            // then follows the pointer until release.
            m_dragging = !(w && w->startSystemMove());
            // The pointer's offset from the frame's top-left is kept, so the window does not jump
            // under the pointer while it follows.
            m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        // Any other left or right press on the strip opens the menu and is consumed.
        if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton) {
            popupAt(me->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_dragging && (me->buttons() & Qt::LeftButton)) {
            move(me->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return Screen::eventFilter(watched, event);
}

void MiniForm::mousePressEvent(QMouseEvent *event)
{
    // Presses outside the filtered widgets also hide the balloon before normal handling.
    m_balloon->hide();
    Screen::mousePressEvent(event);
}

void MiniForm::closeScreen()
{
    m_balloon->hide();
    stopReading();
    Timer_Hint->stop();
    // Takes the lesson entry back out of the pop-up, so fillLessonMenu() puts it in again at the
    // next showing. The table is then emptied.
    const QList<QAction *> items = MiniForm_PopupMenu->actions();
    if (items.size() > kLessonMenuIndex && items[kLessonMenuIndex]->text() == kLessonMenuCaption)
        MiniForm_PopupMenu->removeAction(items[kLessonMenuIndex]);
    m_table->recreate(LessonLayout::WordMiniTemp);
}

void MiniForm::closeEvent(QCloseEvent *event)
{
    // The main window comes back before the strip goes, so that a window always shows.
    closeScreen();
    // The main window is told only when the strip is the current screen.
    if (m_ctx.mainWindow && m_ctx.CurrentScreen == this)
        m_ctx.mainWindow->miniWindowClosed();
    event->accept();
}
