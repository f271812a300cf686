// Every sound heard whole on a busy machine. The players play through a PulseAudio null sink
// of the test's own (so that nobody else's sound is recorded) while CPU-bound processes keep
// both cores busy; what the sink played is recorded from its monitor and compared, ten
// milliseconds at a time, with each sound, also where two sounds play at once.

#include "pcmconverter.h"
#include "sinkmonitor.h"
#include "sounddecoder.h"
#include "soundplayer.h"
#include "sounds.h"
#include "speech.h"
#include "tempostream.h"
#include "testsounds.h"

#include <QAudioDevice>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace {

constexpr int kRate = SinkMonitor::kRate;
constexpr int kWindow = kRate / 100; // 10 ms
// A stretch of a sound is voiced above this RMS (16-bit scale), and heard where the
// recording holds at least this share of it.
constexpr double kVoicedLevel = 300.0;
constexpr double kHeardShare = 0.5;
constexpr int kToleranceMs = 20;
// Two per core: the load average of an old or busy PC.
constexpr int kBusyProcesses = 4;
// A busy process ends by itself after this even if the test does not end it.
constexpr int kBusyLimitSeconds = 60;
// Game timings: a won board's sound follows the last match after a second.
constexpr int kWinDelayMs = 1000;
constexpr int kModalMs = 1500;
constexpr int kBoxBuildMs = 400;
constexpr int kSliceMs = 30;
constexpr int kBusyScreenMs = 4000;
// The sink renders this little ahead of the monitor recording.
constexpr int kMonitorLatencyMs = 5;

// A lesson sentence, longer than the device buffer.
constexpr const char *kSentence = "Я не могу сегодня прийти, потому что очень занят.";

constexpr int kLessonPlayer = 3;
constexpr int kEffectPlayer = 1;

/// A sound as the monitor recording carries it: 22 050 Hz mono.
std::vector<float> asRecorded(const Pcm &pcm)
{
    const Pcm mono = PcmConverter::convert(pcm, kRate, 1);
    return {mono.samples.begin(), mono.samples.end()};
}

double dot(const float *a, const float *b, qsizetype n)
{
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(a[i]) * b[i];
    return sum;
}

struct Measure
{
    int voicedMs = 0;
    int heardMs = 0;
    QString windows; // the share heard of each voiced stretch, for a failure message
};

/// Where the sound starts in the recording. Its first voiced 100 ms give the candidates; a
/// voiced sound repeats itself every period, so the whole sound decides among them.
std::optional<qsizetype> findStart(const std::vector<float> &rec, const std::vector<float> &sound,
                                   qsizetype from)
{
    const auto recLength = qsizetype(rec.size());
    const qsizetype n = std::min<qsizetype>(kRate / 10, qsizetype(sound.size()) - from);
    if (n <= 0 || recLength < n)
        return std::nullopt;
    const float *t = sound.data() + from;
    const double tt = dot(t, t, n);
    std::vector<double> scores(size_t(recLength - n + 1), 0.0);
    double rr = dot(rec.data(), rec.data(), n);
    double best = 0;
    for (qsizetype o = 0; o + n <= recLength; ++o) {
        if (o > 0) {
            rr += double(rec[size_t(o + n - 1)]) * rec[size_t(o + n - 1)]
                - double(rec[size_t(o - 1)]) * rec[size_t(o - 1)];
        }
        if (rr < tt * 0.05)
            continue;
        scores[size_t(o)] = dot(rec.data() + o, t, n) / std::sqrt(rr * tt);
        best = std::max(best, scores[size_t(o)]);
    }
    const qsizetype length = qsizetype(sound.size()) - from;
    double bestWhole = -1;
    std::optional<qsizetype> at;
    for (qsizetype o = 0; o < qsizetype(scores.size()); ++o) {
        if (best <= 0 || scores[size_t(o)] < 0.8 * best)
            continue;
        const qsizetype m = std::min(length, recLength - o);
        const double whole = dot(rec.data() + o, t, m);
        if (whole > bestWhole) {
            bestWhole = whole;
            at = o - from;
        }
    }
    return at;
}

