// What a newcomer meets first: the about box's build, the hint balloons of a fresh
// settings file, the lesson balloon against the lesson menu, an empty lesson, a row with
// nothing to play, and a restore that asks first.
#include "aboutwindow.h"
#include "backup.h"
#include "balloontip.h"
#include "exportscreens.h"
#include "gamescreens.h"
#include "sentencescreens.h"
#include "wordscreens.h"
#include "lessontable.h"
#include "runtimekeys.h"
#include "schema.h"
#include "screenharness.h"
#include "sentencereadingscreen.h"
#include "sqldatabase.h"
#include "wordstudyscreen.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestFirstSteps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aboutBoxNamesTheBuild();
    void freshSettingsShowTheHints();
    void lessonMenuStopsTheBalloon_data();
    void lessonMenuStopsTheBalloon();
    void emptyLessonSaysSo_data();
    void emptyLessonSaysSo();
    void rowWithNothingToPlayIsSkipped_data();
    void rowWithNothingToPlayIsSkipped();
    void restoreAsksFirst();

private:
    // A single program folder, made in initTestCase, serves every test of this class.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestFirstSteps::initTestCase()
{
    // The screen kinds are registered before any main window or harness opens a screen by kind.
    registerWordScreens();
    registerSentenceScreens();
    registerExportScreens();
    registerGameScreens();
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
}

void TestFirstSteps::aboutBoxNamesTheBuild()
{
    // The date of the commit built, as git tells it.
    QProcess git;
    // TZ=UTC with format-local makes git print the commit's UTC day, whatever zone the machine is
    // in.
    git.setProcessEnvironment([] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        return env;
    }());
    // Runs git -C on the source directory for the last commit's committer date, formatted like
    // 2024.01.31.
    git.start(QStringLiteral("git"), { QStringLiteral("-C"), QStringLiteral(ZHUXI_SOURCE_DIR),
        QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%cd"),
        QStringLiteral("--date=format-local:%Y.%m.%d") });
    QVERIFY(git.waitForFinished(10000));
    const QString date = QString::fromUtf8(git.readAllStandardOutput()).trimmed();
    // Without a git history there is no date to compare, so the test is skipped rather than
    // failed.
    if (git.exitCode() != 0 || date.isEmpty())
        QSKIP("no git history here");

    // Without Config.ini the context starts from fresh settings.
    QFile::remove(m_folder->file(QStringLiteral("Config.ini")));
    AppContext ctx;
    AboutWindow about(ctx);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QString build = findWidget<QLabel>(&about, "buildLabel")->text();
    // The label reads the project version, " Build ", then the commit date.
    QCOMPARE(build, QStringLiteral(ZHUXI_TEST_PROJECT_VERSION " Build ") + date);
    // A screenshot is saved only when ZHUXI_SHOT_DIR is set.
    if (const QByteArray shot = qgetenv("ZHUXI_SHOT_DIR"); !shot.isEmpty())
        about.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/about.png"));
    about.done(0);
}

void TestFirstSteps::freshSettingsShowTheHints()
{
    // A settings file without the two counters, as a new learner's is.
    QFile::remove(m_folder->file(QStringLiteral("Config.ini")));
    AppContext ctx;
    ctx.dialogs().setScripted(true);
    IniFile &ini = ctx.settings();
    ini.WriteBool("SystemSet", "FirstRun", false);
    // Four starts share one context and settings file, each with a new MainWindow. With the
    // counters missing, each start lowers them from 3: start 1 leaves 2, start 3 leaves 0, and
    // start 4 stays at max(-1, 0) = 0. So remainingHints is positive only for starts 1 to 3.
    for (int start = 1; start <= 4; ++start) {
        MainWindow main(ctx, nullptr);
        main.resize(1010, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Three starts with balloons, then none.
        const bool due = start <= 3;
        QCOMPARE(ctx.remainingHints > 0, due);
        QCOMPARE(ini.ReadInteger("SystemSet", "Hint_TS", -1), std::max(3 - start, 0));
        QCOMPARE(ini.ReadInteger("SystemSet", "FirstPageTS", -1), std::max(3 - start, 0));
        main.openScreen(ActivityKinds::WordMemorisation);
        if (due) {
            QTRY_VERIFY(main.firstPageBalloon()->isVisible());
            // The lesson balloon comes after a delay, so the wait here allows up to 4 s.
            QTRY_VERIFY_WITH_TIMEOUT(main.balloon()->isVisible(), 4000);
            QCOMPARE(main.balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
        } else {
            // On the fourth start, waiting 2.5 s without either balloon appearing shows none is
            // due.
            QTest::qWait(2500);
            QVERIFY(!main.firstPageBalloon()->isVisible() && !main.balloon()->isVisible());
        }
        ctx.dialogs().pushAnswer(QMessageBox::Yes);
        main.close();
    }
}

void TestFirstSteps::lessonMenuStopsTheBalloon_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("word study") << int(ActivityKinds::WordMemorisation);
    QTest::newRow("word review") << int(ActivityKinds::WordReview);
    QTest::newRow("sentence reading") << int(ActivityKinds::SentenceReading);
    QTest::newRow("listen and repeat") << int(ActivityKinds::ListenRepeat);
    QTest::newRow("audio export") << int(ActivityKinds::AudioExport);
    QTest::newRow("word game 1") << int(ActivityKinds::WordGame1);
    QTest::newRow("word game 2") << int(ActivityKinds::WordGame2);
}

void TestFirstSteps::lessonMenuStopsTheBalloon()
{
    QFETCH(int, kind);
    ScreenHarness h(*m_folder);
    // One remaining hint makes the screen start its lessonHintTimer.
    h.ctx->remainingHints = 1;
    h.main->openScreen(kind);
    Screen *screen = h.ctx->CurrentScreen;
    QVERIFY(screen);
    auto *hintTimer = findWidget<QTimer>(screen, "lessonHintTimer");
    QVERIFY(hintTimer->isActive());
    // The learner finds the label before the balloon comes.
    QTest::mouseClick(findWidget<QLabel>(screen, "lessonLabel"), Qt::LeftButton);
    QVERIFY(!hintTimer->isActive());
    QTest::qWait(2500);
    QVERIFY(!h.main->balloon()->isVisible());
    // The click may open the lesson popup; it is closed so the next data row starts without it.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
}

void TestFirstSteps::emptyLessonSaysSo_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("words") << int(ActivityKinds::WordMemorisation) << "WordSteno"
                           << "“新组”还没有单词，无法播放。\n请在“系统设置”里打开“用户单词”，"
                              "为这一组录入单词或用“导入”从表格导入，然后再播放。";
    QTest::newRow("sentences") << int(ActivityKinds::SentenceReading) << "Sentence"
                               << "“新组”还没有句子，无法播放。\n请在“系统设置”里打开“用户句子”，"
                                  "为这一组录入句子或用“导入”从表格导入，然后再播放。";
}

