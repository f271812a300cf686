#include "alphabetscreen.h"
#include "appcontext.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "waveformpanel.h"
#include "widgetlookup.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>

/// The alphabet screen on a computer without any audio device.
class TestPronunciationNoDevice : public QObject
{
    Q_OBJECT
private slots:
    void lettersDrawAndRecordingSaysWhy();
};

void TestPronunciationNoDevice::lettersDrawAndRecordingSaysWhy()
{
    TestProgramFolder folder;
    QVERIFY2(folder.ok(), qPrintable(folder.output()));
    AppContext ctx;
    ctx.dialogs().setScripted(true);
    ctx.store().configureStandard();
    SoundPlayer player;
    SoundRecorder recorder;
    QVERIFY(!recorder.hasInputDevice());
    ctx.player = &player;
    ctx.recorder = &recorder;
    PlaybackService playback(ctx);
    AlphabetScreen screen(ctx);
    ctx.CurrentScreen = &screen;
    ctx.ActivityKind = ActivityKinds::Alphabet;
    screen.show();
    screen.enter();
    QCOMPARE(findWidget<QComboBox>(&screen, QStringLiteral("deviceBox"))->count(), 0);

    // The letter still "plays" on the clock, and its waveform is drawn.
    findWidget<QPushButton>(&screen, QStringLiteral("Small02"))->click();
    QCOMPARE(screen.currentLetter(), QStringLiteral("б"));
    QTRY_VERIFY(
        !findWidget<WaveformPanel>(&screen, QStringLiteral("modelWave"))->picture().isNull());

    auto *record = findWidget<QPushButton>(&screen, QStringLiteral("recordButton"));
    record->click();
    QCOMPARE(record->text(), QStringLiteral("录 音"));
    QCOMPARE(ctx.dialogs().shown().size(), 1);
    // The shared record button's own words; this screen only has to let them through.
    QVERIFY(ctx.dialogs().shown().first().text.startsWith(QStringLiteral("没有找到录音设备")));
    QVERIFY(
        findWidget<WaveformPanel>(&screen, QStringLiteral("recordingWave"))->picture().isNull());
}

int main(int argc, char **argv)
{
    // A socket that does not exist: Qt finds no audio device at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zhuxi-no-audio-server");
    QApplication app(argc, argv);
    TestPronunciationNoDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pronunciationnodevice.moc"
