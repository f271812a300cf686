/*
 * Runs a small frameless strip that stays above other windows, shows one word and its meaning from
 * a lesson table, and reads the lesson aloud over and over through an AutoReading helper. enter
 * reads the MiniWord settings, opens the book's database and starts a background build of the
 * lesson menu. It then starts a one-shot timer whose timeout calls reloadLesson, which fills the
 * table and starts the reading. The table's afterScroll signal drives showWord, so each row the
 * reading moves to appears on the strip. Clicking the strip opens a pop-up menu that changes
 * stored settings and holds the lesson menu, whose picks reload the lesson and restart the
 * reading; closing stops everything and hands back to the main window.
 */
#include "miniwordwindow.h"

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

const QString kSection = QStringLiteral("MiniWord");
const QString kLessonMenuCaption = QStringLiteral("选择课程");
// Position in the pop-up menu where the lesson entry is inserted: actions run autoPlay(0),
// stop(1), separator(2), separator(3), so the entry lands between the two separators and then sits
// at index 3 itself.
constexpr int kLessonMenuIndex = 3;
constexpr int kWidth = 605;
constexpr int kHeight = 68;

int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

MiniWordWindow::MiniWordWindow(AppContext &ctx, QWidget *parent)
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

    // A 1 ms single shot defers the load to the event loop, so enter, a menu click or startReading
    // returns before the table is filled.
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
    connect(lessonLoadTimer, &QTimer::timeout, this, &MiniWordWindow::reloadLesson);
    // The strip reads the lesson without end: after the last word comes the first.
    m_reading
        = new AutoReading(this, m_ctx, { kSection }, AutoReading::AtLastRow::StartAgain);
    // m_mute is read at each call, so ticking Mute in the menu takes effect at the next sound
    // without restarting the reading.
    m_reading->play
        = [this](int language) { return playCurrentSound(language, m_mute, m_ctx.SharedTempo); };
    m_reading->table = [this] { return m_table; };
    // The reading stops through stopReading, so AutoPlaying is cleared and a pending lesson load
    // is cancelled along with the reading timers.
    m_reading->stop = [this] { stopReading(); };
    m_lessonHintTimer = WordWidgets::oneShotTimer(
        this, "lessonHintTimer", 2000, &MiniWordWindow::showMenuBalloon);

    connect(m_table, &LessonTable::afterScroll, this, &MiniWordWindow::showWord);
    // The busy flag is cleared before any rebuild, or buildLessonMenu would only set m_menuAgain
    // again. lessonMenuBuilt is emitted only after the last queued build, so a waiter sees the
    // final menu. An error still fills whatever the tree holds before it is reported.
    connect(&m_menuWatcher, &QFutureWatcher<CourseTree>::finished, this, [this] {
        const CourseTree tree = m_menuWatcher.result();
        fillLessonMenu(tree);
        m_menuRunning = false;
        if (!tree.error.isEmpty())
            m_ctx.dialogs().error(this, tree.error);
        if (m_menuAgain) {
            m_menuAgain = false;
            buildLessonMenu();
            return;
        }
        emit lessonMenuBuilt();
    });
    // The labels stay empty until a lesson is loaded and a row is shown.
    clearLabels();
}

MiniWordWindow::~MiniWordWindow()
{
    // A build still running must not report to a window that is gone.
    m_menuWatcher.disconnect(this);
    m_menuWatcher.waitForFinished();
}

