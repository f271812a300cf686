// bench_export — speed of the audio export pipeline, like for like with the `lame` command.
// Takes a word lesson of the generated course with its stored sounds (Sound_Zv, Sound_Chi:
// 22.05 kHz mono MP3, as the course keeps them) and the course's own pause files, and exports
// it with R 2, C 1, a 2 s pause, Russian first, through the same appender and piece order the
// export screen uses, without a window: decode each piece, convert it to 44.1 kHz stereo,
// encode at 128 kbit/s. Then the `lame` command makes the same output format from the same
// pieces (their PCM at their own rate, in the same order), without the ReplayGain analysis
// that our writer does not do either. Prints the realtime factor and the ratios of the wall
// and CPU times (best of three runs each, alternating). Usage: bench_export [content folder] [lesson]

#include "audioexport.h"
#include "audiofile.h"
#include "benchsupport.h"
#include "datastore.h"
#include "exportappender.h"
#include "lessondefaults.h"
#include "pcmconverter.h"
#include "sounddecoder.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace {

/// Wall and CPU milliseconds of one run; the CPU time does not count waiting for a core on a
/// busy machine.
struct Times
{
    double wallMs = -1, cpuMs = -1;
    void keepBest(const Times &t)
    {
        wallMs = wallMs < 0 ? t.wallMs : std::min(wallMs, t.wallMs);
        cpuMs = cpuMs < 0 ? t.cpuMs : std::min(cpuMs, t.cpuMs);
    }
};

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
        + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// One export of `words` lesson rows; returns its times, wallMs -1 on a failure. `order`
/// receives the files in the order they were appended.
Times exportOnce(const QTemporaryDir &dir, const CourseFolder &course, int words,
                  const QString &out, qint64 *audioMs, QStringList *order)
{
    using namespace AudioExport;
    order->clear();
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = processCpuMs();
    AudioFile reader, writer;
    ExportAppender appender(reader, writer);
    if (!appender.createOutput(out, 44100, 128, 2))
        return {};
    const QString lead = course.file(QStringLiteral("MuteData/1.MP3"));
    const QString pause = course.file(QStringLiteral("MuteData/2.MP3"));
    const QString pieceFile = dir.filePath(QStringLiteral("Temp_File.mp3"));
    const auto enqueue = [&](const QString &file, const QString &copyOf = {}) {
        ExportAppender::Source source;
        source.file = file;
        source.removeAfter = !copyOf.isEmpty();
        appender.enqueue(source);
        order->append(copyOf.isEmpty() ? file : copyOf);
    };
    enqueue(lead);
    for (int item = 0; item < words; ++item) {
        int R = 2, C = 1;
        int kind = pieceKind(true, false);
        for (;;) {
            // As the screen does: the stored sound becomes the piece file, then is appended.
            const QString stored = dir.filePath(
                QStringLiteral("%1_%2.mp3").arg(pieceLanguage(kind) == 0 ? "ru" : "zh").arg(item));
            QFile::remove(pieceFile);
            QFile::copy(stored, pieceFile);
            enqueue(pieceFile, stored);
            enqueue(pause);
            if (appender.runToEnd() != ExportAppender::Status::Done)
                return {};
            const NextStep next = nextStep(kind, R, C, true);
            R = next.russianRepeatsLeft;
            C = next.chineseRepeatsLeft;
            if (next.next == NextPiece::Advance)
                break;
            kind = pieceKind(next.next == NextPiece::First, false);
        }
    }
    if (!writer.CloseFile())
        return {};
    *audioMs = appender.audioLengthMs();
    return {double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpuStart};
}

/// The pieces' PCM in export order at the rate of the lesson's sounds (order[1], the first
/// stored sound; the pause files are silence whatever their rate), as lame's input: stereo,
/// so that lame writes a stereo file as the export does (it makes mono from a mono input).
std::optional<Pcm> piecesInOrder(const QStringList &order, int *rate, int *channels)
{
    const auto first = SoundDecoder::decodeFile(order.value(1));
    if (!first)
        return std::nullopt;
    *rate = first->sampleRate;
    *channels = first->channels;
    Pcm all{first->sampleRate, 2, {}};
    for (const QString &file : order) {
        const auto pcm = SoundDecoder::decodeFile(file);
        if (!pcm)
            return std::nullopt;
        const Pcm same = PcmConverter::convert(*pcm, all.sampleRate, 2);
        all.samples.insert(all.samples.end(), same.samples.begin(), same.samples.end());
    }
    return all;
}

