// The sound-file library: WAV files read piece by piece (against the in-memory parser and
// known sample values, refusals, a file that shrinks while it is read) and MP3 files written
// array by array.

#include "audiofile.h"
#include "testsounds.h"
#include "wavfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

namespace {
// WAVE format tags: 1 is integer PCM and 3 is IEEE float. Any other tag, such as the 2 in the
// "compressed" row, is expected to be refused.
constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
// Every fixture is written at this rate, and readerGivesTheSamples checks that the reader reports
// exactly this value back.
constexpr int kRate = 44100;

// Only the low 16 bits of v are kept, so 0xFFFE is written as the bytes FE FF.
QByteArray le16(int v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// Builds one RIFF chunk: a 4-byte id, the body size without padding, then the body. A zero byte is
// appended when the size is odd, so "INFOx" (5 bytes) becomes 4 + 4 + 5 + 1 = 14 bytes. Exactly
// four characters of id are read.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

// The body is 16 bytes, or 40 when extensible (16 plus a 24-byte extension). blockAlign lands at
// byte offset 12, which the "block size lies" row overwrites. The "too short" rows cut the body
// with left().
QByteArray fmtBody(quint16 tag, int channels, int bits, bool extensible)
{
    // Integer division: 2 channels of 24 bits give 6 bytes per frame and 264600 bytes per second,
    // but 12-bit stereo gives 3 and zero channels give 0.
    const int blockAlign = channels * bits / 8;
    QByteArray b = le16(extensible ? 0xFFFE : tag) + le16(channels) + le32(kRate)
            + le32(quint32(kRate * blockAlign)) + le16(blockAlign) + le16(bits);
    if (extensible) {
        // Extension size, valid bits, channel mask, then the sub-format GUID (tag first).
        b += le16(22) + le16(bits) + le32(0) + le16(tag) + QByteArray(14, '\x10');
    }
    return b;
}

// The RIFF size counts "WAVE" and the chunks but not the 8-byte "RIFF"+size header, hence the 4 +
// chunks.size().
QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A 16-bit value stored in a file format; `heard` is what a reader should give back for it.
QByteArray encodeSample(qint16 v, quint16 tag, int bits, qint16 &heard)
{
    // heard starts as v itself, so every float row requires the reader to turn v / 32767 back into
    // exactly v. That includes -32768, which is stored slightly below -1.0.
    QByteArray b(bits / 8, Qt::Uninitialized);
    heard = v;
    if (tag == kFloat && bits == 32) {
        qToLittleEndian<float>(float(v / 32767.0), b.data());
    } else if (tag == kFloat) {
        qToLittleEndian<double>(v / 32767.0, b.data());
    } else if (bits == 8) {
        b[0] = char(quint8((v >> 8) + 128));
        heard = qint16((v >> 8) * 256);
    } else {
        // The value in the top 16 bits, the rest zero: converting back is exact.
        const qint64 wide = qint64(v) << (bits - 16);
        for (int i = 0; i < bits / 8; ++i)
            b[i] = char((wide >> (8 * i)) & 0xFF);
    }
    return b;
}

// bytes is the whole file. heard holds min(channels, 2) values per frame, in file order.
struct Fixture
{
    QByteArray bytes;
    std::vector<qint16> heard; // the first two channels, interleaved
};

// Random samples in the format, with an odd-sized chunk before the data that needs padding.
Fixture makeWav(quint16 tag, int channels, int bits, bool extensible, qsizetype frames)
{
    // The seed is fixed per format, so each row sees the same samples on every run. For example,
    // 16-bit PCM stereo seeds 1000 + 200 + 16 = 1216.
    QRandomGenerator rng(uint(tag * 1000 + channels * 100 + bits));
    Fixture fx;
    QByteArray data;
    for (qsizetype f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            qint16 heard;
            // The upper bound of bounded() is exclusive, so values cover the full qint16 range,
            // -32768 through 32767.
            data += encodeSample(qint16(rng.bounded(-32768, 32768)), tag, bits, heard);
            // Only the first two channels are expected back, unchanged. Channels beyond them must
            // be dropped rather than mixed in.
            if (c < 2)
                fx.heard.push_back(heard);
        }
    }
    // The data chunk is last and its size is even in every row, so the samples end the file. The
    // shrink test relies on this to find where they start.
    fx.bytes = riff(chunk("fmt ", fmtBody(tag, channels, bits, extensible))
                    + chunk("LIST", "INFOx") + chunk("data", data));
    return fx;
}

// An empty path signals that creating or writing the file failed, which callers check with
// QVERIFY. Each call in the same directory reuses "sound.wav".
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("sound.wav");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// Reads up to piece frames per call and appends n frames of samples. The loop stops on 0 (end of
// data) or a negative result (error) alike, so callers check errorText() or the total themselves.
std::vector<qint16> readAll(WavReader &reader, qsizetype piece)
{
    std::vector<qint16> all;
    // The buffer holds piece frames of reader.channels() samples. The 1 << 20 stereo row allocates
    // room for about two million samples even though the file has 40000 frames.
    std::vector<qint16> buffer(size_t(piece * reader.channels()));
    for (;;) {
        const qsizetype n = reader.read(buffer.data(), piece);
        if (n <= 0)
            break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + n * reader.channels());
    }
    return all;
}
}

