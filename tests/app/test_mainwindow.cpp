/*
 * Drives MainWindow through an AppContext whose dialogs are scripted, from first start through
 * navigation, screens, clock, exit, feedback, layout and settings that cannot be written.
 * initTestCase builds one program folder for the whole run. init deletes its Config.ini and makes
 * a fresh context, start() builds and shows the window on that context, and cleanup answers Yes to
 * the exit question, closes the window and drops the window before the context. The settings
 * written before start() are what the window reads, so each test writes its keys first and then
 * calls start(). The Chinese-texts test installs translations that stay for the rest of the run,
 * so it is declared last.
 */
#include "aboutwindow.h"
#include "appcontext.h"
#include "clocklabel.h"
#include "appsetup.h"
#include "balloontip.h"
#include "helpwindow.h"
#include "mainwindow.h"
#include "productinfo.h"
#include "programfolder.h"
#include "widgetlookup.h"
#include "screen.h"
#include "skin.h"
#include "soundplayer.h"
#include "wavfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QWindow>

#include <memory>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Builds the program folder once; if it fails, the folder's output is shown with the failure.
    void initTestCase();
    void init();
    void cleanup();
    void firstStartWritesFirstRunAndShowsHelpOnce();
    void unknownSkinColourLeavesSkinUntinted();
    void oddSettingsStartNormally();
    void firstPageButtonsOpenTheirScreens_data();
    void firstPageButtonsOpenTheirScreens();
    void grammarReaderIsOnTheBar();
    void sameScreenTwiceIsANewInstance();
    void settingsGroupReturnsToFirstPage();
    void firstPageHintOncePerRun();
    void f12ReturnsToFirstPage();
    void placementOfFixedSizeScreens();
    void clockCounts();
    void clockCatchesUpAfterAStall();
    void exitQuestion();
    void feedbackMail();
    void feedbackWithoutMailProgram();
    void upgradeNamesVersionAndSource();
    void firstPageFitsWorkArea_data();
    void firstPageFitsWorkArea();
    void aboutBoxClosesItself();
    void unsavableSettingsAreReportedOnce();
    void soundThatCannotPlayIsNoted();
    // Last: it installs Qt's Chinese texts for the rest of the run.
    void titlesAsSetAndStandardTextsInChinese();

private:
    // Folder shared by every test; init deletes the Config.ini inside it before each test.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Recreated for each test; the window holds a reference to it, so it must outlive m_main.
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<MainWindow> m_main;
    // Creates the window at 1010x700 and waits until it is exposed, so visibility checks are
    // meaningful.
    void start();
};

void TestMainWindow::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
}

void TestMainWindow::init()
{
    // Without the file every test starts as a first run unless it writes keys itself.
    QFile::remove(m_folder->file(QStringLiteral("Config.ini")));
    m_ctx = std::make_unique<AppContext>();
    // Scripted dialogs take answers queued with pushAnswer and record what they show in shown(),
    // so no test waits for a click.
    m_ctx->dialogs().setScripted(true);
    // Both hint counters start at zero; the hint tests write their own values before start().
    m_ctx->settings().WriteInteger("SystemSet", "Hint_TS", 0);
    m_ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 0);
}

void TestMainWindow::cleanup()
{
    if (m_main) {
        // Closing asks the exit question, so the Yes is queued first or the close would be
        // refused.
        m_ctx->dialogs().pushAnswer(QMessageBox::Yes);
        m_main->close();
    }
    // The window goes before the context it refers to.
    m_main.reset();
    m_ctx.reset();
}