void MiniWordWindow::buildUi()
{
    // The panel covers the whole 605 by 68 window, so every click lands on the panel or one of its
    // children.
    setFixedSize(kWidth, kHeight);
    m_stripPanel = WordWidgets::named(new QFrame(this), "stripPanel");
    m_stripPanel->setGeometry(0, 0, kWidth, kHeight);
    m_stripPanel->setFrameShape(QFrame::Box);
    m_stripPanel->setAutoFillBackground(true);
    QPalette pal = m_stripPanel->palette();
    pal.setColor(QPalette::Window, QColor(246, 248, 250));
    m_stripPanel->setPalette(pal);

    m_dragHandle = WordWidgets::label(m_stripPanel, "dragHandle", QStringLiteral("+"));
    // The handle takes the left 13 px; the labels start at x 14 and are 605 - 14 - 6 = 585 px
    // wide.
    m_dragHandle->setGeometry(0, 0, 13, kHeight);
    m_dragHandle->setAlignment(Qt::AlignCenter);
    m_dragHandle->setFrameShape(QFrame::StyledPanel);
    m_dragHandle->setCursor(Qt::SizeAllCursor);
    m_dragHandle->setToolTip(QStringLiteral("按住拖动窗口"));

    const QColor colour(36, 44, 53);
    const auto display
        = [this, colour](const char *name, const QString &family, int px, int top, int height) {
              QLabel *l = WordWidgets::label(m_stripPanel, name);
              QFont f(family);
              f.setPixelSize(px);
              l->setFont(f);
              QPalette p = l->palette();
              p.setColor(QPalette::WindowText, colour);
              l->setPalette(p);
              l->setGeometry(14, top, kWidth - 14 - 6, height);
              return l;
          };
    // Word row spans y 5 to 37 and meaning row y 41 to 65, both inside the 68 px height.
    m_wordLabel = display("wordLabel", QStringLiteral("Tahoma"), 19, 5, 32);
    m_meaningLabel = display("meaningLabel", QStringLiteral("宋体"), 16, 41, 24);

    // The filter sits on the panel and each child, so a press anywhere on the strip reaches
    // eventFilter, which starts a drag or opens the menu.
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_stripPanel, m_dragHandle, m_wordLabel, m_meaningLabel })
        w->installEventFilter(this);
}

void MiniWordWindow::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("popupMenu"));
    m_lessonMenu = new QMenu(this);
    m_lessonMenu->setObjectName(QStringLiteral("lessonMenu"));
    // Lesson names go into tooltips by mark in fillLessonMenu, so a long name stays readable.
    m_lessonMenu->setToolTipsVisible(true);

    const auto item = [](QMenu *menu, const char *name, const QString &caption, bool tick = false) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(tick);
        return a;
    };
    QMenu *m = m_popupMenu;
    m_autoPlayItem = item(m, "autoPlayItem", QStringLiteral("自动播放"));
    m_stopItem = item(m, "stopItem", QStringLiteral("停止播放"));
    // The two separators frame the slot where fillLessonMenu inserts the lesson entry at
    // kLessonMenuIndex.
    m->addSeparator();
    m->addSeparator();
    m_randomOrderItem = item(m, "randomOrderItem", QStringLiteral("随机顺序"), true);
    m_speakChineseItem = item(m, "speakChineseItem", QStringLiteral("汉语发音"), true);
    m_muteItem = item(m, "muteItem", QStringLiteral("关闭发音"), true);
    QMenu *counts = m->addMenu(QStringLiteral("发音次数"));
    counts->setObjectName(QStringLiteral("repeatsMenu"));
    m_moreRepeatsItem = item(counts, "moreRepeatsItem", QStringLiteral("增加一次"));
    m_fewerRepeatsItem = item(counts, "fewerRepeatsItem", QStringLiteral("减少一次"));
    counts->addSeparator();
    // The numbers in these captions are placeholders; updatePopupMenu rewrites both from the
    // stored values each time the menu opens.
    m_repeatsItem = item(counts, "repeatsItem", QStringLiteral("发音次数[1]"));
    QMenu *pauses = m->addMenu(QStringLiteral("间隔时间"));
    pauses->setObjectName(QStringLiteral("pauseMenu"));
    m_longerPauseItem = item(pauses, "longerPauseItem", QStringLiteral("增加一秒"));
    m_shorterPauseItem = item(pauses, "shorterPauseItem", QStringLiteral("减少一秒"));
    pauses->addSeparator();
    m_pauseItem = item(pauses, "pauseItem", QStringLiteral("间隔时间[2]"));
    m->addSeparator();
    m_returnItem = item(m, "returnItem", QStringLiteral("返    回"));

    // The menu state is refreshed just before it shows, so it reflects changes made by the reading
    // or by other windows.
    connect(m, &QMenu::aboutToShow, this, &MiniWordWindow::updatePopupMenu);
    connect(m_autoPlayItem, &QAction::triggered, this, &MiniWordWindow::startReading);
    // A sound already playing plays to its end; nothing follows it.
    connect(m_stopItem, &QAction::triggered, this, &MiniWordWindow::stopReading);
    connect(m_randomOrderItem, &QAction::triggered, this, &MiniWordWindow::randomOrderClicked);
    connect(m_speakChineseItem, &QAction::triggered, this, [this](bool on) {
        m_speakChinese = on;
        m_ctx.settings().WriteBool(kSection, QStringLiteral("SpeakChinese"), on);
    });
    // Muting is for this showing only: the stored value comes back at the next reading.
    connect(m_muteItem, &QAction::triggered, this, [this](bool on) { m_mute = on; });
    // ZvSpeakCiShu and JGTime are setting keys; changeCount writes them to the ini file only and
    // never touches the reading directly.
    connect(m_moreRepeatsItem, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("ZvSpeakCiShu"), 1); });
    connect(m_fewerRepeatsItem, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("ZvSpeakCiShu"), -1); });
    connect(m_longerPauseItem, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("JGTime"), 1); });
    connect(m_shorterPauseItem, &QAction::triggered, this,
        [this] { changeCount(QStringLiteral("JGTime"), -1); });
    // Closing goes through closeEvent, which stops reading and brings the main window back.
    connect(m_returnItem, &QAction::triggered, this, &QWidget::close);
}