class TestSoundFiles : public QObject
{
    Q_OBJECT
private slots:
    void readerGivesTheSamples_data();
    void readerGivesTheSamples();
    void readerRefusesWhatParseRefuses_data();
    void readerRefusesWhatParseRefuses();
    void fileShrinkingWhileReadGivesItsWholeFramesThenAnError_data();
    void fileShrinkingWhileReadGivesItsWholeFramesThenAnError();
    void mp3WrittenInArraysIsTheWholeEncode_data();
    void mp3WrittenInArraysIsTheWholeEncode();
    void mp3OnAFullDeviceIsAFailure_data();
    void mp3OnAFullDeviceIsAFailure();
};

void TestSoundFiles::readerGivesTheSamples_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("extensible");
    QTest::addColumn<int>("piece");
    // Piece sizes mostly leave a short last read: 40000 frames in pieces of 7 end with 2, and in
    // pieces of 4410 end with 310. The 1 << 20 row takes everything in one read.
    QTest::newRow("8-bit mono, frame by frame") << 1 << 1 << 8 << false << 1;
    QTest::newRow("16-bit mono") << 1 << 1 << 16 << false << 7;
    QTest::newRow("16-bit stereo") << 1 << 2 << 16 << false << 4410;
    QTest::newRow("16-bit stereo, one read") << 1 << 2 << 16 << false << (1 << 20);
    QTest::newRow("16-bit 5.1 extensible") << 1 << 6 << 16 << true << 999;
    QTest::newRow("24-bit stereo") << 1 << 2 << 24 << false << 30011;
    QTest::newRow("32-bit stereo extensible") << 1 << 2 << 32 << true << 333;
    QTest::newRow("float stereo") << 3 << 2 << 32 << false << 12345;
    QTest::newRow("float three channels extensible") << 3 << 3 << 32 << true << 64;
    QTest::newRow("double mono") << 3 << 1 << 64 << false << 5;
}

void TestSoundFiles::readerGivesTheSamples()
{
    QFETCH(int, tag);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(bool, extensible);
    QFETCH(int, piece);
    // Long enough to take several of the reader's internal buffers in every format.
    constexpr qsizetype kFrames = 40000;
    const Fixture fx = makeWav(quint16(tag), channels, bits, extensible, kFrames);
    const int kept = std::min(channels, 2);

    QString error;
    // The in-memory parser and the streaming reader are checked against the same expected samples,
    // so the two must agree.
    const auto pcm = WavFile::parse(fx.bytes, &error);
    QVERIFY2(pcm, qPrintable(error));
    QCOMPARE(pcm->channels, kept);
    QVERIFY(pcm->samples == fx.heard);

    QTemporaryDir dir;
    const QString path = writeFile(dir, fx.bytes);
    QVERIFY(!path.isEmpty());
    WavReader reader;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.sampleRate(), kRate);
    QCOMPARE(reader.channels(), kept);
    QCOMPARE(reader.frames(), kFrames);
    QVERIFY(readAll(reader, piece) == fx.heard);
    // After the last frame a read returns 0 rather than -1, and errorText() stays empty, which
    // tells the end of the data apart from a failure.
    qint16 more[2];
    QCOMPARE(reader.read(more, 1), 0);
    QVERIFY(reader.errorText().isEmpty());
}

