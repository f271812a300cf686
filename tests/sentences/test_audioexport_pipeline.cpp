/*
 * Tests the export pipeline's pure functions and its appender without a screen: parsing of
 * audio-parameter text, output paths under a root, LRC time tags and lyric-file bytes, the order
 * of Russian and Chinese pieces within an item, and translation requests and replies. The appender
 * tests write generated MP3 sounds into one temporary directory and enqueue them on an
 * ExportAppender. They run it, then decode the output with SoundDecoder to see where sound is
 * heard. Each appender test keeps the same order of calls: createOutput, enqueue, runToEnd or
 * copyNext, then CloseFile on the writer before the file is decoded.
 */
#include "audioexport.h"
#include "audiofile.h"
#include "exportappender.h"
#include "sounddecoder.h"
#include "testsounds.h"
#include "translation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace AudioExport;

namespace {

// Returns false if the file cannot be opened or fewer bytes are written than given; an empty array
// writes an empty file and succeeds, which the unreadable-piece test relies on.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// Spans of sound (RMS above a floor over 10 ms windows) in a decoded file, in ms.
QList<QPair<qint64, qint64>> soundSpans(const Pcm &pcm)
{
    QList<QPair<qint64, qint64>> spans;
    // Frames per 10 ms window: at 44100 Hz a window is 441 frames.
    const qsizetype window = pcm.sampleRate / 100;
    qint64 start = -1;
    // Trailing frames that do not fill a whole window are not examined.
    const qsizetype windows = pcm.frames() / window;
    // The loop runs one step past the last full window with loud left false, so a span still open
    // at the end of the file is closed at windows * 10 ms.
    for (qsizetype w = 0; w <= windows; ++w) {
        bool loud = false;
        if (w < windows) {
            // Samples are interleaved, so window w starts at value w * window * channels and
            // covers window * channels values.
            const auto first = pcm.samples.begin() + w * window * pcm.channels;
            loud = testsounds::rms({ first, first + window * pcm.channels }) > 500;
        }
        // Times are window index times 10 ms, so a piece starting 1000 ms into the output opens a
        // span at window 100.
        if (loud && start < 0)
            start = w * 10;
        if (!loud && start >= 0) {
            spans.append({ start, w * 10 });
            start = -1;
        }
    }
    return spans;
}

// Only the file is set and the other fields keep their defaults, so such a piece has no text to
// speak when its file cannot be read.
ExportAppender::Source source(const QString &file)
{
    ExportAppender::Source s;
    s.file = file;
    return s;
}

} // namespace

class TestAudioExportPipeline : public QObject
{
    Q_OBJECT
private slots:
    void audioParams_data();
    void audioParams();
    void outputNamesStayInTheRoot_data();
    void outputNamesStayInTheRoot();
    void lrcTimes_data();
    void lrcTimes();
    void lrcFileInBothEncodings_data();
    void lrcFileInBothEncodings();
    void multiLineItemIsOneLyricLine_data();
    void multiLineItemIsOneLyricLine();
    void pieceSequence_data();
    void pieceSequence();
    void appendedSpansLandAtTheirTimes();
    void unreadablePieceIsSpokenOrReported();
    void stopMidwayLeavesAPlayableFile();
    void unwritableOutputIsReported();
    void translationRequest();
    void translationReply_data();
    void translationReply();

private:
    // One directory is shared by every test function here, so files written by one test remain for
    // the later ones.
    QTemporaryDir m_dir;
};

void TestAudioExportPipeline::audioParams_data()
{
    // A zero bitrate marks the rows where parsing must yield nothing; the other columns then go
    // unused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("offered") << "128kBPS, 44kHz, Stereo" << 128 << 44100 << 2;
    QTest::newRow("mono 22k") << "64kBPS 22kHz Mono" << 64 << 22050 << 1;
    QTest::newRow("88k 320") << "320kBPS,88kHz,Stereo" << 0 << 0
                             << 0; // commas alone do not separate
    // The kHz figure maps to a rate instead of being multiplied by 1000: 44 gives 44100, 22 gives
    // 22050 and 88 gives 88200, while 45 has no rate and fails.
    QTest::newRow("88k 320 blanks") << "320kBPS, 88kHz, Stereo" << 320 << 88200 << 2;
    QTest::newRow("unknown rate") << "128kBPS, 45kHz, Stereo" << 0 << 0 << 0;
    // All three parts are needed: without the channel label the parse fails.
    QTest::newRow("missing label") << "128kBPS, 44kHz" << 0 << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0 << 0;
}

