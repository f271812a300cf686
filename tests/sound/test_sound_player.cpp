// Players and recorder on a real output and input device (the PulseAudio null sink and its
// "mic" source started by scripts/start-audio.sh).

#include "soundplayer.h"
#include "soundrecorder.h"
#include "testsounds.h"
#include "wavfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace testsounds;

namespace {
// The null sink reports the end 0.1–1.8 s after the data's duration.
constexpr int kLateMs = 4000;
// Long enough that a wrongly sent notification would have arrived.
constexpr int kQuietMs = 2500;
// The tone is measured at this frequency in the recording, so other sounds on the same sink do not
// count toward it.
constexpr double kToneHz = 1234.0;

// Amplitude of one frequency in the left channel of a stretch of frames.
double amplitudeAt(const Pcm &pcm, qsizetype start, qsizetype frames, double hz)
{
    // start is in frames, so the pointer moves start * channels samples and lands on the left
    // channel of that frame.
    return testsounds::amplitudeAt(pcm.samples.data() + start * pcm.channels, frames, pcm.channels,
                                   pcm.sampleRate, hz);
}
}

class TestSoundPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playReportsDoneOnce_data();
    void playReportsDoneOnce();
    void stopCloseAndReloadReportNothing_data();
    void stopCloseAndReloadReportNothing();
    void twoPlayersPlayAtOnce();
    void manyShortPlaysInARow();
    void unopenableFormatFallsBackToClock();
    void badInputLoadsNothing_data();
    void badInputLoadsNothing();
    void waveformAnalysisOfPlayer();
    void recorderListsDevices();
    void recordingHoldsWhatWasPlayed();
    void spectrumPaintsItsHost();

private:
    // One temporary directory serves the whole test case. It is removed when the test object is
    // destroyed, and files written twice under one name are overwritten.
    QTemporaryDir m_dir;
    QString writeFile(const QString &name, const QByteArray &bytes);
};

void TestSoundPlayer::initTestCase()
{
    // A skip in initTestCase skips every test of this class.
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("no audio output device: run scripts/start-audio.sh first");
}

// Returns the path whether or not the write succeeded; the load calls that follow are what report
// a bad file.
QString TestSoundPlayer::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void TestSoundPlayer::playReportsDoneOnce_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("expectedMs");
    // expectedMs follows the tempo: at -50 the 600 ms tone takes 600 * 100 / 50 = 1200 ms. The
    // muted row must still last its full length and report.
    QTest::newRow("mp3 file") << "file" << 100 << 0 << 600;
    QTest::newRow("wav memory") << "wav" << 100 << 0 << 600;
    QTest::newRow("mp3 memory, muted") << "memory" << 0 << 0 << 600;
    QTest::newRow("mp3 memory, slower") << "memory" << 100 << -50 << 1200;
}

void TestSoundPlayer::playReportsDoneOnce()
{
    QFETCH(QString, source);
    QFETCH(int, volume);
    QFETCH(int, tempo);
    QFETCH(int, expectedMs);
    const Pcm sound = tone(0.6, 44100, 2, 440.0);
    SoundPlayer player;
    QVERIFY(player.hasOutputDevice());
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    const int p = 3;
    if (source == "file")
        QVERIFY(player.LoadSound(p, writeFile("tone.mp3", mp3(sound))));
    else if (source == "wav")
        QVERIFY(player.LoadSoundFromMemory(p, WavFile::toBytes(sound)));
    else
        QVERIFY(player.LoadSoundFromMemory(p, mp3(sound)));
    player.SetPlayerVolume(p, volume);
    player.SetTempoPerc(p, tempo);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(player.PlaySound(p));
    // Status is 1 while a sound plays and 0 once it has reported its end.
    QCOMPARE(player.GetPlayerStatus(p), 1);
    QVERIFY(done.wait(expectedMs + kLateMs));
    const qint64 elapsed = clock.elapsed();
    // Only a lower bound is checked, with 20 ms of slack. The upper bound is the wait above, since
    // the null sink reports late.
    QVERIFY2(elapsed >= expectedMs - 20, qPrintable(QString::number(elapsed)));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toInt(), p);
    QCOMPARE(player.GetPlayerStatus(p), 0);
    // A second notification for the same play would arrive within this quiet time.
    QTest::qWait(kQuietMs);
    QCOMPARE(done.count(), 1);

    // The sound stays loaded: it plays again and reports again.
    QVERIFY(player.PlaySound(p));
    QVERIFY(done.wait(expectedMs + kLateMs));
    QCOMPARE(done.count(), 2);
}

