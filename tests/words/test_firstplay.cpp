// A learner's first minute on a fresh program folder: the first study screen reads aloud,
// and the sound reaches the output device.
#include "appcontext.h"
#include "fullscreenform.h"
#include "mainform.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "sinkmonitor.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "wordframe01.h"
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
    void freshFolderReadsAloud();
};

void TestFirstPlay::freshFolderReadsAloud()
{
    TestProgramFolder folder;
    QVERIFY2(folder.ok(), qPrintable(folder.output()));
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("Config.ini"))));
    registerWordScreens();
    AppContext ctx;
    ctx.dialogs().setScripted(true);
    SoundPlayer player;
    if (!player.hasOutputDevice())
        QSKIP("no audio output device");
    SoundRecorder recorder;
    ctx.player = &player;
    ctx.recorder = &recorder;
    PlaybackService playback(ctx);
    ctx.playback = &playback;
    MainForm main(ctx, nullptr);
    FullScreenForm full(ctx);
    ctx.fullScreen = &full;
    main.resize(1010, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    main.findChild<QToolButton *>("Main_SpeedButton_02")->click();
    QTRY_VERIFY(ctx.CurrentScreen);
    auto *screen = qobject_cast<WordFrame01 *>(ctx.CurrentScreen.data());
    QVERIFY(screen);
    QTRY_VERIFY(!screen->Timer1->isActive() && !screen->IsLoading);
    QVERIFY(!screen->sCheckBox3->isChecked()); // "关闭声音" is off on a fresh install

    SinkMonitor heard;
    QVERIFY(heard.start());
    screen->sBitBtn1->click(); // "播 放"
    QVERIFY(ctx.AutoPlaying);
    heard.collect(2500);
    heard.stop();
    screen->sBitBtn3->click();
    QVERIFY2(heard.seconds() > 1.5, qPrintable(QString::number(heard.seconds())));
    QVERIFY2(heard.loudestRms() > 300, qPrintable(heard.profile()));

    ctx.dialogs().pushAnswer(QMessageBox::Yes);
    main.close();
    ctx.fullScreen = nullptr;
}

QTEST_MAIN(TestFirstPlay)
#include "test_firstplay.moc"