void TestAudioExportPipeline::audioParams()
{
    QFETCH(QString, text);
    QFETCH(int, bitrate);
    QFETCH(int, rate);
    QFETCH(int, channels);
    const auto p = parseAudioParams(text);
    if (bitrate == 0) {
        QVERIFY(!p);
        return;
    }
    QVERIFY(p);
    // The whole AudioParams value is compared, as bitrate, rate and channels in that order.
    QCOMPARE(*p, (AudioParams { bitrate, rate, channels }));
}

void TestAudioExportPipeline::outputNamesStayInTheRoot_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<bool>("sentences");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("mp3");
    // The named rows show the folder is the book name with a suffix chosen by the sentences flag,
    // and the MP3 name is the lesson name plus ".mp3".
    QTest::newRow("word lesson") << "俄语高频词汇"
                                 << "俄语高频词汇(一)第1组" << false << "俄语高频词汇-单词"
                                 << "俄语高频词汇(一)第1组.mp3";
    QTest::newRow("sentence lesson") << "常用俄语会话"
                                     << "招呼与问候—对话1" << true << "常用俄语会话-句子"
                                     << "招呼与问候—对话1.mp3";
    // Unsafe names: only where they land is checked.
    QTest::newRow("separators") << "../../etc"
                                << "a/../b" << false << ""
                                << "";
    // A lesson named ".." must not climb out of the book folder.
    QTest::newRow("dots only") << "书"
                               << ".." << true << ""
                               << "";
    // Each of the 200 characters takes 3 bytes in UTF-8, 600 in all, well above the 255-byte name
    // limit checked below.
    QTest::newRow("200 characters") << "书" << QString(200, u'课') << true << ""
                                    << "";
}

void TestAudioExportPipeline::outputNamesStayInTheRoot()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(bool, sentences);
    QFETCH(QString, folder);
    QFETCH(QString, mp3);
    // The root need not exist: only path strings are compared.
    const QString root = QStringLiteral("/home/u/竹溪俄语MP3");
    const OutputNames n = outputNames(root, book, lesson, sentences);
    // The folder is one level below the root, the files one level below the folder.
    QCOMPARE(QFileInfo(n.exportFolder).dir().path(), root);
    QCOMPARE(QFileInfo(n.outFileName).dir().path(), n.exportFolder);
    // cleanPath resolves any ".." segments before the prefix check, so a name that climbs out is
    // caught even if the dir() checks above pass.
    QCOMPARE(QDir::cleanPath(n.outFileName).startsWith(root + u'/'), true);
    QVERIFY(!QFileInfo(n.exportFolder).fileName().contains(u'/'));
    QVERIFY(!n.outFileName.contains(QStringLiteral("/../")));
    // 255 bytes is the usual file-name limit on Linux file systems.
    QVERIFY(QFileInfo(n.outFileName).fileName().toUtf8().size() <= 255);
    // Rows with an empty folder are the unsafe ones; for them only the placement rules above
    // apply.
    if (!folder.isEmpty()) {
        QCOMPARE(QFileInfo(n.exportFolder).fileName(), folder);
        QCOMPARE(QFileInfo(n.outFileName).fileName(), mp3);
    }
    // The lyric file sits beside the MP3, the four-character ".mp3" ending swapped for ".lrc".
    QCOMPARE(n.lrcFileName, n.outFileName.chopped(4) + QStringLiteral(".lrc"));
}

void TestAudioExportPipeline::lrcTimes_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("lrc");
    QTest::addColumn<QString>("clock");
    // The LRC tag is total minutes and seconds with seconds cut off, so 1999 ms is 00:01; minutes
    // never wrap at the hour, so 3665000 ms is 61:05 and 6000000 ms widens to 100:00. The clock
    // form splits out hours: 3665000 ms is 1 h 1 min 5 s.
    QTest::newRow("start") << qint64(0) << "00:00"
                           << "00:00:00";
    QTest::newRow("cut off") << qint64(1999) << "00:01"
                             << "00:00:01";
    QTest::newRow("minute") << qint64(61000) << "01:01"
                            << "00:01:01";
    QTest::newRow("past the hour") << qint64(3665000) << "61:05"
                                   << "01:01:05";
    QTest::newRow("100 minutes") << qint64(6000000) << "100:00"
                                 << "01:40:00";
}