void TestSoundPlayer::stopCloseAndReloadReportNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("stop") << "stop";
    QTest::newRow("close") << "close";
    QTest::newRow("new load") << "load";
    QTest::newRow("empty load") << "empty";
}

void TestSoundPlayer::stopCloseAndReloadReportNothing()
{
    QFETCH(QString, action);
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    // The 0.5 s tone is interrupted after 200 ms, well before its end.
    QVERIFY(player.LoadSoundFromMemory(1, mp3(tone(0.5))));
    QVERIFY(player.PlaySound(1));
    QTest::qWait(200);
    if (action == "stop")
        player.StopSound(1);
    else if (action == "close")
        player.CloseSound(1);
    else if (action == "load")
        QVERIFY(player.LoadSoundFromMemory(1, mp3(tone(0.3, 44100, 2, 880.0))));
    else
        QVERIFY(!player.LoadSoundFromMemory(1, QByteArray()));
    // Every action, including a new load over the running play, leaves the player stopped and
    // silences its pending end.
    QCOMPARE(player.GetPlayerStatus(1), 0);
    QTest::qWait(kQuietMs);
    QCOMPARE(done.count(), 0);
    // Nothing loaded after close or a failed load: playing does nothing.
    QCOMPARE(player.PlaySound(1), action == "stop" || action == "load");
    if (action == "close" || action == "empty") {
        QTest::qWait(500);
        QCOMPARE(done.count(), 0);
    } else {
        QVERIFY(done.wait(500 + kLateMs));
    }
}

void TestSoundPlayer::manyShortPlaysInARow()
{
    // A lesson read aloud: short sounds, each started as soon as the last one was heard, so
    // sinks are released right at the end of their data, again and again.
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    // Each play lasts 80 ms, so the timeout per play is its length plus kLateMs.
    QVERIFY(player.LoadSoundFromMemory(0, WavFile::toBytes(tone(0.08))));
    for (int i = 1; i <= 30; ++i) {
        QVERIFY(player.PlaySound(0));
        // The next play starts only once this play has been reported, so the count must reach
        // exactly i each round.
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), i, 80 + kLateMs);
    }
}

void TestSoundPlayer::twoPlayersPlayAtOnce()
{
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    // The two sounds differ in rate, channel count and length, and player 3 is started first.
    QVERIFY(player.LoadSoundFromMemory(2, mp3(tone(0.4, 44100, 2, 660.0))));
    QVERIFY(player.LoadSoundFromMemory(3, mp3(tone(0.8, 22050, 1, 330.0))));
    QVERIFY(player.PlaySound(3));
    QVERIFY(player.PlaySound(2));
    QCOMPARE(player.GetPlayerStatus(2), 1);
    QCOMPARE(player.GetPlayerStatus(3), 1);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 800 + kLateMs);
    // The order of the two reports is not fixed, so they are sorted before comparing.
    QList<int> players { done[0][0].toInt(), done[1][0].toInt() };
    std::sort(players.begin(), players.end());
    QCOMPARE(players, QList<int>({ 2, 3 }));
    QTest::qWait(kQuietMs);
    QCOMPARE(done.count(), 2);
}