// ---------------------------------------------------------------------------------------
// Showing and loading

void MiniWordWindow::readSettings()
{
    IniFile &ini = m_ctx.settings();
    m_bookName = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    m_unitName = ini.ReadString(kSection, QStringLiteral("UnitName"), LessonDefaults::kWordUnit);
    m_lessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    // The counts are reset with every settings read, so a restart begins with fresh counters.
    m_reading->resetCounts();
    m_intervalSeconds = m_reading->storedInterval();
    m_speakChinese = ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true);
    m_randomOrder = ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    m_mute = ini.ReadBool(kSection, QStringLiteral("Mute"), false);
}

void MiniWordWindow::enter()
{
    m_ctx.ActivityKind = ActivityKinds::MiniWord;
    readSettings();
    // A non-empty message is only shown as a prompt; the showing goes on and reloadLesson reports
    // a failed load.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), m_bookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    // The menu build runs on a worker while the lesson loads on the UI thread.
    buildLessonMenu();
    QFont word(QStringLiteral("Tahoma"));
    word.setPixelSize(19);
    m_wordLabel->setFont(word);
    QFont meaning(QStringLiteral("宋体"));
    meaning.setPixelSize(16);
    m_meaningLabel->setFont(meaning);
    // AutoPlaying must be set before the load timer fires, because reloadLesson starts the reading
    // only when it is true.
    m_ctx.AutoPlaying = true;
    lessonLoadTimer->start();
    // The balloon hint appears only while remainingHints is positive; nothing here lowers it.
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

void MiniWordWindow::reloadLesson()
{
    // reloadLesson is public and may be called directly, so a pending timed load is cancelled to
    // avoid loading twice.
    lessonLoadTimer->stop();
    // While the table fills it may scroll and emit afterScroll; fillingControls makes showWord
    // ignore those until the first row is shown below.
    fillingControls = true;
    const LessonLoadResult r = loadBookLesson(m_ctx.store(), m_bookName, m_lessonName,
        LessonLayout::WordMiniTemp, *m_table, m_randomOrder);
    // On failure the table is recreated empty; the error dialog is skipped when the book simply is
    // not open.
    if (!r.ok) {
        m_table->recreate(LessonLayout::WordMiniTemp);
        if (!r.bookNotOpen)
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(m_lessonName, r.error));
    }
    m_table->First();
    // Rows without a recording are spoken ahead, so that the reading finds them ready.
    if (m_ctx.playback)
        m_ctx.playback->prefetchSpeech(*m_table);
    fillingControls = false;
    showWord();
    if (m_ctx.AutoPlaying) {
        // A 1 ms interval makes the first word sound as soon as the event loop runs.
        m_reading->russianSpeakTimer->setInterval(1);
        m_reading->russianSpeakTimer->start();
    }
}

void MiniWordWindow::clearLabels()
{
    for (QLabel *label : { m_wordLabel, m_meaningLabel }) {
        label->clear();
        label->setToolTip({});
    }
}

void MiniWordWindow::showWord()
{
    if (fillingControls)
        return;
    // An empty table, such as after a failed load, leaves both labels blank.
    if (m_table->RecordCount() == 0) {
        clearLabels();
        return;
    }
    // A null part-of-speech value shows the meaning alone; otherwise it is bracketed before it, so
    // "n" and "book" show as "[n] book".
    const QVariant partOfSpeech = m_table->FieldByName(u"CiXing");
    const QString meaning = m_table->FieldByName(u"CiYi").toString();
    showFitting(m_wordLabel, m_ctx.stressMarks().apply(m_table->FieldByName(u"DanCi").toString()));
    showFitting(m_meaningLabel,
        partOfSpeech.isNull() ? meaning
                              : u'[' + partOfSpeech.toString() + QStringLiteral("] ") + meaning);
}