void TestAudioExportPipeline::lrcTimes()
{
    QFETCH(qint64, ms);
    QFETCH(QString, lrc);
    QFETCH(QString, clock);
    QCOMPARE(lrcTime(ms), lrc);
    QCOMPARE(clockText(ms), clock);
}

void TestAudioExportPipeline::lrcFileInBothEncodings_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("unicode") << int(LrcEncoding::Utf8Bom);
    QTest::newRow("ansi") << int(LrcEncoding::Ansi);
}

void TestAudioExportPipeline::lrcFileInBothEncodings()
{
    QFETCH(int, encoding);
    // The header takes the lines up to index 6, so the first timed line lands at index 7, after
    // the blank header line that yields the "\r\n\r\n" checked below.
    QStringList lines = lrcHeader(QStringLiteral("招呼与问候—对话1"),
        QStringLiteral("常用俄语会话"), QStringLiteral("https://example.org"));
    lines << lrcLine(1000, QStringLiteral("Здравствуйте!"))
          << lrcLine(5500, QStringLiteral("Как дела?"));
    // The closing lines start 1 s after the time given and end 3 s after it: 9000 ms gives [00:10]
    // and, last, [00:12].
    lines << lrcClosing(9000, QStringLiteral("https://example.org"));
    const QByteArray bytes = lrcBytes(lines, LrcEncoding(encoding));
    // Only the Unicode form starts with the three-byte UTF-8 byte order mark.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), encoding == int(LrcEncoding::Utf8Bom));
    QVERIFY(bytes.contains("\r\n\r\n[00:01]"));
    QVERIFY(bytes.endsWith("\r\n"));
    // The round trip must return the same list in either encoding, Cyrillic and Chinese text
    // included.
    const QStringList back = lrcLinesFromBytes(bytes);
    QCOMPARE(back, lines);
    QCOMPARE(back.first(), QStringLiteral("[ti:招呼与问候—对话1]"));
    QCOMPARE(back.at(3), QStringLiteral("[by:竹溪俄语]"));
    QCOMPARE(back.at(7), QStringLiteral("[00:01]Здравствуйте!"));
    QCOMPARE(back.at(9), QStringLiteral("[00:10]竹溪俄语"));
    QCOMPARE(back.last(), QStringLiteral("[00:12]https://example.org"));
}

void TestAudioExportPipeline::multiLineItemIsOneLyricLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // Every kind of line break, CR, LF, CR LF, U+2028 and U+2029, collapses with the blanks around
    // it into one space; empty lines between add nothing and a trailing break is dropped.
    QTest::newRow("one line stays") << "Как дела?" << "[00:02]Как дела?";
    QTest::newRow("LF") << "Как дела?\nХорошо." << "[00:02]Как дела? Хорошо.";
    QTest::newRow("CR LF, blanks round the break")
        << "Как дела?  \r\n  Хорошо." << "[00:02]Как дела? Хорошо.";
    QTest::newRow("CR alone") << "Да.\rНет." << "[00:02]Да. Нет.";
    QTest::newRow("empty lines between") << "Да.\n\n\r\nНет.\n" << "[00:02]Да. Нет.";
    QTest::newRow("Unicode line and paragraph separators")
        << QStringLiteral("Да.\u2028Нет.\u2029Может быть.") << "[00:02]Да. Нет. Может быть.";
}

void TestAudioExportPipeline::multiLineItemIsOneLyricLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    // 2500 ms is cut off to [00:02].
    QCOMPARE(lrcLine(2500, text), line);
    // In the file every line has its time tag and ends with CR LF, whatever the item held.
    QStringList lines = lrcHeader(QStringLiteral("课\n一"), QStringLiteral("书"), {});
    lines << lrcLine(2500, text);
    const QByteArray bytes = lrcBytes(lines, LrcEncoding::Utf8Bom);
    // One LF and one CR per list entry shows that no break from the item reached the file and that
    // every line, the last included, ends with CR LF.
    QCOMPARE(bytes.count('\n'), lines.size());
    QCOMPARE(bytes.count('\r'), lines.size());
    QCOMPARE(lrcLinesFromBytes(bytes).last(), line);
    QCOMPARE(lrcLinesFromBytes(bytes).first(), QStringLiteral("[ti:课 一]"));
}