void TestMainWindow::start()
{
    m_main = std::make_unique<MainWindow>(*m_ctx, nullptr);
    m_main->resize(1010, 700);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestMainWindow::firstStartWritesFirstRunAndShowsHelpOnce()
{
    start();
    QVERIFY(m_main->helpWindow()->isVisible());
    QCOMPARE(m_main->windowTitle(), QStringLiteral("竹溪俄语 v4.0"));
    // A default of 5 tells a missing key apart from the 0 the first start must write.
    QCOMPARE(m_ctx->settings().ReadInteger("SystemSet", "FirstRun", 5), 0);
    QVERIFY(m_main->firstPage()->isVisible());
    // Closes and drops this start but keeps Config.ini, since init is not run again.
    cleanup();

    // The next start keeps the settings file.
    m_ctx = std::make_unique<AppContext>();
    // A new context reads the same Config.ini, now with FirstRun 0, so the help window stays
    // hidden.
    m_ctx->dialogs().setScripted(true);
    start();
    QVERIFY(!m_main->helpWindow()->isVisible());
}

void TestMainWindow::unknownSkinColourLeavesSkinUntinted()
{
    m_ctx->settings().WriteInteger("SystemSet", "SkinColor", 2);
    start();
    const QColor tinted = QApplication::palette().color(QPalette::Window);
    // 7 is no known tint: the palette keeps the colours of tint 2 and the stored value stays 2.
    m_main->applySkin(7, true);
    QCOMPARE(QApplication::palette().color(QPalette::Window), tinted);
    QCOMPARE(m_ctx->settings().ReadInteger("SystemSet", "SkinColor", -1), 2);
    // Started with such a value, the program still has its own look, untinted.
    cleanup();
    // init deletes Config.ini again; the stock Windows style is set so the check below shows that
    // start() switches to fusion itself.
    init();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    m_ctx->settings().WriteInteger("SystemSet", "SkinColor", 7);
    start();
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    // Our own skin, not Fusion's stock palette: tint 0's colours at their lightness, no hue.
    const QPalette untinted = QApplication::palette();
    const QPalette tintZero = Skin::palette(Skin::Tint { 0, 0 });
    // The window colour must differ from Fusion's standard palette, so the program's own skin is
    // in use.
    QVERIFY(untinted.color(QPalette::Window) != QApplication::style()->standardPalette().color(QPalette::Window));
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Button, QPalette::Base,
                                      QPalette::Highlight, QPalette::Dark }) {
        // Zero saturation with tint 0's lightness, role by role, is tint 0's skin with its hue
        // removed.
        QCOMPARE(untinted.color(role).hslSaturation(), 0);
        QCOMPARE(untinted.color(role).lightness(), tintZero.color(role).lightness());
    }
    // A real button writes its value and changes the colours.
    m_main->findChild<QToolButton *>("skinButton0")->click();
    QCOMPARE(m_ctx->settings().ReadInteger("SystemSet", "SkinColor", -1), 0);
    QVERIFY(QApplication::palette().color(QPalette::Window) != tinted);
}

void TestMainWindow::oddSettingsStartNormally()
{
    // A negative skin, an out-of-range form state, a count that is not a number and a first-page
    // count of 2 together.
    m_ctx->settings().WriteInteger("SystemSet", "SkinColor", -3);
    m_ctx->settings().WriteInteger("SystemSet", "MyFormState", 7);
    m_ctx->settings().WriteString("SystemSet", "Hint_TS", "abc");
    m_ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 2);
    start();
    // An unreadable count is taken as missing: a newcomer's hints.
    QCOMPARE(m_ctx->remainingHints, 3);
    QVERIFY(m_main->isVisible());
    // Starting uses up one first-page hint: 2 becomes 1.
    QCOMPARE(m_ctx->settings().ReadInteger("SystemSet", "FirstPageTS", -1), 1);
}

void TestMainWindow::firstPageButtonsOpenTheirScreens_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("group");
    // group is the navigation bar page, barButton the button's index in that page, activityKind
    // the value ActivityKind must take.
    QTest::addColumn<int>("barButton");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("activityKind");
    QTest::newRow("单词复习") << "wordReviewButton" << 1 << 2 << "WordReviewScreen" << 5;
    QTest::newRow("单词初记") << "wordStudyButton" << 1 << 1 << "WordStudyScreen" << 4;
    QTest::newRow("朗读句子") << "sentenceReadingButton" << 1 << 4 << "SentenceReadingScreen" << 7;
    QTest::newRow("语音复读") << "listenRepeatButton" << 2 << 1 << "ListenRepeatScreen" << 8;
}