void MiniWordWindow::showFitting(QLabel *label, const QString &text)
{
    // The strip has a fixed width: a long meaning ends in "…" rather than being cut off
    // mid-character, and the whole text is a hover away.
    const QString shown
        = label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    // The tooltip is cleared when the text fits, so a previous word's full text does not linger.
    label->setToolTip(shown == text ? QString() : text);
}

// ---------------------------------------------------------------------------------------
// Reading

bool MiniWordWindow::playCurrentSound(int language, bool mute, int tempo)
{
    // Without a playback service no sound is played and false is returned.
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(*m_table, language, mute, tempo);
}

bool MiniWordWindow::fillPlaybackEnd(PlaybackEndState &state)
{
    // The reading decides how playback ends; the strip always reports that it took part.
    m_reading->fill(state);
    return true;
}

void MiniWordWindow::applyPlaybackEnd(const PlaybackEndDecision &d)
{
    m_reading->apply(d);
}

void MiniWordWindow::stopReading()
{
    m_ctx.AutoPlaying = false;
    // The load timer is stopped too, or a pending reloadLesson would start the reading again.
    lessonLoadTimer->stop();
    m_reading->stopTimers();
}

// ---------------------------------------------------------------------------------------
// Pop-up menu

void MiniWordWindow::updatePopupMenu()
{
    const bool reading = m_ctx.AutoPlaying;
    m_autoPlayItem->setEnabled(!reading);
    m_stopItem->setEnabled(reading);
    m_randomOrderItem->setChecked(m_randomOrder);
    m_speakChineseItem->setChecked(m_speakChinese);
    m_muteItem->setChecked(m_mute);
    // The defaults the reading itself uses, so that the menu shows the pause it waits.
    const int seconds = m_reading->storedInterval();
    const int count = m_reading->storedZvCount();
    m_repeatsItem->setText(QStringLiteral("发音次数[") + QString::number(count) + u']');
    m_pauseItem->setText(QStringLiteral("间隔时间[") + QString::number(seconds) + u']');
    // Decreasing is offered only from 2 upward, the same bound changeCount keeps, so neither value
    // drops below 1: at count 1 the item is greyed.
    m_fewerRepeatsItem->setEnabled(count >= 2);
    m_shorterPauseItem->setEnabled(seconds >= 2);
}

void MiniWordWindow::changeCount(const QString &key, int delta)
{
    IniFile &ini = m_ctx.settings();
    // Any key other than JGTime is treated as the repeat count.
    const int stored = key == QLatin1String("JGTime") ? m_reading->storedInterval()
                                                      : m_reading->storedZvCount();
    // With stored 2 and delta -1 the new value is 1; with stored 1 nothing is written. Increases
    // have no upper bound.
    if (delta < 0 && stored < 2)
        return;
    ini.WriteInteger(kSection, key, stored + delta);
}

void MiniWordWindow::startReading()
{
    // Rereading the settings also restores the stored Mute value and resets the counts; the lesson
    // then loads anew from its first word.
    readSettings();
    clearLabels();
    m_ctx.AutoPlaying = true;
    lessonLoadTimer->start();
}

void MiniWordWindow::randomOrderClicked()
{
    // The action has already toggled its tick when triggered fires, so the checked state is the
    // new choice.
    const bool random = m_randomOrderItem->isChecked();
    // Order takes effect only when loadBookLesson fills the table, so the reading stops here and
    // waits for Auto play to reload the lesson.
    stopReading();
    m_randomOrder = random;
    m_ctx.settings().WriteBool(kSection, QStringLiteral("RandomOrder"), random);
    readSettings();
    clearLabels();
}

void MiniWordWindow::popupAt(const QPoint &globalPos)
{
    // The balloon is hidden so it does not cover the opening menu.
    m_balloon->hide();
    m_popupMenu->popup(globalPos);
}

// ---------------------------------------------------------------------------------------
// Lesson menu