void TestAudioExportPipeline::pieceSequence_data()
{
    // R and C are the Russian and Chinese repeat counts; the pieces column spells the expected
    // sequence with one letter per piece.
    QTest::addColumn<int>("R");
    QTest::addColumn<int>("C");
    QTest::addColumn<bool>("chineseFirst");
    QTest::addColumn<bool>("speakChinese");
    QTest::addColumn<QString>("pieces");
    QTest::newRow("R2 C1 russian first") << 2 << 1 << false << true << "RRC";
    QTest::newRow("R1 C3 russian first") << 1 << 3 << false << true << "RCCC";
    // Russian first without Chinese speech skips the Chinese pieces entirely, even with C set to
    // 1.
    QTest::newRow("R3 without chinese") << 3 << 1 << false << false << "RRR";
    // Chinese first plays the Chinese pieces even when speakChinese is false.
    QTest::newRow("R2 C1 chinese first") << 2 << 1 << true << false << "CRR";
    QTest::newRow("R1 C2 chinese first") << 1 << 2 << true << true << "CCR";
}

void TestAudioExportPipeline::pieceSequence()
{
    QFETCH(int, R);
    QFETCH(int, C);
    QFETCH(bool, chineseFirst);
    QFETCH(bool, speakChinese);
    QFETCH(QString, pieces);
    QString got;
    // pieceKind(true, ...) gives the item's first piece; pieceLanguage 0 means Russian.
    int kind = pieceKind(true, chineseFirst);
    int zv = R, chi = C;
    // The guard of 50 steps makes a sequence that never reaches Advance fail the comparison
    // instead of looping forever.
    for (int guard = 0; guard < 50; ++guard) {
        got += pieceLanguage(kind) == 0 ? u'R' : u'C';
        // nextStep returns the updated remaining counts and what follows: the first or the second
        // language of the item, or Advance to the next item.
        const NextStep s = nextStep(kind, zv, chi, speakChinese);
        zv = s.russianRepeatsLeft;
        chi = s.chineseRepeatsLeft;
        if (s.next == NextPiece::Advance)
            break;
        // Anything but First selects the item's other language through pieceKind(false, ...).
        kind = pieceKind(s.next == NextPiece::First, chineseFirst);
    }
    QCOMPARE(got, pieces);
}

void TestAudioExportPipeline::appendedSpansLandAtTheirTimes()
{
    // A Russian-first item with R 2, C 1 and a 1 s pause: lead 1 s, R, pause, R, pause, C, pause.
    const QString silence = m_dir.filePath(QStringLiteral("1.MP3"));
    const QString ru = m_dir.filePath(QStringLiteral("ru.mp3"));
    const QString zh = m_dir.filePath(QStringLiteral("zh.mp3"));
    QVERIFY(writeBytes(silence, testsounds::mp3(testsounds::silence(1.0))));
    // The Russian tone is mono at 22050 Hz and the Chinese one stereo at 44100 Hz, so pieces whose
    // format differs from the output must still come out at their own length.
    QVERIFY(writeBytes(ru, testsounds::mp3(testsounds::tone(0.6, 22050, 1, 440))));
    QVERIFY(writeBytes(zh, testsounds::mp3(testsounds::tone(0.4, 44100, 2, 660))));

    AudioFile reader, writer;
    ExportAppender appender(reader, writer);
    const QString out = m_dir.filePath(QStringLiteral("spans.mp3"));
    // The arguments are rate, bitrate and channels, in the reverse order to AudioParams.
    QVERIFY(appender.createOutput(out, 44100, 128, 2));
    QList<qint64> stamps;
    appender.enqueue(source(silence));
    // The lead second is appended on its own first, so the first stamp is 1000.
    QCOMPARE(appender.runToEnd(), ExportAppender::Status::Done);
    for (const QString &piece : { ru, ru, zh }) {
        // The length before a piece is enqueued is the time at which that piece starts in the
        // output.
        stamps << appender.audioLengthMs();
        appender.enqueue(source(piece));
        appender.enqueue(source(silence));
        QCOMPARE(appender.runToEnd(), ExportAppender::Status::Done);
    }
    // The writer is closed before the file is decoded, as in every appender test here.
    writer.CloseFile();

    const auto pcm = SoundDecoder::decodeFile(out);
    QVERIFY(pcm);
    QCOMPARE(pcm->sampleRate, 44100);
    QCOMPARE(pcm->channels, 2);
    QVERIFY(qAbs(pcm->durationMs() - appender.audioLengthMs()) <= 50);
    const auto spans = soundSpans(*pcm);
    // The silences stay under the RMS floor, so only the two Russian tones and the Chinese one
    // form spans.
    QCOMPARE(spans.size(), 3);
    const qint64 lengths[] = { 600, 600, 400 };
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(qAbs(spans[i].first - stamps[i]) <= 50,
            qPrintable(QStringLiteral("piece %1 starts at %2, stamped %3")
                           .arg(i)
                           .arg(spans[i].first)
                           .arg(stamps[i])));
        QVERIFY(qAbs(spans[i].second - spans[i].first - lengths[i]) <= 50);
    }
    // 1000 ms lead, plus 600 ms of Russian and a 1000 ms pause, gives 2600; another 600 and 1000
    // give 4200.
    QCOMPARE(stamps, (QList<qint64> { 1000, 2600, 4200 }));
}