void TestMainWindow::firstPageButtonsOpenTheirScreens()
{
    QFETCH(QString, button);
    QFETCH(int, group);
    QFETCH(int, barButton);
    QFETCH(QString, screen);
    QFETCH(int, activityKind);
    start();
    m_main->findChild<QToolButton *>(button)->click();
    QCOMPARE(m_main->navigationBar()->currentIndex(), group);
    QVERIFY(!m_ctx->CurrentScreen); // the screen opens 100 ms later
    // Polls until the delayed open has happened.
    QTRY_VERIFY(m_ctx->CurrentScreen);
    QCOMPARE(m_ctx->CurrentScreen->objectName(), screen);
    QCOMPARE(m_ctx->ActivityKind, activityKind);
    QVERIFY(m_main->barButton(group, barButton)->isChecked());
    QVERIFY(!m_main->firstPage()->isVisible());
    // Looking into another group and back leaves the open screen's button pressed.
    m_main->navigationBar()->setCurrentIndex(group == 1 ? 3 : 1);
    m_main->navigationBar()->setCurrentIndex(group);
    QTest::qWait(150);
    QCOMPARE(m_ctx->CurrentScreen->objectName(), screen);
    QVERIFY(m_main->barButton(group, barButton)->isChecked());
}

void TestMainWindow::grammarReaderIsOnTheBar()
{
    // The course ships a grammar book; its reader is the fourth button of "俄语发音".
    start();
    m_main->navigationBar()->setCurrentIndex(0);
    QToolButton *grammar = m_main->barButton(0, 4);
    QVERIFY(grammar);
    QCOMPARE(grammar->text(), QStringLiteral("语法学习"));
    QVERIFY(grammar->isVisible());
    grammar->click();
    QTRY_VERIFY(m_ctx->CurrentScreen);
    QCOMPARE(m_ctx->CurrentScreen->objectName(), QStringLiteral("GrammarScreen"));
    QCOMPARE(m_ctx->ActivityKind, int(ActivityKinds::Grammar));
}

void TestMainWindow::sameScreenTwiceIsANewInstance()
{
    start();
    // Opening kind 4 twice must build a new screen rather than reuse the old one.
    m_main->openScreen(4);
    QPointer<Screen> first = m_ctx->CurrentScreen;
    m_main->openScreen(4);
    QVERIFY(m_ctx->CurrentScreen != first);
    QCOMPARE(m_ctx->CurrentScreen->objectName(), QStringLiteral("WordStudyScreen"));
    // The first screen is gone only once the event loop has run, hence the polling.
    QTRY_VERIFY(first.isNull());
}

void TestMainWindow::settingsGroupReturnsToFirstPage()
{
    start();
    m_main->openScreen(7);
    // Page 4 is the settings group: going there closes the screen, shows the first page and resets
    // ActivityKind to 0.
    m_main->navigationBar()->setCurrentIndex(4);
    QVERIFY(!m_ctx->CurrentScreen);
    QVERIFY(m_main->firstPage()->isVisible());
    QCOMPARE(m_ctx->ActivityKind, 0);
}

void TestMainWindow::firstPageHintOncePerRun()
{
    // FirstRun false keeps the help window away; FirstPageTS 2 is lowered to 1 by start.
    m_ctx->settings().WriteBool("SystemSet", "FirstRun", false);
    m_ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 2);
    start();
    QCOMPARE(m_ctx->settings().ReadInteger("SystemSet", "FirstPageTS", -1), 1);
    BalloonTip *hint = m_main->firstPageBalloon();
    // The hint waits on the first page and appears only once a screen is open.
    QVERIFY(!hint->isVisible());
    m_main->openScreen(4);
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->title(), QStringLiteral("提示："));
    QCOMPARE(hint->text(), QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"));
    // The button sits at the bottom of the window: the balloon turns to lie above it, whole
    // on the screen, its tail at the button's middle.
    const QRect area = m_main->screen()->availableGeometry();
    QVERIFY2(area.contains(hint->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(hint->x()).arg(hint->y())
                                                              .arg(hint->width()).arg(hint->height())));
    QWidget *button = m_main->findChild<QWidget *>("firstPageButton");
    // Middle of the button in global coordinates, matching the balloon, which is a window of its
    // own.
    const int middle = button->mapToGlobal(QPoint(button->width() / 2, 0)).x();
    QVERIFY(hint->geometry().left() < middle && middle < hint->geometry().right());
    // The screens' lesson balloon is a window of its own.
    QVERIFY(m_main->balloon() != hint);
    // Hidden and another screen opened: after 1.3 s it has not come back, since it is shown once
    // per run.
    hint->hide();
    m_main->openScreen(5);
    QTest::qWait(1300);
    QVERIFY(!hint->isVisible());
}