void TestSoundPlayer::unopenableFormatFallsBackToClock()
{
    // PulseAudio refuses rates above 384 kHz: the sink fails to open without a state change,
    // and the play must still end on the clock.
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy failed(&player, &SoundPlayer::outputFailed);
    // 700000 Hz is above the rate PulseAudio accepts, so this sound cannot open an output.
    QVERIFY(player.LoadSoundFromMemory(2, WavFile::toBytes(tone(0.5, 700000, 1, 440.0))));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(player.PlaySound(2));
    QCOMPARE(failed.count(), 0); // not inside the call
    QVERIFY(done.wait(500 + kLateMs));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toInt(), 2);
    // The clock still runs the full 500 ms of the sound, less 20 ms of slack.
    QVERIFY(clock.elapsed() >= 480);
    QTest::qWait(kQuietMs);
    QCOMPARE(done.count(), 1);
}

void TestSoundPlayer::badInputLoadsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("zero-length file") << "zero";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("lying wav") << "wav";
    QTest::newRow("bad player number") << "player";
}

void TestSoundPlayer::badInputLoadsNothing()
{
    QFETCH(QString, kind);
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QByteArray random(4096, 0);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919) ^ (i >> 3));
    const QByteArray good = mp3(tone(0.5));
    QByteArray wav = WavFile::toBytes(tone(0.2));
    wav.chop(1000); // the header still claims the full size
    bool loaded = true;
    if (kind == "missing")
        loaded = player.LoadSound(0, m_dir.filePath("nothing-here.mp3"));
    else if (kind == "zero")
        loaded = player.LoadSound(0, writeFile("zero.mp3", {}));
    else if (kind == "random")
        loaded = player.LoadSoundFromMemory(0, random);
    else if (kind == "wav")
        loaded = player.LoadSound(0, writeFile("lying.wav", wav));
    else
        loaded = player.LoadSoundFromMemory(4, good);
    QVERIFY(!loaded);
    QVERIFY(!player.lastError().isEmpty());
    // Player 0 must have nothing loaded in every row, including the one that only tried player 4.
    QVERIFY(!player.PlaySound(0));
    QCOMPARE(player.GetPlayerStatus(0), 0);
    QTest::qWait(300);
    QCOMPARE(done.count(), 0);
}

void TestSoundPlayer::waveformAnalysisOfPlayer()
{
    SoundPlayer player;
    QSignalSpy analysed(&player, &SoundPlayer::OnWaveAnalysisStop);
    QVERIFY(!player.analyzeWaveform(1));
    // The sound is 0.5 s of tone followed by 1.0 s of silence, 1.5 s in all.
    QVERIFY(player.LoadSoundFromMemory(1, mp3(concat(tone(0.5), silence(1.0)))));
    QVERIFY(player.waveformImage(1, QSize(50, 20), Qt::black, Qt::green).isNull());
    QVERIFY(player.analyzeWaveform(1));
    QVERIFY(analysed.wait(2000));
    QCOMPARE(analysed.first()[0].toInt(), 1);
    // 150 peaks for 1.5 s is one peak per 10 ms. In a 150-pixel-wide image, column 20 is at 0.2 s
    // (tone) and column 120 at 1.2 s (silence). Row 12 of 41 lies 8 rows above the middle.
    QCOMPARE(analysed.first()[1].toInt(), 150);
    QCOMPARE(player.waveformPeakCount(1), 150);
    const QImage image = player.waveformImage(1, QSize(150, 41), Qt::black, Qt::green);
    QCOMPARE(image.size(), QSize(150, 41));
    QCOMPARE(image.pixel(20, 12), QColor(Qt::green).rgb()); // inside the tone
    QCOMPARE(image.pixel(120, 12), QColor(Qt::black).rgb()); // in the silence

    // A result for a sound that has been replaced meanwhile is dropped.
    QVERIFY(player.analyzeWaveform(1));
    // Closing the sound while its analysis runs must drop the late result: no second signal, and
    // no image afterwards.
    player.CloseSound(1);
    QTest::qWait(300);
    QCOMPARE(analysed.count(), 1);
    QVERIFY(player.waveformImage(1, QSize(150, 41), Qt::black, Qt::green).isNull());
}