void MiniWordWindow::buildLessonMenu()
{
    // Requests during a build are folded into one: any number of them leads to a single extra
    // build when the current one finishes.
    if (m_menuRunning) {
        m_menuAgain = true;
        return;
    }
    m_menuRunning = true;
    // The menu waits until it is whole again.
    m_lessonMenu->setEnabled(false);
    // File names and the password are gathered on the UI thread; the worker gets only copies and
    // the shared reader.
    const QString menuFile = m_ctx.store().database(DbName::kMenuData).fileName();
    const QString userFile = m_ctx.store().database(DbName::kUserData).fileName();
    const QByteArray password = RuntimeKeys::databasePassword();
    // The reader keeps its connections for the strip's life: a rebuild after each lesson
    // choice costs no key derivation.
    m_menuWatcher.setFuture(QtConcurrent::run([reader = m_reader, menuFile, userFile, password] {
        return reader->read(CourseKind::Word, menuFile, userFile, password);
    }));
}

void MiniWordWindow::fillLessonMenu(const CourseTree &tree)
{
    QMenu *top = m_lessonMenu;
    // clear removes actions but not the submenu objects parented to this menu, so they are deleted
    // separately.
    for (QMenu *sub : top->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    top->clear();
    // The level in GroupIndex, the index and the name are read back by lessonMenuItemClicked; the
    // tick marks the currently selected book, unit or lesson by name.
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
        // Captions are numbered from 1 while the stored index stays zero-based.
        QMenu *bookMenu = top->addMenu(courseMenuCaption(b + 1, book.name));
        bookMenu->setToolTipsVisible(true);
        mark(bookMenu->menuAction(), 1, b, book.name, book.name == m_bookName);
        // Opening a book or unit submenu records it as picked, because hovering opens a submenu
        // without triggering its action.
        connect(bookMenu, &QMenu::aboutToShow, this,
            [this, a = bookMenu->menuAction()] { lessonMenuItemClicked(a); });
        for (int u = 0; u < book.units.size(); ++u) {
            const CourseUnit &unit = book.units[u];
            QMenu *unitMenu = bookMenu->addMenu(courseMenuCaption(u + 1, unit.name));
            unitMenu->setToolTipsVisible(true);
            mark(unitMenu->menuAction(), 2, u, unit.name, unit.name == m_unitName);
            connect(unitMenu, &QMenu::aboutToShow, this,
                [this, a = unitMenu->menuAction()] { lessonMenuItemClicked(a); });
            for (int l = 0; l < unit.lessons.size(); ++l) {
                QAction *a = unitMenu->addAction(courseMenuCaption(l + 1, unit.lessons[l]));
                mark(a, 3, l, unit.lessons[l], unit.lessons[l] == m_lessonName);
                connect(a, &QAction::triggered, this, [this, a] { lessonMenuItemClicked(a); });
            }
        }
    }

    QList<QAction *> items = m_popupMenu->actions();
    // On a rebuild the old entry sits at index 3 and is removed first. On the first build index 3
    // is the second separator, so the entry goes before it: [autoPlay, stop, separator, entry,
    // separator, ...].
    if (items.size() > kLessonMenuIndex && items[kLessonMenuIndex]->text() == kLessonMenuCaption) {
        m_popupMenu->removeAction(items[kLessonMenuIndex]);
        items = m_popupMenu->actions();
    }
    if (items.size() > kLessonMenuIndex && items[kLessonMenuIndex]->text() != kLessonMenuCaption) {
        QAction *entry = m_lessonMenu->menuAction();
        entry->setText(kLessonMenuCaption);
        entry->setObjectName(QStringLiteral("selectLessonItem"));
        m_popupMenu->insertAction(items[kLessonMenuIndex], entry);
    }
    // Enabling again lets the menu open only after it has been rebuilt.
    m_lessonMenu->setEnabled(true);
}

