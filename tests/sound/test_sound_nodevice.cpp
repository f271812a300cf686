// Without any audio device (PulseAudio unreachable): plays run on the clock and report their
// end, the recorder reports that there is no input device, nothing hangs.

#include "soundplayer.h"
#include "soundrecorder.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace testsounds;

class TestSoundNoDevice : public QObject
{
    Q_OBJECT
private slots:
    void playerRunsOnTheClock_data();
    void playerRunsOnTheClock();
    void stopReportsNothing();
    void recorderHasNoInput();
    void forcedTimedPathWithDevicePresent();
};

void TestSoundNoDevice::playerRunsOnTheClock_data()
{
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("expectedMs");
    QTest::newRow("normal") << 0 << 800;
    QTest::newRow("faster") << 50 << 533;
    QTest::newRow("slower") << -50 << 1600;
}

void TestSoundNoDevice::playerRunsOnTheClock()
{
    QFETCH(int, tempo);
    QFETCH(int, expectedMs);
    SoundPlayer player;
    QVERIFY(!player.hasOutputDevice());
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(player.LoadSoundFromMemory(3, mp3(tone(0.8))));
    player.SetTempoPerc(3, tempo);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(player.PlaySound(3));
    QCOMPARE(player.GetPlayerStatus(3), 1);
    QVERIFY(done.wait(expectedMs + 2000));
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= expectedMs - 20 && elapsed < expectedMs + 1000,
             qPrintable(QString::number(elapsed)));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toInt(), 3);
    QCOMPARE(player.GetPlayerStatus(3), 0);
    QTest::qWait(500);
    QCOMPARE(done.count(), 1);
}

void TestSoundNoDevice::stopReportsNothing()
{
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(player.LoadSoundFromMemory(1, mp3(tone(0.4))));
    QVERIFY(player.PlaySound(1));
    QTest::qWait(100);
    player.StopSound(1);
    QVERIFY(player.LoadSoundFromMemory(2, mp3(tone(0.4))));
    QVERIFY(player.PlaySound(2));
    QVERIFY(player.LoadSoundFromMemory(2, mp3(tone(0.2)))); // replaces the running play
    QTest::qWait(1000);
    QCOMPARE(done.count(), 0);
}

void TestSoundNoDevice::recorderHasNoInput()
{
    SoundRecorder recorder;
    QSignalSpy finalized(&recorder, &SoundRecorder::OnRecordingFinalizationDone);
    QVERIFY(!recorder.hasInputDevice());
    QCOMPARE(recorder.GetInputDevicesCount(), 0);
    QCOMPARE(recorder.GetInputDeviceChannelsCount(0), 0);
    QVERIFY(recorder.GetInputDeviceDesc(0).isEmpty());
    QCOMPARE(recorder.RecorderChangeInputDevice(0), int(SoundRecorder::NoInputDevice));
    QCOMPARE(recorder.StartFromDirectSoundDevice(0, 0), int(SoundRecorder::NoInputDevice));
    // The learner reads this in a message box.
    QCOMPARE(recorder.lastError(), QStringLiteral("没有找到录音设备（麦克风），无法录音。"));
    QCOMPARE(recorder.GetRecorderStatus(), int(SoundRecorder::Idle));
    QVERIFY(recorder.RecorderStop() != 0);
    QVERIFY(recorder.RecordedSoundPlay() != 0);
    QTest::qWait(200);
    QCOMPARE(finalized.count(), 0);
}

void TestSoundNoDevice::forcedTimedPathWithDevicePresent()
{
    // The same clock path can be forced; it must report once as well.
    SoundPlayer player;
    player.setUseOutputDevice(false);
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(player.LoadSoundFromMemory(0, mp3(tone(0.3))));
    QVERIFY(player.PlaySound(0));
    QVERIFY(done.wait(2000));
    QTest::qWait(300);
    QCOMPARE(done.count(), 1);
}

int main(int argc, char **argv)
{
    // Point PulseAudio at a socket that does not exist (this also stops it from starting a
    // daemon of its own), so Qt finds no audio device at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zhuxi-no-audio-server");
    QCoreApplication app(argc, argv);
    TestSoundNoDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sound_nodevice.moc"