void TestMainWindow::f12ReturnsToFirstPage()
{
    start();
    m_main->activateWindow();
    m_main->openScreen(7);
    QVERIFY(m_ctx->CurrentScreen);
    // F12 is sent to the open screen itself, not to the main window.
    QTest::keyClick(m_ctx->CurrentScreen, Qt::Key_F12);
    QTRY_VERIFY(!m_ctx->CurrentScreen);
    QCOMPARE(m_ctx->ActivityKind, 0);
    QVERIFY(m_main->firstPage()->isVisible());
}

void TestMainWindow::placementOfFixedSizeScreens()
{
    start();
    // The alphabet and symbol screens grow with the window like every other screen.
    m_main->workArea()->setFixedSize(1000, 700);
    m_main->openScreen(2);
    QCOMPARE(m_ctx->CurrentScreen->geometry(), QRect(5, 5, 990, 690));
    m_main->openScreen(3);
    QCOMPARE(m_ctx->CurrentScreen->geometry(), QRect(5, 5, 990, 690));
    // The open screen follows the work area: 800x600 gives 790x590.
    m_main->workArea()->setFixedSize(800, 600);
    QCOMPARE(m_ctx->CurrentScreen->geometry(), QRect(5, 5, 790, 590));
    m_main->openScreen(4);
    QCOMPARE(m_ctx->CurrentScreen->geometry(), QRect(5, 5, 790, 590));
}

void TestMainWindow::clockCounts()
{
    start();
    // The clock reads zero until a screen opens; 2.1 s later it must show two seconds.
    QCOMPARE(m_main->clockText(), QStringLiteral("时间［00:00:00］"));
    m_main->openScreen(4);
    QTest::qWait(2100);
    QCOMPARE(m_main->clockText(), QStringLiteral("时间［00:00:02］"));
    // The label follows clockText() only on a tick, so it is polled.
    QTRY_COMPARE(
        m_main->findChild<ClockLabel *>("clockLabel")->text(), QStringLiteral("时间［00:00:02］"));
}

void TestMainWindow::clockCatchesUpAfterAStall()
{
    // The clock ticks once a second; a tick that comes late (a busy UI thread, a suspended
    // machine) must show the time that has passed, not one second more than it showed.
    start();
    auto *label = m_main->findChild<ClockLabel *>("clockLabel");
    auto *timer = m_main->findChild<QTimer *>("clockTimer");
    QVERIFY(label && timer);
    // Waits for the first tick, so the timer is known to be running before the stall.
    QTRY_VERIFY(label->text() != QStringLiteral("时间［00:00:00］"));
    QThread::msleep(2600); // no tick can run meanwhile
    // At least one second before the sleep plus 2.6 s of sleep: the caught-up label must show
    // three seconds or more.
    QTRY_COMPARE(label->text(), m_main->clockText());
    // Comparing strings works here because both share the same prefix and two-digit fields.
    QVERIFY(label->text() >= QStringLiteral("时间［00:00:03］"));
    QVERIFY(timer->isActive());
}

void TestMainWindow::exitQuestion()
{
    start();
    m_main->openScreen(4);
    QPointer<Screen> screen = m_ctx->CurrentScreen;
    // A No answer refuses the close and leaves the screen and its activity untouched.
    m_ctx->dialogs().pushAnswer(QMessageBox::No);
    QVERIFY(!m_main->close());
    QCOMPARE(m_ctx->dialogs().shown().last().text, QStringLiteral("确认要退出『竹溪俄语』吗？"));
    QCOMPARE(m_ctx->dialogs().shown().last().caption, QStringLiteral("提示"));
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_ctx->CurrentScreen, screen);
    QCOMPARE(m_ctx->ActivityKind, 4);
    m_ctx->dialogs().pushAnswer(QMessageBox::Yes);
    // With Yes the window closes and the open screen goes with it.
    QVERIFY(m_main->close());
    QVERIFY(!m_ctx->CurrentScreen);
    // Reset here so cleanup does not try to close it a second time.
    m_main.reset();
}