void TestFirstSteps::emptyLessonSaysSo()
{
    QFETCH(int, kind);
    QFETCH(QString, section);
    QFETCH(QString, message);
    ScreenHarness h(*m_folder);
    const bool words = kind == ActivityKinds::WordMemorisation;
    // Opens a user lesson named 新组 that has no rows, in the book that matches the screen's kind.
    Screen *screen = words
        ? static_cast<Screen *>(h.open<WordStudyScreen>(kind, section,
              { { "BookName", QStringLiteral("用户词库") }, { "UnitName", QStringLiteral("我的") },
                  { "LessonName", QStringLiteral("新组") } }))
        : static_cast<Screen *>(h.open<SentenceReadingScreen>(kind, section,
              { { "BookName", QStringLiteral("用户句子") }, { "UnitName", QStringLiteral("我的") },
                  { "LessonName", QStringLiteral("新组") } }));
    QVERIFY(screen);
    findWidget<QLabel>(screen, "lessonLabel")->setText(QStringLiteral("新组"));
    // Earlier dialogs are cleared so the count below covers only what the play click shows.
    h.ctx->dialogs().clearShown();
    findWidget<QPushButton>(screen, "playButton")->click();
    QCOMPARE(h.ctx->dialogs().shown().size(), 1);
    QCOMPARE(h.ctx->dialogs().shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(h.ctx->dialogs().shown().first().text, message);
    // Playback does not start: AutoPlaying stays false, play stays enabled and stop disabled.
    QVERIFY(!h.ctx->AutoPlaying);
    QVERIFY(findWidget<QPushButton>(screen, "playButton")->isEnabled());
    QVERIFY(!findWidget<QPushButton>(screen, "stopButton")->isEnabled());
    if (const QByteArray shot = qgetenv("ZHUXI_SHOT_DIR"); !shot.isEmpty() && words) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), message, QMessageBox::Ok,
            h.main.get());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/empty-lesson.png"));
    }
}

void TestFirstSteps::rowWithNothingToPlayIsSkipped_data()
{
    QTest::addColumn<QByteArray>("sound");
    // One row has no recording at all. The other has a recording larger than
    // kBackgroundDecodeBytes, one byte repeated, which fails only on the worker that decodes long
    // recordings.
    QTest::newRow("no recording") << QByteArray();
    // Found not to decode only on the worker that decodes long recordings.
    QTest::newRow("long recording that does not decode")
        << QByteArray(PlaybackService::kBackgroundDecodeBytes + 1000, '\x55');
}