void TestSoundPlayer::recorderListsDevices()
{
    SoundRecorder recorder;
    QVERIFY(recorder.hasInputDevice());
    const int devices = recorder.GetInputDevicesCount();
    QVERIFY(devices >= 1);
    for (int d = 0; d < devices; ++d) {
        QVERIFY(!recorder.GetInputDeviceDesc(d).isEmpty());
        const int channels = recorder.GetInputDeviceChannelsCount(d);
        QVERIFY(channels >= 1);
        for (int c = 0; c < channels; ++c)
            QVERIFY(!recorder.GetInputDeviceChannelDesc(d, c).isEmpty());
        // Set calls return 0 on success and non-zero on failure. A channel number equal to the
        // channel count is out of range, and volume starts at 100.
        QCOMPARE(recorder.GetInputDeviceChannelDefault(d), 0);
        QCOMPARE(recorder.SetInputDeviceChannelDefault(d, channels - 1), 0);
        QCOMPARE(recorder.GetInputDeviceChannelDefault(d), channels - 1);
        QVERIFY(recorder.SetInputDeviceChannelDefault(d, channels) != 0);
        QCOMPARE(recorder.GetInputDeviceChannelVolume(d, 0), 100);
        QCOMPARE(recorder.SetInputDeviceChannelVolume(d, 0, 35), 0);
        QCOMPARE(recorder.GetInputDeviceChannelVolume(d, 0), 35);
        QCOMPARE(recorder.RecorderChangeInputDevice(d), 0);
    }
    // Device numbers outside 0..devices-1 are refused. Stop and playback fail while nothing has
    // been recorded.
    QVERIFY(recorder.RecorderChangeInputDevice(devices) != 0);
    QVERIFY(recorder.RecorderChangeInputDevice(-1) != 0);
    QVERIFY(recorder.StartFromDirectSoundDevice(devices, 0) != 0);
    QVERIFY(recorder.StartFromDirectSoundDevice(0, 99) != 0);
    QVERIFY(recorder.RecorderStop() != 0);
    QVERIFY(recorder.RecordedSoundPlay() != 0);
    QVERIFY(recorder.GetInputDeviceDesc(devices).isEmpty());
}