void TestSoundFiles::readerRefusesWhatParseRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray fmt = chunk("fmt ", fmtBody(kPcm, 2, 16, false));
    const QByteArray data = chunk("data", QByteArray(400, '\x01'));
    const QByteArray good = riff(fmt + data);
    QByteArray lyingBlock = fmtBody(kPcm, 2, 16, false);
    // Offset 12 is blockAlign. It is set to 3 while 2 channels of 16 bits need 4.
    qToLittleEndian<quint16>(3, lyingBlock.data() + 12);
    QByteArray runsPast = good;
    // Offset 12 + 4 is the size field of the "fmt " chunk, right after the 12-byte RIFF header and
    // the chunk id. 5000 is far past the 444-byte file.
    qToLittleEndian<quint32>(5000, runsPast.data() + 12 + 4);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("an mp3 file") << testsounds::mp3(testsounds::tone(0.1));
    QTest::newRow("riff header only") << QByteArray("RIFF\x04\0\0\0WAVE", 12);
    // good is 444 bytes and its samples start at 44, so 299 of the 400 promised bytes remain,
    // which also ends mid-frame.
    QTest::newRow("cut inside its samples") << good.left(good.size() - 101);
    QTest::newRow("chunk runs past the end") << runsPast;
    QTest::newRow("data before format") << riff(data + fmt);
    QTest::newRow("no data chunk") << riff(fmt);
    // 14 bytes is the 16-byte body without its bits-per-sample field.
    QTest::newRow("format chunk too short")
            << riff(chunk("fmt ", fmtBody(kPcm, 2, 16, false).left(14)) + data);
    // 30 bytes keeps the 16-byte base and 14 of the 24 extension bytes, so the extension is
    // present but cut.
    QTest::newRow("extensible chunk too short")
            << riff(chunk("fmt ", fmtBody(kPcm, 2, 16, true).left(30)) + data);
    QTest::newRow("compressed") << riff(chunk("fmt ", fmtBody(2, 2, 16, false)) + data);
    QTest::newRow("12-bit") << riff(chunk("fmt ", fmtBody(kPcm, 2, 12, false)) + data);
    QTest::newRow("16-bit float") << riff(chunk("fmt ", fmtBody(kFloat, 2, 16, false)) + data);
    QTest::newRow("zero channels") << riff(chunk("fmt ", fmtBody(kPcm, 0, 16, false)) + data);
    QTest::newRow("block size lies") << riff(chunk("fmt ", lyingBlock) + data);
    // 402 bytes at 4 bytes per frame is 100.5 frames.
    QTest::newRow("part of a frame") << riff(fmt + chunk("data", QByteArray(402, '\x01')));
    QTest::newRow("no samples") << riff(fmt + chunk("data", {}));
}

void TestSoundFiles::readerRefusesWhatParseRefuses()
{
    QFETCH(QByteArray, bytes);
    QString parseError;
    QVERIFY(!WavFile::parse(bytes, &parseError));
    QVERIFY(!parseError.isEmpty());

    QTemporaryDir dir;
    const QString path = writeFile(dir, bytes);
    QVERIFY(!path.isEmpty());
    WavReader reader;
    QString error;
    QVERIFY(!reader.open(path, &error));
    // The reader may add text before the parser's message, but must end with it.
    QVERIFY2(error.endsWith(parseError), qPrintable(error + " / " + parseError));
    QCOMPARE(reader.errorText(), error);
    qint16 out[2];
    // After a failed open the reader stays unusable: reads return -1 and errorText() keeps the
    // open error.
    QCOMPARE(reader.read(out, 1), -1);
}

void TestSoundFiles::fileShrinkingWhileReadGivesItsWholeFramesThenAnError_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("16-bit, read in place") << 16;
    QTest::newRow("24-bit, converted") << 24;
}

void TestSoundFiles::fileShrinkingWhileReadGivesItsWholeFramesThenAnError()
{
    QFETCH(int, bits);
    const Fixture fx = makeWav(kPcm, 2, bits, false, 20000);
    QTemporaryDir dir;
    const QString path = writeFile(dir, fx.bytes);
    QVERIFY(!path.isEmpty());
    WavReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));

    // Another program truncates the file in the middle of a frame.
    const qsizetype blockAlign = 2 * bits / 8;
    // heard has 2 values per frame, so heard.size() / 2 is the 20000 frames. Subtracting their
    // bytes from the file size gives where the samples begin, since the data chunk ends the file.
    const qsizetype dataStart = fx.bytes.size() - qsizetype(fx.heard.size()) / 2 * blockAlign;
    constexpr qsizetype kLeft = 12345;
    // The file is cut after the reader has opened it and taken its header. It keeps 12345 whole
    // frames plus one byte of the next frame.
    QVERIFY(QFile::resize(path, dataStart + kLeft * blockAlign + 1));

    std::vector<qint16> out(size_t(reader.frames() * 2));
    // All 20000 frames are asked for, but only the whole frames still on disk come back; the stray
    // byte is not returned as a frame. The error is then reported in errorText(), and later reads
    // return -1.
    QCOMPARE(reader.read(out.data(), reader.frames()), kLeft);
    QVERIFY(std::equal(out.begin(), out.begin() + 2 * kLeft, fx.heard.begin()));
    QVERIFY(!reader.errorText().isEmpty());
    QCOMPARE(reader.read(out.data(), 1), -1);
}