Times lameOnce(const QString &lame, const QString &wav, const QString &out)
{
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = childrenCpuMs();
    QProcess p;
    // --resample is a no-op for an input already at 44.1 kHz.
    p.start(lame, {QStringLiteral("--quiet"), QStringLiteral("--noreplaygain"),
                   QStringLiteral("--resample"), QStringLiteral("44.1"), QStringLiteral("-b"),
                   QStringLiteral("128"), QStringLiteral("-m"), QStringLiteral("j"), wav, out});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return {double(clock.nsecsElapsed()) / 1e6, childrenCpuMs() - cpuStart};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString content = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QStringLiteral(ZHUXI_SOURCE_DIR "/content");
    const QString lesson = argc > 2 ? QString::fromLocal8Bit(argv[2]) : LessonDefaults::kWordLesson;
    CourseFolder course(content);
    if (!course.ok) {
        std::fprintf(stderr, "bench_export: coursegen failed\n");
        return 1;
    }
    DataStore store(course.dir.path());
    store.configureStandard();
    const QString message = OpenCourseDatabase(store, QStringLiteral("Word"), LessonDefaults::kWordBook);
    SqlDatabase &words = store.database(DbName::kWordData);
    const auto rows = message.isEmpty()
        ? words.readTable(QStringLiteral("TB_Word"), QStringLiteral("Lesson"), lesson)
        : std::nullopt;
    if (!rows || rows->RecordCount() == 0) {
        std::fprintf(stderr, "bench_export: no rows for %s: %s\n", qPrintable(lesson),
                     qPrintable(message.isEmpty() ? words.lastError() : message));
        return 1;
    }
    QTemporaryDir dir;
    for (int i = 0; i < rows->RecordCount(); ++i) {
        if (!write(dir.filePath(QStringLiteral("ru_%1.mp3").arg(i)), rows->value(i, u"Sound_Zv").toByteArray())
            || !write(dir.filePath(QStringLiteral("zh_%1.mp3").arg(i)), rows->value(i, u"Sound_Chi").toByteArray())) {
            std::fprintf(stderr, "bench_export: cannot write the lesson's sounds\n");
            return 1;
        }
    }
    store.disconnectAll();

    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    const QString out = dir.filePath(QStringLiteral("lesson.mp3"));
    const QString wav = dir.filePath(QStringLiteral("pieces.wav"));
    const QString wavOut = dir.filePath(QStringLiteral("output.wav"));
    Times best, lameBest, lameEncodeOnly;
    qint64 audioMs = 0;
    QStringList order;
    int rate = 0, channels = 0;
    for (int run = 0; run < 3; ++run) {
        const Times ours = exportOnce(dir, course, rows->RecordCount(), out, &audioMs, &order);
        if (ours.wallMs < 0) {
            std::fprintf(stderr, "bench_export: the export failed\n");
            return 1;
        }
        best.keepBest(ours);
        if (lame.isEmpty())
            continue;
        if (run == 0) {
            const auto pcm = piecesInOrder(order, &rate, &channels);
            const auto output = SoundDecoder::decodeFile(out);
            if (!pcm || !write(wav, WavFile::toBytes(*pcm)) || !output
                || !write(wavOut, WavFile::toBytes(*output))) {
                std::fprintf(stderr, "bench_export: cannot write the pieces for lame\n");
                return 1;
            }
        }
        const Times theirs = lameOnce(lame, wav, dir.filePath(QStringLiteral("lame.mp3")));
        if (theirs.wallMs < 0) {
            std::fprintf(stderr, "bench_export: lame failed\n");
            return 1;
        }
        lameBest.keepBest(theirs);
        const Times encodeOnly = lameOnce(lame, wavOut, dir.filePath(QStringLiteral("lame.mp3")));
        if (encodeOnly.wallMs < 0)
            return 1;
        lameEncodeOnly.keepBest(encodeOnly);
    }
    std::printf("export: %d words of %s, %.1f s of audio in %.3f s wall, %.3f s CPU: %.0fx realtime\n",
                rows->RecordCount(), qPrintable(lesson), audioMs / 1000.0, best.wallMs / 1000.0,
                best.cpuMs / 1000.0, audioMs / std::max(1.0, best.wallMs));
    if (lame.isEmpty()) {
        std::printf("lame: the command is missing; no ratio\n");
        return 0;
    }
    std::printf("lesson sounds: %d Hz, %d channel(s); output 44100 Hz stereo 128 kbit/s\n", rate, channels);
    std::printf("lame:   the same pieces (PCM, no ReplayGain) to the same format in %.3f s wall, %.3f s CPU\n",
                lameBest.wallMs / 1000.0, lameBest.cpuMs / 1000.0);
    std::printf("ratio export/lame: %.2f wall, %.2f CPU (target <= 1.1)\n",
                best.wallMs / std::max(1.0, lameBest.wallMs), best.cpuMs / std::max(1.0, lameBest.cpuMs));
    // Without the decoding and the conversion, which lame's share above includes too.
    std::printf("lame encoding alone (the output's PCM, already 44.1 kHz stereo): %.3f s wall, %.3f s CPU\n",
                lameEncodeOnly.wallMs / 1000.0, lameEncodeOnly.cpuMs / 1000.0);
    return 0;
}