void MiniWordWindow::lessonMenuItemClicked(QAction *item)
{
    const int level = item->property("GroupIndex").toInt();
    const int index = item->property("index").toInt();
    const QString name = item->property("name").toString();
    // Book and unit levels only record the pick and clear the levels below; only a lesson (level
    // 3) commits the choice.
    switch (level) {
    case 1:
        m_pickedBookIdx = index;
        m_pickedBookName = name;
        m_pickedUnitName.clear();
        m_pickedLessonName.clear();
        return;
    case 2:
        m_pickedUnitIdx = index;
        m_pickedUnitName = name;
        m_pickedLessonName.clear();
        return;
    case 3:
        m_pickedLessonIdx = index;
        m_pickedLessonName = name;
        break;
    default:
        return;
    }
    // A lesson with an empty name resets all picks and changes nothing.
    if (m_pickedLessonName.isEmpty()) {
        m_pickedBookName.clear();
        m_pickedUnitName.clear();
        m_pickedLessonName.clear();
        return;
    }
    // Book and unit come from the submenus opened on the way to this lesson.
    m_bookName = m_pickedBookName;
    m_unitName = m_pickedUnitName;
    m_lessonName = m_pickedLessonName;
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), m_bookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    IniFile &ini = m_ctx.settings();
    // Both indexes and names are stored; readSettings reads back only the names.
    ini.WriteInteger(kSection, QStringLiteral("BookIdx"), m_pickedBookIdx);
    ini.WriteString(kSection, QStringLiteral("BookName"), m_bookName);
    ini.WriteInteger(kSection, QStringLiteral("UnitIdx"), m_pickedUnitIdx);
    ini.WriteString(kSection, QStringLiteral("UnitName"), m_unitName);
    ini.WriteInteger(kSection, QStringLiteral("LessonIdx"), m_pickedLessonIdx);
    ini.WriteString(kSection, QStringLiteral("LessonName"), m_lessonName);
    // The chosen lesson is read at once, from its first word.
    m_reading->stopTimers();
    m_ctx.AutoPlaying = true;
    lessonLoadTimer->start();
    // The menu is rebuilt so its ticks follow the new choice.
    buildLessonMenu();
}

// ---------------------------------------------------------------------------------------
// Balloon, mouse, closing

void MiniWordWindow::showMenuBalloon()
{
    m_lessonHintTimer->stop();
    // A hint timer that fires while the strip is hidden shows nothing.
    if (!isVisible())
        return;
    // Anchor at 5/7 of the width and 1/3 of the height: 605 * 5 / 7 = 432.14 gives 432, and 68 / 3
    // = 22.67 gives 23. The balloon stays 5000 ms.
    const QPoint anchor
        = m_stripPanel->mapToGlobal(QPoint(roundHalfEven(m_stripPanel->width() * 5 / 7.0),
            roundHalfEven(m_stripPanel->height() / 3.0)));
    m_balloon->showAt(anchor, QStringLiteral("提示："), QStringLiteral("点击这里，有选择菜单！"),
        5000, BalloonTip::Corner::UpLeft);
}

bool MiniWordWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool strip = watched == m_stripPanel || watched == m_wordLabel
        || watched == m_meaningLabel || watched == m_dragHandle;
    if (!strip)
        return Screen::eventFilter(watched, event);
    // The cast result is used only under the three mouse event types below.
    auto *me = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_balloon->hide();
        if (watched == m_dragHandle && me->button() == Qt::LeftButton) {
            // The window manager moves the window when it can; otherwise we follow the mouse.
            QWindow *w = windowHandle();
            // startSystemMove returning true leaves the move to the window manager; otherwise
            // m_dragging makes MouseMove move the window.
            m_dragging = !(w && w->startSystemMove());
            // The offset keeps the grab point under the cursor: a press at global (700, 320) on a
            // window at (690, 300) stores (10, 20).
            m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        // Left or right presses open the menu; other buttons pass on unhandled.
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
        // Any release ends a manual drag, wherever it happens.
        m_dragging = false;
        break;
    default:
        break;
    }
    return Screen::eventFilter(watched, event);
}

void MiniWordWindow::mousePressEvent(QMouseEvent *event)
{
    // A press on the window itself hides the balloon, as presses on the strip do.
    m_balloon->hide();
    Screen::mousePressEvent(event);
}

void MiniWordWindow::closeScreen()
{
    m_balloon->hide();
    stopReading();
    m_lessonHintTimer->stop();
    // The lesson entry is removed from the pop-up; the next menu build inserts it again.
    const QList<QAction *> items = m_popupMenu->actions();
    if (items.size() > kLessonMenuIndex && items[kLessonMenuIndex]->text() == kLessonMenuCaption)
        m_popupMenu->removeAction(items[kLessonMenuIndex]);
    // The table is emptied so the next showing starts from a fresh load.
    m_table->recreate(LessonLayout::WordMiniTemp);
}

void MiniWordWindow::closeEvent(QCloseEvent *event)
{
    // The main window comes back before the strip goes, so that a window always shows.
    closeScreen();
    // The main window is told only when this strip is the current screen.
    if (m_ctx.mainWindow && m_ctx.CurrentScreen == this)
        m_ctx.mainWindow->miniWindowClosed();
    event->accept();
}