void TestAudioExportPipeline::unreadablePieceIsSpokenOrReported()
{
    const QString empty = m_dir.filePath(QStringLiteral("Temp_File.mp3"));
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.mp3"));
    AudioFile reader, writer;
    ExportAppender appender(reader, writer);
    const QString out = m_dir.filePath(QStringLiteral("fallback.mp3"));
    QVERIFY(appender.createOutput(out, 44100, 128, 2));

    QVERIFY(writeBytes(empty, {}));
    QVERIFY(writeBytes(garbage, QByteArray(3000, 'x')));
    // Fields are file, text to speak, language and a flag set only on the empty file, the piece
    // that is deleted afterwards.
    appender.enqueue({ empty, QStringLiteral("молоко"), Speech::Language::Russian, true });
    appender.enqueue({ garbage, QStringLiteral("牛奶"), Speech::Language::Chinese });
    // Neither file decodes, but both have text, so the text is spoken in their place; the run
    // still ends Done and usedFallback is set.
    QCOMPARE(appender.runToEnd(), ExportAppender::Status::Done);
    QVERIFY(appender.usedFallback());
    QVERIFY(!QFile::exists(empty)); // the temporary piece is gone once copied
    const qint64 spoken = appender.audioLengthMs();
    QVERIFY(spoken > 300);

    // Without a text to speak the piece stops the export and is named.
    QVERIFY(writeBytes(garbage, QByteArray(3000, 'x')));
    appender.enqueue(source(garbage));
    // A piece without text stops the run: ReadFailed is returned, failedFile names the file and
    // the output does not grow.
    QCOMPARE(appender.runToEnd(), ExportAppender::Status::ReadFailed);
    QCOMPARE(appender.failedFile(), garbage);
    QCOMPARE(appender.audioLengthMs(), spoken);
    writer.CloseFile();

    const auto pcm = SoundDecoder::decodeFile(out);
    QVERIFY(pcm);
    // The spoken words leave audible sound in the file, RMS over 200 across all samples.
    QVERIFY(testsounds::rms(pcm->samples) > 200);
}

void TestAudioExportPipeline::stopMidwayLeavesAPlayableFile()
{
    const QString longTone = m_dir.filePath(QStringLiteral("long.mp3"));
    QVERIFY(writeBytes(longTone, testsounds::mp3(testsounds::tone(5.0))));
    AudioFile reader, writer;
    ExportAppender appender(reader, writer);
    const QString out = m_dir.filePath(QStringLiteral("stopped.mp3"));
    QVERIFY(appender.createOutput(out, 44100, 128, 2));
    appender.enqueue(source(longTone));
    // Each call appends part of the piece and reports Working while more is left; two calls leave
    // about 2000 ms, as the duration check below shows.
    QCOMPARE(appender.copyNext(), ExportAppender::Status::Working);
    QCOMPARE(appender.copyNext(), ExportAppender::Status::Working);
    // Stop: the caller forgets the rest and closes both files.
    appender.clear();
    writer.CloseFile();
    // With the queue cleared nothing is pending, so the appender is idle.
    QVERIFY(appender.idle());
    const auto pcm = SoundDecoder::decodeFile(out);
    QVERIFY(pcm);
    QVERIFY(qAbs(pcm->durationMs() - 2000) <= 50);
}

