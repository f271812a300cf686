// The export screen's realtime factor: seconds of exported audio per second of wall time,
// through the real screen (its step timers, lyric lines and appender), on a lesson of the
// generated course. Usage: bench_export_screen [course content folder] [word lesson]
#include "appcontext.h"
#include "benchsupport.h"
#include "audioexportscreen.h"
#include "exportscreens.h"
#include "lessontable.h"
#include "screenharness.h"
#include "sounddecoder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString content = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZHUXI_SOURCE_DIR "/content");
    CourseFolder folder(content);
    if (!folder.ok) {
        std::fprintf(stderr, "coursegen failed\n");
        return 1;
    }
    registerExportScreens();
    ScreenHarness h(folder);
    const QString out = folder.file(QStringLiteral("out"));
    h.ctx->settings().WriteString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), out);
    QMap<QString, QVariant> settings{{"DefLearn", 0}, {"ZvSpeakCiShu", 2}, {"ChiSpeakCiShu", 1},
                                     {"JGTime", 1}, {"SpeakChinese", 1}, {"OutLrc", 1}};
    if (argc > 2)
        settings.insert(QStringLiteral("cLessonName"), QString::fromLocal8Bit(argv[2]));
    auto *screen = h.open<AudioExportScreen>(9, QStringLiteral("VoiceOut"), settings);
    if (!screen) {
        std::fprintf(stderr, "the export screen did not open\n");
        return 1;
    }
    QElapsedTimer wall;
    timespec cpuStart{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    wall.start();
    // The program's own event loop, as the learner's export runs in: QTest::qWaitFor would
    // sleep 10 ms whenever no event is pending, between every two steps of the export.
    QEventLoop loop;
    screen->setExportEndedHandler([&loop] { loop.quit(); });
    QTimer::singleShot(600000, &loop, [&loop] {
        std::fprintf(stderr, "the export did not end within ten minutes\n");
        loop.quit();
    });
    findWidget<QToolButton>(screen, "startButton")->click();
    if (screen->exporting())
        loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    timespec cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const double cpu = double(cpuEnd.tv_sec - cpuStart.tv_sec) + (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9;
    const auto pcm = SoundDecoder::decodeFile(screen->outputFile());
    const double audio = pcm ? pcm->durationMs() / 1000.0 : 0.0;
    // On a busy machine the wall time includes waiting for a core; the CPU time does not.
    std::printf("rows %d, audio %.1f s, wall %.2f s (realtime factor %.1fx), CPU %.2f s, dialogs %lld\n",
                screen->workingTable()->RecordCount(), audio, seconds, audio / seconds, cpu,
                qlonglong(h.ctx->dialogs().shown().size()));
    return 0;
}
