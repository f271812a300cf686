// bench_export — speed of the audio export pipeline. Exports a 20-word lesson (synthesised
// Russian words and Chinese meanings, stored as 44.1 kHz stereo MP3 like the course sounds)
// with R 2, C 1, a 2 s pause, Russian first, through the same appender and piece order the
// export screen uses, without a window. Prints the produced audio length divided by the
// wall time, then times the `lame` command encoding the same PCM (decoded from our output)
// and prints the ratio of our wall time to lame's (best of three runs each).

#include "audioexport.h"
#include "audiofile.h"
#include "exportappender.h"
#include "mp3encoder.h"
#include "sounddecoder.h"
#include "speech.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct Word
{
    const char *ru, *zh;
};

constexpr Word kWords[] = {
    { "и", "和" },
    { "в", "在……里" },
    { "не", "不" },
    { "он", "他" },
    { "на", "在……上" },
    { "я", "我" },
    { "что", "什么" },
    { "тот", "那个" },
    { "быть", "是" },
    { "с", "和……一起" },
    { "а", "而" },
    { "весь", "全部" },
    { "это", "这" },
    { "как", "怎样" },
    { "она", "她" },
    { "по", "沿着" },
    { "но", "但是" },
    { "они", "他们" },
    { "к", "向" },
    { "у", "在……旁边" },
};

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// One export; returns the wall milliseconds, or -1 on a failure.
qint64 exportOnce(const QTemporaryDir &dir, const QString &out, qint64 *audioMs)
{
    using namespace AudioExport;
    QElapsedTimer clock;
    clock.start();
    AudioFile reader, writer;
    ExportAppender appender(reader, writer);
    if (!appender.createOutput(out, 44100, 128, 2))
        return -1;
    const QString lead = dir.filePath(QStringLiteral("1.MP3"));
    const QString pause = dir.filePath(QStringLiteral("2.MP3"));
    const QString pieceFile = dir.filePath(QStringLiteral("Temp_File.mp3"));
    ExportAppender::Source source;
    source.file = lead;
    appender.enqueue(source);
    for (int item = 0; item < int(std::size(kWords)); ++item) {
        int R = 2, C = 1;
        int kind = pieceKind(true, false);
        for (;;) {
            // As the screen does: the stored sound becomes the piece file, then is appended.
            const QString stored = dir.filePath(
                QStringLiteral("%1_%2.mp3").arg(pieceLanguage(kind) == 0 ? "ru" : "zh").arg(item));
            QFile::remove(pieceFile);
            QFile::copy(stored, pieceFile);
            ExportAppender::Source piece;
            piece.file = pieceFile;
            piece.removeAfter = true;
            appender.enqueue(piece);
            ExportAppender::Source silence;
            silence.file = pause;
            appender.enqueue(silence);
            if (appender.runToEnd() != ExportAppender::Status::Done)
                return -1;
            const NextStep next = nextStep(kind, R, C, true);
            R = next.russianRepeatsLeft;
            C = next.chineseRepeatsLeft;
            if (next.next == NextPiece::Advance)
                break;
            kind = pieceKind(next.next == NextPiece::First, false);
        }
    }
    writer.CloseFile();
    *audioMs = appender.audioLengthMs();
    return clock.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    for (int i = 0; i < int(std::size(kWords)); ++i) {
        const auto ru
            = Speech::synthesizeToMp3(QString::fromUtf8(kWords[i].ru), Speech::Language::Russian);
        const auto zh
            = Speech::synthesizeToMp3(QString::fromUtf8(kWords[i].zh), Speech::Language::Chinese);
        if (!ru || !zh || !write(dir.filePath(QStringLiteral("ru_%1.mp3").arg(i)), *ru)
            || !write(dir.filePath(QStringLiteral("zh_%1.mp3").arg(i)), *zh)) {
            std::fprintf(stderr, "bench_export: cannot prepare the lesson\n");
            return 1;
        }
    }
    for (int s : { 1, 2 }) {
        const auto silence = Mp3Encoder::silence(s * 1000);
        if (!silence || !write(dir.filePath(QStringLiteral("%1.MP3").arg(s)), *silence))
            return 1;
    }

    const QString out = dir.filePath(QStringLiteral("lesson.mp3"));
    qint64 best = -1, audioMs = 0;
    for (int run = 0; run < 3; ++run) {
        const qint64 ms = exportOnce(dir, out, &audioMs);
        if (ms < 0) {
            std::fprintf(stderr, "bench_export: the export failed\n");
            return 1;
        }
        best = best < 0 ? ms : std::min(best, ms);
    }
    std::printf("export: %.1f s of audio in %.3f s wall: %.0fx realtime (target >= 50x)\n",
        audioMs / 1000.0, best / 1000.0, double(audioMs) / double(std::max<qint64>(1, best)));

    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (lame.isEmpty()) {
        std::printf("lame: the command is missing; no ratio\n");
        return 0;
    }
    const auto pcm = SoundDecoder::decodeFile(out);
    const QString wav = dir.filePath(QStringLiteral("same.wav"));
    if (!pcm || !write(wav, WavFile::toBytes(*pcm)))
        return 1;
    qint64 lameBest = -1;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess p;
        p.start(lame,
            { QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                QStringLiteral("-m"), QStringLiteral("j"), wav,
                dir.filePath(QStringLiteral("lame.mp3")) });
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return 1;
        const qint64 ms = clock.elapsed();
        lameBest = lameBest < 0 ? ms : std::min(lameBest, ms);
    }
    std::printf("lame:   the same %.1f s of PCM in %.3f s wall\n", pcm->durationMs() / 1000.0,
        lameBest / 1000.0);
    std::printf("ratio export/lame: %.2f (target <= 1.1)\n",
        double(best) / double(std::max<qint64>(1, lameBest)));
    return 0;
}