/// How long the sound was heard in the recording, from its first to its last voiced stretch
/// that the recording holds, against its own voiced length.
Measure measure(const std::vector<float> &rec, const std::vector<float> &sound)
{
    Measure m;
    const qsizetype windows = qsizetype(sound.size()) / kWindow;
    std::vector<bool> voiced(static_cast<size_t>(windows));
    qsizetype firstVoiced = -1;
    qsizetype lastVoiced = -1;
    for (qsizetype w = 0; w < windows; ++w) {
        const float *t = sound.data() + w * kWindow;
        voiced[size_t(w)] = std::sqrt(dot(t, t, kWindow) / kWindow) > kVoicedLevel;
        if (voiced[size_t(w)]) {
            if (firstVoiced < 0)
                firstVoiced = w;
            lastVoiced = w;
        }
    }
    if (firstVoiced < 0)
        return m;
    m.voicedMs = int(lastVoiced - firstVoiced + 1) * 10;
    const auto found = findStart(rec, sound, firstVoiced * kWindow);
    if (!found)
        return m;
    const qsizetype start = *found;
    qsizetype firstHeard = -1;
    qsizetype lastHeard = -1;
    QStringList shares;
    for (qsizetype w = firstVoiced; w <= lastVoiced; ++w) {
        if (!voiced[size_t(w)])
            continue;
        const qsizetype at = start + w * kWindow;
        const float *t = sound.data() + w * kWindow;
        double share = 0;
        if (at >= 0 && at + kWindow <= qsizetype(rec.size()))
            share = dot(rec.data() + at, t, kWindow) / dot(t, t, kWindow);
        shares << QString::number(share, 'f', 1);
        if (share >= kHeardShare) {
            if (firstHeard < 0)
                firstHeard = w;
            lastHeard = w;
        }
    }
    m.windows = shares.join(u' ');
    if (firstHeard >= 0)
        m.heardMs = int(lastHeard - firstHeard + 1) * 10;
    return m;
}

} // namespace

class TestHeardWhole : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heardWhole_data();
    void heardWhole();
    void startLatencyOnIdleMachine();
    void tailHeardOnADeepDevice_data();
    void tailHeardOnADeepDevice();
    void stalledDeviceEndsThePlay();

private:
    static bool loadTests();
    bool startServer();
    void startLoad();
    void endLoad();
    QString effect(const QString &name) const { return m_dir.filePath(name); }
    Pcm sound(const QString &name) const;
    void play(SoundPlayer &player, const QString &script, const QString &word);

    QTemporaryDir m_dir;
    QProcess m_server;
    std::vector<std::unique_ptr<QProcess>> m_busy;
    QHash<QString, QByteArray> m_words;
};

bool TestHeardWhole::loadTests()
{
    // The cases under load keep both cores busy for about a minute: a tool for chasing a cut
    // sound, run on demand rather than in every suite run.
    return qEnvironmentVariableIsSet("ZHUXI_LOAD_TESTS");
}