void TestAudioExportPipeline::unwritableOutputIsReported()
{
    AudioFile reader, writer;
    ExportAppender appender(reader, writer);
    // The parent folder is missing and createOutput does not make it, so it fails with
    // CreateFailed.
    QVERIFY(!appender.createOutput(m_dir.filePath(QStringLiteral("gone/x.mp3")), 44100, 128, 2));
    QCOMPARE(writer.LastErrorNum(), int(AudioFile::CreateFailed));
    // A file where the folder should be: refused whatever the rights of the test.
    const QString notAFolder = m_dir.filePath(QStringLiteral("plainfile"));
    QVERIFY(writeBytes(notAFolder, "x"));
    QVERIFY(!appender.createOutput(notAFolder + QStringLiteral("/x.mp3"), 44100, 128, 2));
    QVERIFY(writer.LastErrorNum() != 0);

    // A full disk: creating works, appending fails and says so.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        return;
    const QString longTone = m_dir.filePath(QStringLiteral("full.mp3"));
    QVERIFY(writeBytes(longTone, testsounds::mp3(testsounds::tone(3.0))));
    // On Linux /dev/full opens for writing but every write fails with no space left, so creating
    // succeeds and appending fails.
    QVERIFY(appender.createOutput(QStringLiteral("/dev/full"), 44100, 128, 2));
    appender.enqueue(source(longTone));
    QCOMPARE(appender.runToEnd(), ExportAppender::Status::WriteFailed);
    // After WriteFailed nothing remains queued.
    QVERIFY(appender.idle());
}

void TestAudioExportPipeline::translationRequest()
{
    using namespace Translation;
    // Every UTF-8 byte is escaped, letters and digits too; "я" takes two bytes, %D1%8F.
    QCOMPARE(percentEncodeAll(QStringLiteral("abc")), QByteArray("%61%62%63"));
    QCOMPARE(percentEncodeAll(QStringLiteral("я 1")), QByteArray("%D1%8F%20%31"));
    // appId and text are both fully escaped in the query, and the language names become the codes
    // ru and zh-CHT.
    QCOMPARE(requestUrl(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("A1"),
                 QStringLiteral("abc"), languageCode(QStringLiteral("俄语")),
                 languageCode(QStringLiteral("汉语（繁体）"))),
        QByteArray("http://127.0.0.1:8080/V2/http.svc/Translate?appId=%41%31&text=%61%62%63"
                   "&from=ru&to=zh-CHT"));
    QCOMPARE(languageCode(QStringLiteral("汉语（简体）")), QStringLiteral("zh-CHS"));
    // The entry whose code is ru opens the source list and closes the target list.
    QCOMPARE(sourceLanguages().first(), QStringLiteral("俄语"));
    QCOMPARE(targetLanguages().last(), QStringLiteral("俄语"));
}

void TestAudioExportPipeline::translationReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    // A successful reply is one string element whose text is the translation; entities are
    // unescaped, and an empty element is a valid empty translation, while HTML, non-XML and an
    // empty body fail.
    QTest::newRow("service reply") << QByteArray(
        "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
        "你好</string>") << true << "你好";
    QTest::newRow("escaped") << QByteArray("<string>a &amp; b</string>") << true << "a & b";
    QTest::newRow("empty translation") << QByteArray("<string/>") << true << "";
    QTest::newRow("html error page") << QByteArray("<html><body>oops") << false << "";
    QTest::newRow("not xml") << QByteArray("garbage") << false << "";
    QTest::newRow("nothing") << QByteArray() << false << "";
}

void TestAudioExportPipeline::translationReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QString error;
    const auto reply = Translation::parseReply(body, &error);
    // A failed parse must always fill the error text.
    QCOMPARE(bool(reply), ok);
    if (ok)
        QCOMPARE(*reply, text);
    else
        QVERIFY(!error.isEmpty());
}

// The pipeline needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAudioExportPipeline)
#include "test_audioexport_pipeline.moc"