void TestMainWindow::feedbackMail()
{
    start();
    m_main->navigationBar()->setCurrentIndex(5);
    // Page 5, button 4 is the feedback mail; openedUrls() records the link instead of opening it.
    m_main->barButton(5, 4)->click();
    QCOMPARE(m_ctx->dialogs().openedUrls().size(), 1);
    const QString link = m_ctx->dialogs().openedUrls().constFirst().toString(QUrl::FullyEncoded);
    QVERIFY2(link.startsWith(QStringLiteral("mailto:")), qPrintable(link));
    // Decoded so the subject and body can be compared as text.
    const QString decoded = QUrl::fromPercentEncoding(link.toUtf8());
    QVERIFY(decoded.contains(QStringLiteral("subject=《竹溪俄语》用户反馈信息")));
    // The body carries today's date in this format and the build string from ProductInfo.
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    QVERIFY2(decoded.contains(QStringLiteral("body=松岭软件，您好！\r\n\r\n     日    期：") + date
                              + QStringLiteral("\r\n     软件名称：竹溪俄语 ") + ProductInfo::kBuild
                              + QStringLiteral("\r\n     反馈问题：\r\n")),
             qPrintable(decoded));
    // The raw link must carry its line breaks percent-encoded.
    QVERIFY(link.contains(QStringLiteral("%0D%0A")));
}

void TestMainWindow::feedbackWithoutMailProgram()
{
    start();
    // Opening a link now fails, so a message is shown instead.
    m_ctx->dialogs().setUrlsOpen(false);
    m_main->navigationBar()->setCurrentIndex(5);
    m_main->barButton(5, 4)->click();
    const auto &shown = m_ctx->dialogs().shown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().caption, QStringLiteral("提示"));
    QVERIFY2(shown.last().text.contains(QStringLiteral("没有设置发送邮件的程序")), qPrintable(shown.last().text));
    QVERIFY2(shown.last().text.contains(QStringLiteral("feedback@zhuxi-eyu.example.org")), qPrintable(shown.last().text));
    // The address in that message is plain text, with no percent-encoding.
    QVERIFY(!shown.last().text.contains(QStringLiteral("%")));
}

void TestMainWindow::upgradeNamesVersionAndSource()
{
    start();
    m_main->navigationBar()->setCurrentIndex(4);
    QToolButton *upgrade = m_main->barButton(4, 2);
    QCOMPARE(upgrade->text(), QStringLiteral("软件升级"));
    // Clears earlier messages, so exactly the upgrade's own message is counted.
    m_ctx->dialogs().clearShown();
    upgrade->click();
    QCOMPARE(m_ctx->dialogs().shown().size(), 1);
    const QString text = m_ctx->dialogs().shown().constFirst().text;
    QVERIFY2(text.contains(ProductInfo::kBuild), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("https://zhuxi-eyu.example.org/")), qPrintable(text));
}

void TestMainWindow::firstPageFitsWorkArea_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("buttonSize");
    QTest::newRow("roomy") << QSize(1000, 700) << 140;
    QTest::newRow("1366x768 less a panel") << QSize(1170, 560) << 140;
    // A buttonSize of 0 means the buttons must shrink: square, between 56 and 139 px.
    QTest::newRow("1366x768 at 150 %") << QSize(720, 440) << 0;
    QTest::newRow("very small") << QSize(500, 300) << 0;
}

void TestMainWindow::firstPageFitsWorkArea()
{
    QFETCH(QSize, area);
    QFETCH(int, buttonSize);
    start();
    m_main->workArea()->setFixedSize(area);
    QWidget *page = m_main->firstPage();
    QVERIFY(page->isVisible());
    QVERIFY2(QRect(QPoint(), area).contains(page->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(page->x()).arg(page->y()).arg(page->width()).arg(page->height())));
    QRect previous;
    QList<QWidget *> parts;
    // The five buttons in page order; each must lie in the page and not overlap the one before.
    for (const char *name : {"wordReviewButton", "wordStudyButton", "miniWordButton",
             "sentenceReadingButton", "listenRepeatButton"})
        parts.append(page->findChild<QToolButton *>(QLatin1String(name)));
    for (QWidget *w : std::as_const(parts)) {
        QVERIFY(w);
        QVERIFY2(page->rect().contains(w->geometry()), qPrintable(w->objectName()));
        // For the first button previous is an empty rectangle, which intersects nothing.
        QVERIFY(!w->geometry().intersects(previous));
        QCOMPARE(w->width(), w->height());
        if (buttonSize)
            QCOMPARE(w->width(), buttonSize);
        else
            QVERIFY(w->width() < 140 && w->width() >= 56);
        previous = w->geometry();
    }
    // The title above and the contact line below stay clear of the buttons.
    const QRect buttons = parts.first()->geometry().united(parts.last()->geometry());
    for (QLabel *label : page->findChildren<QLabel *>()) {
        QVERIFY2(page->rect().contains(label->geometry()), qPrintable(label->text()));
        QVERIFY2(!label->geometry().intersects(buttons), qPrintable(label->text()));
    }
}

