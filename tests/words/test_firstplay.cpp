// A learner's first minute on a fresh program folder: the first study screen reads aloud,
// and the sound reaches the output device.
#include "appcontext.h"
#include "fullscreenwindow.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "sinkmonitor.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "screen.h"
#include "wordscreens.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

class TestFirstPlay : public QObject
{
    Q_OBJECT
private slots:
    void freshFolderReadsAloud_data();
    void freshFolderReadsAloud();
};

// The study screen starts its sound only when its play button is clicked, while the review row has
// an empty play and is expected to sound on its own.
void TestFirstPlay::freshFolderReadsAloud_data()
{
    QTest::addColumn<QString>("button"); ///< the first page's button
    QTest::addColumn<QString>("muteBox"); ///< the screen's "关闭声音"
    QTest::addColumn<QString>("play"); ///< what starts the sound; empty: the screen on its own
    QTest::newRow("word memorisation, 播 放") << "wordStudyButton"
                                              << "muteBox"
                                              << "playButton";
    QTest::newRow("word review, recall") << "wordReviewButton"
                                         << "muteBox" << QString();
}

void TestFirstPlay::freshFolderReadsAloud()
{
    QFETCH(QString, button);
    QFETCH(QString, muteBox);
    QFETCH(QString, play);
    TestProgramFolder folder;
    QVERIFY2(folder.ok(), qPrintable(folder.output()));
    // Config.ini does not exist yet, so the screen runs on its defaults; that is why the mute box
    // is expected to be unchecked.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("Config.ini"))));
    registerWordScreens();
    AppContext ctx;
    ctx.dialogs().setScripted(true);
    SoundPlayer player;
    // Without an output device nothing could be heard, so the test skips instead of failing.
    if (!player.hasOutputDevice())
        QSKIP("no audio output device");
    SoundRecorder recorder;
    ctx.player = &player;
    ctx.recorder = &recorder;
    // PlaybackService is built only after ctx holds the player and the recorder.
    PlaybackService playback(ctx);
    ctx.playback = &playback;
    MainWindow main(ctx, nullptr);
    FullScreenWindow full(ctx);
    ctx.fullScreen = &full;
    main.resize(1010, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    SinkMonitor heard;
    // The monitor starts before the click, so the start of the sound is captured.
    QVERIFY(heard.start());
    main.findChild<QToolButton *>(button)->click();
    QTRY_VERIFY(ctx.CurrentScreen);
    Screen *screen = ctx.CurrentScreen.data();
    // Waits until lesson loading has stopped and the controls are filled before reading the
    // checkbox.
    QTRY_VERIFY(!screen->lessonLoadTimer->isActive() && !screen->fillingControls);
    QVERIFY(!screen->findChild<QCheckBox *>(muteBox)->isChecked()); // off on a fresh install
    if (!play.isEmpty())
        screen->findChild<QPushButton *>(play)->click();
    heard.collect(2500);
    heard.stop();
    // At least 1.5 of the 2.5 collected seconds must carry sound, and the loudest RMS must exceed
    // 300; the messages print what was heard.
    QVERIFY2(heard.seconds() > 1.5, qPrintable(QString::number(heard.seconds())));
    QVERIFY2(heard.loudestRms() > 300, qPrintable(heard.profile()));
    ctx.dialogs().pushAnswer(QMessageBox::Yes);
    main.close();
    // full is destroyed before main and the other earlier locals, so ctx stops pointing at it
    // first.
    ctx.fullScreen = nullptr;
}

QTEST_MAIN(TestFirstPlay)
#include "test_firstplay.moc"