void TestSoundPlayer::recordingHoldsWhatWasPlayed()
{
    SoundRecorder recorder;
    SoundPlayer player;
    int mic = -1;
    for (int d = 0; d < recorder.GetInputDevicesCount(); ++d) {
        // The recorder's device number d is used as an index into QMediaDevices::audioInputs(), so
        // the two lists must be in the same order.
        if (QMediaDevices::audioInputs()[d].id() == "mic")
            mic = d;
    }
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");

    QSignalSpy duration(&recorder, &SoundRecorder::OnRecordingDuration);
    QSignalSpy finalized(&recorder, &SoundRecorder::OnRecordingFinalizationDone);
    QSignalSpy playedBack(&recorder, &SoundRecorder::OnSoundPlaybackDone);
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    // Record a mono layout when there is one, so the conversion to stereo is exercised too.
    const int channel = recorder.GetInputDeviceChannelsCount(mic) - 1;
    QCOMPARE(recorder.StartFromDirectSoundDevice(mic, channel), 0);
    QCOMPARE(recorder.GetRecorderStatus(), int(SoundRecorder::Recording));
    QVERIFY(recorder.StartFromDirectSoundDevice(mic, channel) != 0); // busy
    QVERIFY(player.LoadSoundFromMemory(3, mp3(tone(1.5, 44100, 2, kToneHz, 0.7))));
    QVERIFY(player.PlaySound(3));
    QVERIFY(done.wait(1500 + kLateMs));
    QTest::qWait(500); // the tone reaches the monitor source a little later
    QCOMPARE(recorder.RecorderStop(), 0);
    QCOMPARE(recorder.GetRecorderStatus(), int(SoundRecorder::Idle));
    // Finalization is reported later from the event loop, with 0 as its result.
    QCOMPARE(finalized.count(), 0); // never inside RecorderStop()
    QVERIFY(finalized.wait(1000));
    QCOMPARE(finalized.first().first().toInt(), 0);

    // Duration reports at least every 100 ms, rising.
    QVERIFY(duration.count() >= 15);
    for (int i = 1; i < duration.count(); ++i)
        QVERIFY(duration[i][0].toInt() >= duration[i - 1][0].toInt());

    const auto recording = recorder.GetRecordedSound();
    QVERIFY(recording);
    QCOMPARE(recording->sampleRate, 44100);
    // The recording is 44100 Hz stereo even when a mono layout was recorded.
    QCOMPARE(recording->channels, 2);
    QVERIFY2(recording->durationMs() >= 1500, qPrintable(QString::number(recording->durationMs())));
    // The tone is in it, about as long as it was played: count the 100 ms slices that hold
    // it (measured at its own frequency, so other programs' sounds on the sink do not count).
    int toneSlices = 0;
    // 4410 frames is 100 ms at 44100 Hz. The 1.5 s tone spans about 15 such slices, and 13 to 17
    // are accepted for timing drift.
    for (qsizetype f = 0; f + 4410 <= recording->frames(); f += 4410)
        toneSlices += amplitudeAt(*recording, f, 4410, kToneHz) > 0.35 * 32767;
    QVERIFY2(toneSlices >= 13 && toneSlices <= 17, qPrintable(QString::number(toneSlices)));

    // Played back by the recorder itself, and through player 2.
    QCOMPARE(recorder.RecordedSoundPlay(), 0);
    QCOMPARE(recorder.GetRecorderStatus(), int(SoundRecorder::PlayingRecording));
    QVERIFY(playedBack.wait(int(recording->durationMs()) + kLateMs));
    QCOMPARE(playedBack.count(), 1);
    // Player 2 takes the recorder's recording, which must keep its full frame count.
    QVERIFY(player.LoadSoundFromRecordingSession(2, recorder));
    QCOMPARE(player.sound(2)->frames(), recording->frames());
    // Once the recording is freed, nothing is left to hand to a player.
    recorder.RecordedSoundFreeMemory();
    QVERIFY(!recorder.GetRecordedSound());
    QVERIFY(!player.LoadSoundFromRecordingSession(2, recorder));
}

void TestSoundPlayer::spectrumPaintsItsHost()
{
    SoundRecorder recorder;
    SpectrumDisplay &spectrum = recorder.GetSpectrum();
    QWidget host;
    host.resize(160, 60);
    // The display draws on the host widget from this point on, in the three colours set next.
    spectrum.attach(&host);
    spectrum.setColors(Qt::black, Qt::green, Qt::red);
    const Pcm loud = tone(0.1, 44100, 2, 1000.0, 0.9);
    auto countGreen = [&] {
        const QImage shot = host.grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == QColor(Qt::green).rgb();
        return n;
    };
    // 0.1 s of a loud 1000 Hz tone is pushed while the display is still hidden.
    spectrum.push(loud.samples.data(), loud.frames(), 2, 44100);
    // Three refresh periods give a hidden display time to draw wrongly if it would.
    QTest::qWait(3 * SpectrumDisplay::kRefreshMs);
    QCOMPARE(countGreen(), 0); // hidden: the host paints itself
    spectrum.show();
    QTRY_VERIFY(countGreen() > 50);
    // The top-right corner pixel of the 160x60 host must stay the background colour.
    QCOMPARE(host.grab().toImage().pixel(159, 0), QColor(Qt::black).rgb());
    spectrum.hide();
    // Hiding takes effect at once: the very next grab shows no green.
    QCOMPARE(countGreen(), 0);
    spectrum.detach();
}

QTEST_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"