void TestMainWindow::titlesAsSetAndStandardTextsInChinese()
{
    // setUp returns false when Qt's Chinese translations cannot be loaded.
    QVERIFY2(AppSetup::setUp(*qApp), "Qt's Chinese translations are not installed");
    // No display name: the desktop would add it to every title.
    const QString name = QCoreApplication::applicationName();
    // Without a display name set, Qt reports the application name, so a probe name passing
    // straight through shows none is set.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(name);
    QVERIFY(QGuiApplication::windowIcon().availableSizes().contains(QSize(48, 48)));

    start();
    // The window title is exactly as set, with nothing added.
    QCOMPARE(m_main->windowHandle()->title(), QStringLiteral("竹溪俄语 v4.0"));

    QMessageBox box;
    box.setWindowTitle(QStringLiteral("提示"));
    box.setStandardButtons(QMessageBox::Cancel | QMessageBox::Save);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowHandle()->title(), QStringLiteral("提示"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    QVERIFY2(!box.button(QMessageBox::Save)->text().contains(QStringLiteral("Save")),
             qPrintable(box.button(QMessageBox::Save)->text()));

    QFileDialog dialog(nullptr, QStringLiteral("备份"));
    // Only the non-native dialog has Qt's own widgets to find by name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
}

void TestMainWindow::aboutBoxClosesItself()
{
    AboutWindow about(*m_ctx);
    // Runs inside exec's event loop, so it checks the box while it is showing.
    QTimer::singleShot(0, &about, [&about] { QVERIFY(about.isVisible()); });
    QElapsedTimer t;
    t.start();
    QCOMPARE(about.exec(), int(QDialog::Accepted));
    // exec returns Accepted on its own, and not before 3.9 s.
    QVERIFY2(t.elapsed() >= 3900, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(findWidget<QLabel>(&about, "titleLabel")->text(), QStringLiteral("竹 溪 俄 语"));
    // The build's own version and date (test_firststeps checks them against git).
    QCOMPARE(findWidget<QLabel>(&about, "buildLabel")->text(), ProductInfo::kBuild);
}

void TestMainWindow::unsavableSettingsAreReportedOnce()
{
    // A folder where Config.ini should be: no write can succeed. (The keys init() wrote are
    // on their way to the file first.)
    QVERIFY(m_ctx->settings().waitForWrites());
    QVERIFY(QFile::remove(m_folder->file(QStringLiteral("Config.ini"))));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Config.ini")));
    // A new context on the same folder, whose every write now fails.
    AppContext ctx;
    ctx.dialogs().setScripted(true);
    QVERIFY(!ctx.settings().WriteInteger("SystemSet", "SkinColor", 1));
    QVERIFY(!ctx.settings().WriteInteger("SystemSet", "SkinColor", 2));
    // Two failed writes, one message.
    QCOMPARE(ctx.dialogs().shown().size(), 1);
    QVERIFY(ctx.dialogs().shown().first().text.contains(QStringLiteral("设置无法保存")));
    // The folder is removed again so later tests can write Config.ini.
    QVERIFY(QDir(m_folder->path()).rmdir(QStringLiteral("Config.ini")));
}

void TestMainWindow::soundThatCannotPlayIsNoted()
{
    SoundPlayer player;
    // The player lives on this stack; the window must use it, so it is set before start().
    m_ctx->player = &player;
    start();
    auto *welcome = m_main->findChild<QLabel *>(QStringLiteral("welcomeLabel"));
    QVERIFY(welcome);
    if (!player.hasOutputDevice()) {
        QCOMPARE(welcome->text(), QStringLiteral("未找到音频输出设备，声音无法播放"));
    } else {
        // The device refuses a rate this high: the play runs on the clock, and the learner
        // is told why nothing is heard.
        Pcm pcm{700000, 1, std::vector<qint16>(70000, 0)};
        QVERIFY(player.LoadSoundFromMemory(2, WavFile::toBytes(pcm)));
        QVERIFY(player.PlaySound(2));
        QTRY_COMPARE(welcome->text(), QStringLiteral("音频输出设备无法使用，声音无法播放"));
    }
    // Closes the window and drops the context while the local player still exists.
    cleanup();
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