bool TestHeardWhole::startServer()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pulseaudio.isEmpty() || pactl.isEmpty() || !m_dir.isValid())
        return false;
    const QString runtime = m_dir.filePath(QStringLiteral("pulse"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = runtime + QStringLiteral("/native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), runtime);
    m_server.setProcessEnvironment(env);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(pulseaudio,
                   {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                    QStringLiteral("--use-pid-file=false"),
                    // Ends by itself soon after a test that died without ending it.
                    QStringLiteral("--exit-idle-time=10"), QStringLiteral("-n"),
                    QStringLiteral("--load=module-native-protocol-unix socket=") + socket,
                    QStringLiteral("--load=module-null-sink sink_name=null"),
                    // As scripts/start-audio.sh sets it up: the recorder's input reads the
                    // sink's monitor too.
                    QStringLiteral("--load=module-remap-source master=null.monitor source_name=mic")});
    if (!m_server.waitForStarted(5000))
        return false;
    // Everything this process and its children open from now on plays here.
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    return QTest::qWaitFor(
            [&] {
                QProcess info;
                info.setStandardOutputFile(QProcess::nullDevice());
                info.setStandardErrorFile(QProcess::nullDevice());
                info.start(pactl, {QStringLiteral("info")});
                return m_server.state() == QProcess::Running && info.waitForFinished(5000)
                    && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
            },
            10000);
}

void TestHeardWhole::initTestCase()
{
    // Before anything opens the audio system: it connects once, to the server named then.
    if (!startServer())
        QSKIP("no PulseAudio server of the test's own could be started");
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("the test's PulseAudio server offers no output");
    // The course's sounds serve the cases under load only.
    if (!loadTests())
        return;
    for (const auto &[name, bytes] : Sounds::effects()) {
        QFile f(effect(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Course words as the course holds them: the voice's MP3 at 22 050 Hz mono.
    for (const QString &word : {QStringLiteral("на"), QStringLiteral("мочь"), QStringLiteral("слово"),
                                QString::fromUtf8(kSentence)}) {
        QString error;
        const auto mp3 = Speech::synthesizeToMp3(word, Speech::Language::Russian, 0,
                                                 Mp3Format{Speech::kSampleRate, 64, 1}, &error);
        QVERIFY2(mp3, qPrintable(error));
        m_words.insert(word, *mp3);
    }
}

void TestHeardWhole::cleanupTestCase()
{
    endLoad();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

void TestHeardWhole::startLoad()
{
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    QVERIFY(!timeout.isEmpty());
    for (int i = 0; i < kBusyProcesses; ++i) {
        auto busy = std::make_unique<QProcess>();
        // At the test's own priority (inherited), bounded by `timeout` should the test die.
        busy->start(timeout, {QString::number(kBusyLimitSeconds), QStringLiteral("sh"),
                              QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        QVERIFY(busy->waitForStarted(5000));
        m_busy.push_back(std::move(busy));
    }
}

void TestHeardWhole::endLoad()
{
    for (auto &busy : m_busy) {
        // `timeout` passes the signal on to the loop it runs.
        busy->terminate();
        if (!busy->waitForFinished(3000))
            busy->kill();
        busy->waitForFinished(1000);
    }
    m_busy.clear();
}

Pcm TestHeardWhole::sound(const QString &name) const
{
    QString error;
    std::optional<Pcm> pcm;
    if (m_words.contains(name)) {
        pcm = SoundDecoder::decode(m_words.value(name), &error);
    } else {
        pcm = SoundDecoder::decodeFile(effect(name), &error);
    }
    return pcm ? *pcm : Pcm();
}

void TestHeardWhole::play(SoundPlayer &player, const QString &script, const QString &word)
{
    // What a screen does in one event: a lesson word, a game's match (the word, then the
    // match sound), a won board (the win sound, then the win message), the time running
    // out (its sound, then a message box). A modal box runs its own event loop.
    const auto modal = [] {
        // Building and laying out a message box takes a while on a busy machine, and the
        // event loop does not run meanwhile.
        QElapsedTimer building;
        building.start();
        while (building.elapsed() < kBoxBuildMs) {
        }
        QDialog box;
        QTimer::singleShot(kModalMs, &box, &QDialog::accept);
        box.exec();
    };
    const auto playWord = [&] {
        QVERIFY(player.LoadSoundFromMemory(kLessonPlayer, m_words.value(word)));
        QVERIFY(player.PlaySound(kLessonPlayer));
    };
    const auto playEffect = [&](const QString &name) {
        player.StopSound(kEffectPlayer);
        QVERIFY(player.LoadSound(kEffectPlayer, effect(name)));
        QVERIFY(player.PlaySound(kEffectPlayer));
    };
    if (script == "word") {
        playWord();
    } else if (script == "word, busy screen") {
        playWord();
        // The screen redraws and lays itself out for a while after the click: the event
        // loop runs, but between long slices of work.
        auto *slices = new QTimer(&player);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(slices, &QTimer::timeout, slices, [slices, clock] {
            QElapsedTimer slice;
            slice.start();
            while (slice.elapsed() < kSliceMs) {
            }
            if (clock->elapsed() > kBusyScreenMs)
                slices->stop();
        });
        slices->start(0);
    } else if (script == "word, box") {
        playWord();
        modal();
    } else if (script == "match") {
        playWord();
        playEffect(QStringLiteral("ok.wav"));
    } else if (script == "win") {
        playWord();
        playEffect(QStringLiteral("ok.wav"));
        QTimer::singleShot(kWinDelayMs, &player, [playEffect, modal] {
            playEffect(QStringLiteral("pass.wav"));
            modal();
        });
    } else if (script == "time up") {
        playEffect(QStringLiteral("WRONG.wav"));
        modal();
    }
}

void TestHeardWhole::heardWhole_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("word");
    // The sounds to find in the recording, and the plays to wait for.
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<int>("ends");
    QTest::addColumn<int>("tempo");
    QTest::newRow("на on the lesson player") << "word" << "на" << QStringList{"на"} << 1 << 0;
    QTest::newRow("мочь on the lesson player") << "word" << "мочь" << QStringList{"мочь"} << 1 << 0;
    QTest::newRow("мочь, slower") << "word" << "мочь" << QStringList{"мочь"} << 1 << -20;
    QTest::newRow("a sentence, then a busy screen")
            << "word, busy screen" << kSentence << QStringList{kSentence} << 1 << 0;
    QTest::newRow("ok.wav and a word in one turn")
            << "match" << "слово" << QStringList{"слово", "ok.wav"} << 2 << 0;
    QTest::newRow("pass.wav after a match")
            << "win" << "слово" << QStringList{"слово", "ok.wav", "pass.wav"} << 3 << 0;
    QTest::newRow("WRONG.wav, then a modal box") << "time up" << "" << QStringList{"WRONG.wav"} << 1 << 0;
    QTest::newRow("a word, then a modal box") << "word, box" << "на" << QStringList{"на"} << 1 << 0;
}

void TestHeardWhole::heardWhole()
{
    QFETCH(QString, script);
    QFETCH(QString, word);
    QFETCH(QStringList, sounds);
    QFETCH(int, ends);
    QFETCH(int, tempo);
    if (!loadTests())
        QSKIP("set ZHUXI_LOAD_TESTS=1 to hear every sound under load");
    SoundPlayer player;
    player.SetTempoPerc(kLessonPlayer, tempo);
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    SinkMonitor monitor;
    QVERIFY(monitor.start(QStringLiteral("null.monitor"), kMonitorLatencyMs));
    startLoad();
    // The busy processes have the cores before the screen's event comes.
    monitor.collect(300);
    QTimer::singleShot(0, &player, [&] { play(player, script, word); });
    const bool ended = QTest::qWaitFor([&] { monitor.collect(20); return done.count() >= ends; },
                                       kWinDelayMs + kModalMs + 8000);
    // The monitor carries what the sink played a little later.
    monitor.collect(400);
    endLoad();
    monitor.stop();
    QVERIFY2(ended, qPrintable(QStringLiteral("%1 of %2 plays ended").arg(done.count()).arg(ends)));

    const std::vector<qint16> recorded = monitor.samples();
    const std::vector<float> rec(recorded.begin(), recorded.end());
    QStringList failures;
    for (const QString &name : sounds) {
        // Words play on the lesson player, at its tempo.
        const Pcm played = m_words.contains(name) ? TempoStream::apply(sound(name), tempo) : sound(name);
        const Measure m = measure(rec, asRecorded(played));
        QVERIFY(m.voicedMs > 0);
        qInfo().noquote() << QStringLiteral("%1: heard %2 ms of %3 ms voiced").arg(name).arg(m.heardMs).arg(m.voicedMs);
        if (std::abs(m.heardMs - m.voicedMs) > kToleranceMs) {
            failures << QStringLiteral("%1 heard %2 ms of %3 ms (share heard every 10 ms: %4)")
                                .arg(name).arg(m.heardMs).arg(m.voicedMs).arg(m.windows);
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))
                                            + QStringLiteral("; recording RMS per 0.1 s: ")
                                            + monitor.profile()));
}

void TestHeardWhole::startLatencyOnIdleMachine()
{
    // Not a limit (the benchmarks keep those): the delay from PlaySound to the first sound on
    // the monitor, for the record. The monitor's own delay is in it and stays the same.
    if (!loadTests())
        QSKIP("set ZHUXI_LOAD_TESTS=1 to hear every sound under load");
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(player.LoadSound(kEffectPlayer, effect(QStringLiteral("pass.wav"))));
    SinkMonitor monitor;
    QVERIFY(monitor.start(QStringLiteral("null.monitor"), kMonitorLatencyMs));
    std::vector<qsizetype> starts;
    std::vector<qint64> ends; // from PlaySound to the reported end, beyond the sound's length
    for (int i = 0; i < 10; ++i) {
        monitor.collect(200);
        starts.push_back(monitor.samplesNow());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(player.PlaySound(kEffectPlayer));
        QVERIFY(QTest::qWaitFor([&] { monitor.collect(10); return done.count() > i; }, 5000));
        ends.push_back(clock.elapsed() - player.sound(kEffectPlayer)->durationMs());
    }
    std::sort(ends.begin(), ends.end());
    qInfo().noquote() << QStringLiteral("end reported after the sound's length: median %1 ms (%2 .. %3)")
                                 .arg(ends[ends.size() / 2]).arg(ends.front()).arg(ends.back());
    monitor.collect(300);
    monitor.stop();
    const std::vector<qint16> rec = monitor.samples();
    std::vector<double> delays;
    for (qsizetype start : starts) {
        for (qsizetype i = start; i < qsizetype(rec.size()); ++i) {
            if (std::abs(rec[size_t(i)]) > 1000) {
                delays.push_back(double(i - start) * 1000.0 / kRate);
                break;
            }
        }
    }
    QCOMPARE(delays.size(), starts.size());
    std::sort(delays.begin(), delays.end());
    qInfo().noquote() << QStringLiteral("PlaySound to first sound on the monitor: median %1 ms (%2 .. %3)")
                                 .arg(delays[delays.size() / 2], 0, 'f', 1)
                                 .arg(delays.front(), 0, 'f', 1)
                                 .arg(delays.back(), 0, 'f', 1);
}

namespace {

// A sound card plays what the sound server mixed a while ago: the server keeps its device
// this far ahead when nothing asks for less. A recorder asking for this latency keeps the
// null sink as far ahead, and like a sound card the sink takes back what it had mixed of a
// stream that goes away; a recorder asking for a few milliseconds would hide that.
constexpr int kDeepDeviceMs = 300;
// Each test sound: a long head (the monitor of a sink that far ahead can miss the first
// part of a stream, which a sound card does not), then a marker at its own pitch whose
// heard length is measured.
constexpr double kHeadSeconds = 0.7;
constexpr int kMarkerMs = 150;
constexpr double kMarkerLevel = 0.4;

std::shared_ptr<const Pcm> markedSound(double headHz, double markerHz)
{
    return std::make_shared<const Pcm>(testsounds::concat(
            testsounds::tone(kHeadSeconds, kRate, 1, headHz, kMarkerLevel),
            testsounds::tone(kMarkerMs / 1000.0, kRate, 1, markerHz, kMarkerLevel)));
}

/// How long the recording holds a tone of this pitch at about the level it was played at,
/// in 10 ms steps.
int heardMs(const std::vector<qint16> &rec, double hz)
{
    int windows = 0;
    for (size_t start = 0; start + kWindow <= rec.size(); start += kWindow) {
        const double amplitude = testsounds::amplitudeAt(rec.data() + start, kWindow, 1, kRate, hz);
        windows += amplitude > kHeardShare * kMarkerLevel * 32767;
    }
    return windows * 10;
}

} // namespace

void TestHeardWhole::tailHeardOnADeepDevice_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("a word on the lesson player") << "word";
    QTest::newRow("a word and an effect in one turn") << "together";
    QTest::newRow("an effect, then the next one when it ends") << "chain";
}

void TestHeardWhole::tailHeardOnADeepDevice()
{
    // No load: a sound card with a deep buffer alone cuts the end of a sound whose stream
    // is closed as soon as the server has taken its last sample.
    QFETCH(QString, script);
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    SinkMonitor monitor;
    QVERIFY(monitor.start(QStringLiteral("null.monitor"), kDeepDeviceMs));
    monitor.collect(500);
    // Each sound's marker pitch, and the plays to wait for.
    QList<double> markers;
    int ends = 1;
    QVERIFY(player.LoadSoundFromPcm(kLessonPlayer, markedSound(500, 1500)));
    if (script == "word") {
        markers = {1500};
        QVERIFY(player.PlaySound(kLessonPlayer));
    } else if (script == "together") {
        markers = {1500, 2500};
        ends = 2;
        QVERIFY(player.LoadSoundFromPcm(kEffectPlayer, markedSound(700, 2500)));
        QVERIFY(player.PlaySound(kLessonPlayer));
        QVERIFY(player.PlaySound(kEffectPlayer));
    } else {
        markers = {1500, 2500};
        ends = 2;
        QVERIFY(player.LoadSoundFromPcm(kEffectPlayer, markedSound(500, 1500)));
        connect(&player, &SoundPlayer::OnSoundPlaybackDone, &player, [&player](int p) {
            if (p == kEffectPlayer && player.LoadSoundFromPcm(kEffectPlayer, markedSound(700, 2500)))
                player.PlaySound(kEffectPlayer);
        }, Qt::SingleShotConnection);
        QVERIFY(player.PlaySound(kEffectPlayer));
    }
    QElapsedTimer clock;
    clock.start();
    const bool ended = QTest::qWaitFor([&] { monitor.collect(20); return done.count() >= ends; }, 10000);
    qInfo().noquote() << QStringLiteral("the last end reported %1 ms after the first play started").arg(clock.elapsed());
    // The recorder gets what the sink played this much later.
    monitor.collect(kDeepDeviceMs + 700);
    monitor.stop();
    QVERIFY2(ended, qPrintable(QStringLiteral("%1 of %2 plays ended").arg(done.count()).arg(ends)));
    const std::vector<qint16> rec = monitor.samples();
    QStringList failures;
    for (double hz : markers) {
        const int heard = heardMs(rec, hz);
        qInfo().noquote() << QStringLiteral("%1 Hz marker: heard %2 ms of %3 ms").arg(hz).arg(heard).arg(kMarkerMs);
        if (std::abs(heard - kMarkerMs) > kToleranceMs)
            failures << QStringLiteral("the %1 Hz end heard %2 ms of %3 ms").arg(hz).arg(heard).arg(kMarkerMs);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))
                                            + QStringLiteral("; recording RMS per 0.1 s: ")
                                            + monitor.profile()));
}

void TestHeardWhole::stalledDeviceEndsThePlay()
{
    // A device that stops taking sound (here the sink is suspended) must not leave a screen
    // waiting for the end of a play for ever.
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(player.LoadSoundFromPcm(kLessonPlayer, markedSound(500, 1500)));
    QVERIFY(player.PlaySound(kLessonPlayer));
    QTest::qWait(100);
    QCOMPARE(QProcess::execute(pactl, {QStringLiteral("suspend-sink"), QStringLiteral("null"), QStringLiteral("1")}), 0);
    QElapsedTimer clock;
    clock.start();
    const bool ended = done.wait(10000);
    QProcess::execute(pactl, {QStringLiteral("suspend-sink"), QStringLiteral("null"), QStringLiteral("0")});
    QVERIFY(ended);
    qInfo().noquote() << QStringLiteral("the stalled play ended %1 ms after the device stopped").arg(clock.elapsed());
    QCOMPARE(done.count(), 1);
    QCOMPARE(player.GetPlayerStatus(kLessonPlayer), 0);
}

QTEST_MAIN(TestHeardWhole)
#include "test_heard_whole.moc"