void TestSoundFiles::mp3WrittenInArraysIsTheWholeEncode_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("arrayFrames");
    QTest::newRow("stereo, a frame at a time") << 44100 << 2 << 1;
    QTest::newRow("stereo, odd arrays") << 44100 << 2 << 1000;
    QTest::newRow("stereo, just over an encoder chunk") << 44100 << 2 << 8193;
    // 1000000 frames is far more than the 26460 frames of a 0.6 s tone at 44100 Hz, so the whole
    // sound goes in one WriteFile call.
    QTest::newRow("stereo, one array") << 44100 << 2 << 1000000;
    QTest::newRow("mono, odd arrays") << 22050 << 1 << 777;
}

void TestSoundFiles::mp3WrittenInArraysIsTheWholeEncode()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, arrayFrames);
    // LAME's output does not depend on how its input is cut, so a file written array by array
    // holds exactly the bytes of one whole encode, Info tag included.
    const Pcm sound = testsounds::tone(0.6, rate, channels, 330.0);
    const QByteArray whole = testsounds::mp3(sound);
    QVERIFY(!whole.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("out.mp3");
    AudioFile writer;
    // The byte comparison below holds only if this bitrate and these settings are the ones
    // testsounds::mp3 used for the reference encode.
    writer.SetFormatMP3(rate, Mp3Format().bitrateKbps, channels);
    QVERIFY(writer.CreateFile(path));
    // WriteFile counts samples, not frames. 1000 stereo frames is 2000 samples, so the 52920
    // samples of the tone go in 26 full arrays and a last one of 920.
    const auto step = qsizetype(arrayFrames) * channels;
    const auto total = qsizetype(sound.samples.size());
    for (qsizetype i = 0; i < total; i += step)
        QVERIFY(writer.WriteFile(sound.samples.data() + i, std::min(step, total - i)));
    writer.CloseFile();
    QCOMPARE(writer.LastErrorNum(), 0);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Sizes are compared first so a mismatch reports the two lengths rather than only that the
    // bytes differ.
    QCOMPARE(bytes.size(), whole.size());
    QVERIFY(bytes == whole);
}

void TestSoundFiles::mp3OnAFullDeviceIsAFailure_data()
{
    QTest::addColumn<double>("seconds");
    // A short sound fits in the file's write buffer: the disk refuses it only at the close.
    QTest::newRow("refused at the close") << 0.2;
    QTest::newRow("refused while writing") << 3.0;
}

void TestSoundFiles::mp3OnAFullDeviceIsAFailure()
{
    QFETCH(double, seconds);
    // Tests that depend on /dev/full are skipped on systems without it.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("/dev/full is not writable here");
    // /dev/full answers every write with ENOSPC, as a full disk does.
    const Pcm sound = testsounds::tone(seconds, 44100, 2, 330.0);
    AudioFile writer;
    writer.SetFormatMP3(44100, 128, 2);
    QVERIFY(writer.CreateFile(QStringLiteral("/dev/full")));
    bool written = true;
    // 88200 samples is one second of 44100 Hz stereo. The 0.2 s row is a single write of 17640
    // samples, while the 3 s row takes three. The loop stops at the first refused write.
    for (qsizetype i = 0; written && i < qsizetype(sound.samples.size()); i += 88200)
        written = writer.WriteFile(
            sound.samples.data() + i, std::min<qsizetype>(88200, sound.samples.size() - i));
    // CloseFile is called even after a refused write, and its result is checked on its own.
    const bool closed = writer.CloseFile();
    QVERIFY(!(written && closed));
    // Whichever step was refused first, the close must report failure as well, and the error
    // number must be WriteFailed.
    QVERIFY(!closed);
    QCOMPARE(writer.LastErrorNum(), int(AudioFile::WriteFailed));
}

QTEST_GUILESS_MAIN(TestSoundFiles)
#include "test_sound_files.moc"