void TestFirstSteps::rowWithNothingToPlayIsSkipped()
{
    QFETCH(QByteArray, sound);
    ScreenHarness h(*m_folder);
    auto *screen = h.open<WordStudyScreen>(ActivityKinds::WordMemorisation, "WordSteno",
        { { "ZvSpeakCiShu", 1 }, { "SpeakChinese", 0 }, { "JGTime", 0 } });
    QVERIFY(screen);
    LessonTable *table = screen->workingTable();
    // Row 2 needs a row after it, so reaching row 3 proves playback moved past it.
    QVERIFY(table->RecordCount() >= 3);
    // Row 2 has neither a recording that plays nor a word the voice could say.
    table->setRecNo(2);
    table->setFieldByName(u"Sound_Zv", sound);
    table->setFieldByName(u"DanCi", QString());
    table->setRecNo(1);
    findWidget<QTimer>(screen, "speakDelayTimer")->stop();
    QSignalSpy skipped(h.playback.get(), &PlaybackService::rowSkipped);
    findWidget<QPushButton>(screen, "playButton")->click();
    // Playback goes on past row 2 and keeps running, and row 2 is reported once as skipped, both
    // in the signal and in welcomeLabel.
    QTRY_VERIFY_WITH_TIMEOUT(table->RecNo() >= 3, 15000);
    QVERIFY(h.ctx->AutoPlaying);
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped.first().first().toString(), QStringLiteral("第2条没有可以播放的声音，已跳过"));
    QCOMPARE(h.main->findChild<QLabel *>("welcomeLabel")->text(),
        QStringLiteral("第2条没有可以播放的声音，已跳过"));
    findWidget<QPushButton>(screen, "stopButton")->click();

    // A lesson with nothing at all to play ends the reading instead of going round.
    for (int r = 1; r <= table->RecordCount(); ++r) {
        table->setRecNo(r);
        table->setFieldByName(u"Sound_Zv", sound);
        table->setFieldByName(u"DanCi", QString());
    }
    table->setRecNo(1);
    findWidget<QTimer>(screen, "speakDelayTimer")->stop();
    skipped.clear();
    findWidget<QPushButton>(screen, "playButton")->click();
    // With no row playable, AutoPlaying must turn false instead of cycling round the lesson, with
    // the stop message as the last skip.
    QTRY_VERIFY_WITH_TIMEOUT(!h.ctx->AutoPlaying, 5000);
    QCOMPARE(skipped.last().first().toString(), QStringLiteral("本课没有可以播放的声音，已停止播放"));
    QVERIFY(findWidget<QPushButton>(screen, "playButton")->isEnabled());
}

void TestFirstSteps::restoreAsksFirst()
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    ScreenHarness h(*m_folder);
    const QString userFile = m_folder->file(QStringLiteral("data/u_Data.dat"));
    const QString backup = home.filePath(QStringLiteral("竹溪俄语资料备份(20260308).dat"));
    {
        // The fixture backup holds the user schema with 2 words and 1 sentence, the counts the
        // restore question must quote.
        SqlDatabase db(QStringLiteral("fixture"));
        db.configure(backup, RuntimeKeys::databasePassword());
        QVERIFY(db.connect(true));
        QVERIFY(db.exec(Schema::userData()
            + QStringLiteral("INSERT INTO TB_Word (DanCi) VALUES ('a'), ('b');"
                             "INSERT INTO TB_Sentence (JuZi) VALUES ('s');")));
    }
    // The user file's bytes before any restore, compared later with the copy kept before replacing
    // it.
    const QByteArray before = [&] {
        QFile f(userFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // The dialogs start in the visible folder in the home.
    h.ctx->dialogs().pushAnswer(backup);
    // Answering No leaves everything in place: the default folder exists but holds no file.
    h.ctx->dialogs().pushAnswer(QMessageBox::No);
    h.main->restoreUserData();
    const QString question = h.ctx->dialogs().shown().last().text;
    QVERIFY2(question.startsWith(QStringLiteral("要用备份“竹溪俄语资料备份(20260308).dat”替换现在的用户单词与句子吗？")),
        qPrintable(question));
    QVERIFY(question.contains(QStringLiteral("其中有单词 2 个、句子 1 个。")));
    // The question names the default backup folder in native separators.
    QVERIFY(question.contains(QDir::toNativeSeparators(Backup::defaultFolder())));
    QVERIFY(QFileInfo(Backup::defaultFolder()).isDir());
    QCOMPARE(QDir(Backup::defaultFolder()).entryList(QDir::Files), QStringList());
    if (const QByteArray shot = qgetenv("ZHUXI_SHOT_DIR"); !shot.isEmpty()) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), question,
            QMessageBox::Yes | QMessageBox::No, h.main.get());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/restore-question.png"));
    }

    h.ctx->dialogs().pushAnswer(backup);
    // On Yes, exactly one file is kept in the default folder before the restore: named 恢复前的用户资料(…,
    // byte-identical to the old user file, and named in the closing information message.
    h.ctx->dialogs().pushAnswer(QMessageBox::Yes);
    h.main->restoreUserData();
    QCOMPARE(h.ctx->dialogs().shown().last().icon, Dialogs::Icon::Information);
    const QStringList kept = QDir(Backup::defaultFolder()).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.first().startsWith(QStringLiteral("恢复前的用户资料(")));
    QFile copy(QDir(Backup::defaultFolder()).filePath(kept.first()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), before);
    QVERIFY(h.ctx->dialogs().shown().last().text.contains(kept.first()));
}

QTEST_MAIN(TestFirstSteps)
#include "test_firststeps.moc"
