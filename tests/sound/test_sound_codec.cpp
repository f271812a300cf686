// Decoding, encoding, conversion, tempo, waveform, spectrum and speech on PCM: no device.

#include "audiofile.h"
#include "mp3decoder.h"
#include "mp3encoder.h"
#include "pcmconverter.h"
#include "sounddecoder.h"
#include "spectrum.h"
#include "speech.h"
#include "tempostream.h"
#include "testsounds.h"
#include "waveform.h"
#include "wavfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <thread>
#include <tuple>

using namespace testsounds;

namespace {
// Exercises the sound code on in-memory PCM and temporary files, with no audio device. It covers
// MP3 encode and decode round trips, tagged and cut-off streams, the streaming AudioFile reader
// and writer, WAV parsing of several sample formats, rate and channel conversion, tempo change,
// waveform and spectrum analysis, and speech synthesis. Most tests build their input with the
// testsounds helpers, run it through the unit under test and check length, pitch or loudness
// within stated tolerances rather than exact samples, because lossy coding changes samples. The
// two helpers below forge WAV headers and find where the first MP3 frame ends, so tests can build
// malformed or Info-less input. The constant is the number of samples per channel in one MPEG-1
// layer III frame, and it is the unit of the length tolerances.
constexpr int kMp3FrameFrames = 1152;

// Builds a 44-byte PCM-style WAV header (RIFF chunk, 16-byte fmt chunk, data chunk header) with
// every field little-endian. Values are written as given and never checked, so tests can forge
// headers that lie: riffExtra inflates the RIFF size past the real data, and dataBytes need not
// match what follows. Byte rate and block align are derived, e.g. 2 channels of 16 bits at 44100
// Hz give 176400 bytes per second and a 4-byte block.
QByteArray wavHeader(quint16 tag, int channels, int rate, int bits, quint32 dataBytes,
                     qint64 riffExtra = 0)
{
    QByteArray h(44, 0);
    char *p = h.data();
    memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data, plus any forged extra.
    qToLittleEndian<quint32>(quint32(36 + dataBytes + riffExtra), p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(tag, p + 20);
    qToLittleEndian<quint16>(quint16(channels), p + 22);
    qToLittleEndian<quint32>(quint32(rate), p + 24);
    qToLittleEndian<quint32>(quint32(rate * channels * bits / 8), p + 28);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), p + 32);
    qToLittleEndian<quint16>(quint16(bits), p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, p + 40);
    return h;
}

// Bytes of the first frame of a 44.1 kHz MPEG-1 layer III stream (the Info frame our encoder
// writes).
int firstFrameBytes(const QByteArray &mp3)
{
    const auto *h = reinterpret_cast<const uchar *>(mp3.constData());
    const int bitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    // A layer III frame is 144 × bitrate(kbps) × 1000 / rate bytes plus the padding bit. The
    // bitrate index is the high nibble of the third header byte and padding is its bit 1. Index 9
    // (128 kbps) gives 144000 × 128 / 44100 = 417 bytes, or 418 with padding. The rate is taken as
    // 44100, so other rates are not handled.
    return 144000 * bitrates[h[2] >> 4] / 44100 + ((h[2] >> 1) & 1);
}
}

// Qt Test case: each private slot is a test, and each _data slot supplies the rows that its
// namesake reads with QFETCH.
class TestSoundCodec : public QObject
{
    Q_OBJECT
private slots:
    void mp3RoundTripKeepsLength_data();
    void mp3RoundTripKeepsLength();
    void mp3WithTagsOrWithoutInfoFrame();
    void audioFileCopyKeepsDuration();
    void audioFileConvertsArrayFormats();
    void audioFileStreamsWhatTheDecoderGives_data();
    void audioFileStreamsWhatTheDecoderGives();
    void audioFileReportsErrors();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void cutOffMp3GivesItsWholeFrames_data();
    void cutOffMp3GivesItsWholeFrames();
    void wavSampleFormats_data();
    void wavSampleFormats();
    void conversionKeepsLengthAndPitch_data();
    void conversionKeepsLengthAndPitch();
    void tempoChangesLengthNotPitch_data();
    void tempoChangesLengthNotPitch();
    void waveformOfToneThenSilence();
    void spectrumFindsTheTone();
    void speechSpeaksBothLanguages_data();
    void speechSpeaksBothLanguages();
    void speechTempoAndStressMarks();
    void speechFromSeveralThreads();
    void silenceMp3HasExactLength();
};

void TestSoundCodec::mp3RoundTripKeepsLength_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("seconds");
    QTest::newRow("44.1k stereo 1 s") << 44100 << 2 << 1.0;
    QTest::newRow("22.05k mono 0.7 s") << 22050 << 1 << 0.7;
    QTest::newRow("48k stereo 0.05 s") << 48000 << 2 << 0.05;
}

// Each row is encoded to MP3 and decoded back. The sample count must match exactly, the pitch must
// match within a tolerance that widens as the sound shortens (42 Hz for 0.05 s), and the RMS must
// match within 10%.
void TestSoundCodec::mp3RoundTripKeepsLength()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(double, seconds);
    const Pcm original = tone(seconds, rate, channels, 440.0);
    const QByteArray bytes = mp3(original);
    QVERIFY(!bytes.isEmpty());
    QString error;
    const auto decoded = Mp3Decoder::decode(bytes, &error);
    QVERIFY2(decoded, qPrintable(error));
    QCOMPARE(decoded->sampleRate, rate);
    QCOMPARE(decoded->channels, channels);
    // The Info tag lets the decoder drop encoder delay and padding exactly.
    QCOMPARE(decoded->frames(), original.frames());
    // Zero crossings over a short sound resolve the pitch only to 1/seconds Hz.
    QVERIFY(std::abs(frequency(*decoded) - 440.0) < 2.0 / seconds + 2.0);
    // Loudness is compared instead of samples because the codec is lossy.
    QVERIFY(std::abs(rms(decoded->samples) - rms(original.samples)) < 0.1 * rms(original.samples));
}

void TestSoundCodec::mp3WithTagsOrWithoutInfoFrame()
{
    const Pcm original = tone(1.0, 44100, 2, 440.0);
    const QByteArray plain = mp3(original);
    // ID3v2 before the audio (10-byte header, 20 bytes of frames) and ID3v1 after it.
    QByteArray id3v2("ID3\x03\x00\x00\x00\x00\x00\x14", 10);
    // A text frame of 5 bytes (encoding byte + "word"), then padding.
    id3v2 += QByteArray("TIT2\x00\x00\x00\x05\x00\x00\x00word", 15).leftJustified(20, '\0');
    // ID3v1 is a fixed 128-byte block that begins with TAG. Spaces fill its fields here.
    QByteArray id3v1("TAG");
    id3v1 = id3v1.leftJustified(128, ' ');
    // The decoder must skip both tags and still find the Info frame, so the length stays exact.
    const auto tagged = SoundDecoder::decode(id3v2 + plain + id3v1);
    QVERIFY(tagged);
    QCOMPARE(tagged->frames(), original.frames());

    // Without the Info frame (as from encoders that write none) the length is only known to
    // the encoder's delay and padding, but the sound decodes.
    QCOMPARE(uchar(plain[0]), uchar(0xFF));
    const auto untagged = SoundDecoder::decode(plain.mid(firstFrameBytes(plain)));
    QVERIFY(untagged);
    // With the delay and padding unknown, up to three frames of difference are allowed: 3 × 1152 =
    // 3456 samples.
    QVERIFY(std::abs(untagged->frames() - original.frames()) <= 3 * kMp3FrameFrames);
}

void TestSoundCodec::audioFileCopyKeepsDuration()
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.mp3");
    const QString out = dir.filePath("out.mp3");
    const Pcm original = tone(2.5, 44100, 2, 330.0);
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(mp3(original));
    }
    AudioFile reader;
    AudioFile writer;
    QVERIFY(reader.OpenFile(in, AudioFile::FormatMp3, 1));
    QCOMPARE(reader.LastErrorNum(), 0);
    // Duration is in milliseconds: 2.5 s gives 2500.
    QCOMPARE(reader.Duration(), 2500);
    QCOMPARE(reader.ArrayChannels(), 2);
    QCOMPARE(reader.ArrayFrequency(), 44100);
    writer.SetFormatMP3(44100, 128, 2);
    QVERIFY(writer.CreateFile(out, AudioFile::FormatMp3));
    writer.SetFormatArray(reader.ArrayFrequency(), reader.ArrayChannels());
    // ReadFile counts interleaved samples, so one second of 44.1 kHz stereo is 88200.
    const int oneSecond = reader.ArrayChannels() * reader.ArrayFrequency();
    int arrays = 0;
    for (;;) {
        const AudioFile::SampleArray array = reader.ReadFile(oneSecond);
        if (array.empty())
            break;
        QVERIFY(int(array.size()) <= oneSecond);
        QVERIFY(writer.WriteFile(array));
        ++arrays;
    }
    // 2.5 s read in one-second arrays gives two full arrays and one half array, then an empty
    // array ends the loop.
    QCOMPARE(arrays, 3);
    reader.CloseFile();
    writer.CloseFile();
    QCOMPARE(writer.LastErrorNum(), 0);

    AudioFile check;
    QVERIFY(check.OpenFile(out));
    // Re-encoding may add up to one frame, allowed as 1000 × 1152 / 44100 = 26 ms.
    QVERIFY(std::abs(check.Duration() - 2500) <= 1000 * kMp3FrameFrames / 44100);
}

void TestSoundCodec::audioFileConvertsArrayFormats()
{
    // One output file fed with 44.1 kHz stereo, then 22.05 kHz mono, then 48 kHz stereo.
    QTemporaryDir dir;
    const QString out = dir.filePath("mixed.mp3");
    AudioFile writer;
    writer.SetFormatMP3(44100, 128, 2);
    QVERIFY(writer.CreateFile(out));
    // The parts last 1 + 1 + 0.5 = 2.5 s, which is the 2500 ms checked after decoding.
    const Pcm parts[] = {silence(1.0, 44100, 2), tone(1.0, 22050, 1, 300.0), tone(0.5, 48000, 2, 600.0)};
    for (const Pcm &part : parts) {
        // Before each write the writer is told the rate and channels of the next array, and the
        // test expects it to bring each array to the file's 44.1 kHz stereo.
        writer.SetFormatArray(part.sampleRate, part.channels);
        QVERIFY(writer.WriteFile(part.samples));
    }
    writer.CloseFile();
    QCOMPARE(writer.LastErrorNum(), 0);

    const auto decoded = SoundDecoder::decodeFile(out);
    QVERIFY(decoded);
    QCOMPARE(decoded->sampleRate, 44100);
    QCOMPARE(decoded->channels, 2);
    QVERIFY(std::abs(decoded->durationMs() - 2500) <= 2);
    // The mono part is heard on both sides at its own pitch.
    Pcm middle;
    middle.sampleRate = 44100;
    middle.channels = 2;
    // Takes the second second, the 300 Hz mono part, and trims 0.1 s (4410 frames, doubled for
    // stereo) from each end so the joins with its neighbours are left out.
    middle.samples.assign(decoded->samples.begin() + 2 * 44100 * 1 + 2 * 4410,
                          decoded->samples.begin() + 2 * 44100 * 2 - 2 * 4410);
    QVERIFY(std::abs(frequency(middle) - 300.0) < 5.0);
    QVERIFY(rms(middle.samples) > 5000);
    // Left and right samples are compared pair by pair: mono spread to both sides must give values
    // within 600 of each other.
    for (size_t i = 0; i < middle.samples.size(); i += 2)
        QVERIFY(std::abs(middle.samples[i] - middle.samples[i + 1]) < 600);
}

void TestSoundCodec::audioFileStreamsWhatTheDecoderGives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("arraySamples");
    QTest::addColumn<int>("durationSlackMs");
    const QByteArray stereo = mp3(concat(tone(1.5, 44100, 2, 300.0), tone(1.0, 44100, 2, 500.0)));
    QTest::newRow("mp3, one-second arrays") << stereo << 2 * 44100 << 0;
    // 2 × 1000 + 1 is odd, so the requested size is not a whole number of stereo frames. The
    // modulo check in the test still expects whole frames in every array.
    QTest::newRow("mp3, arrays splitting frames") << stereo << 2 * 1000 + 1 << 0;
    QTest::newRow("mp3 without its Info frame") << stereo.mid(firstFrameBytes(stereo)) << 2 * 44100 << 0;
    QTest::newRow("mp3 mono 22.05 kHz") << mp3(tone(1.3, 22050, 1, 440.0)) << 22050 << 0;
    // Cutting at 3/5 of the bytes leaves the Info tag announcing more audio than remains. The
    // duration is therefore allowed 27 ms, about one 1152-sample frame at 44.1 kHz.
    QTest::newRow("mp3 cut off midway") << stereo.left(stereo.size() * 3 / 5) << 2 * 44100 << 27;
    // WAV bytes are stored under the same .mp3 name and opened as MP3, so the reader is expected
    // to go by content. 777 is an odd array size for mono.
    QTest::newRow("wav") << WavFile::toBytes(tone(1.2, 16000, 1, 700.0)) << 777 << 0;
}

void TestSoundCodec::audioFileStreamsWhatTheDecoderGives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, arraySamples);
    QFETCH(int, durationSlackMs);
    // The whole-buffer decode is the reference: the streamed arrays must join to exactly the same
    // samples.
    const auto whole = SoundDecoder::decode(bytes);
    QVERIFY(whole);
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.mp3");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    AudioFile reader;
    QVERIFY2(reader.OpenFile(path, AudioFile::FormatMp3, 1), qPrintable(reader.lastErrorText()));
    QCOMPARE(reader.ArrayFrequency(), whole->sampleRate);
    QCOMPARE(reader.ArrayChannels(), whole->channels);
    std::vector<qint16> streamed;
    for (;;) {
        const AudioFile::SampleArray array = reader.ReadFile(arraySamples);
        if (array.empty())
            break;
        QVERIFY(array.size() <= size_t(arraySamples));
        QCOMPARE(array.size() % size_t(whole->channels), size_t(0));
        streamed.insert(streamed.end(), array.begin(), array.end());
    }
    QCOMPARE(reader.LastErrorNum(), 0);
    QVERIFY(streamed == whole->samples);
    // Known on opening, before anything is decoded; exact unless the data was cut short of
    // what its tag announces (then within a frame).
    QVERIFY2(std::abs(reader.Duration() - whole->durationMs()) <= durationSlackMs,
             qPrintable(QStringLiteral("%1 against %2").arg(reader.Duration()).arg(whole->durationMs())));
}

void TestSoundCodec::audioFileReportsErrors()
{
    QTemporaryDir dir;
    AudioFile file;
    // A fresh AudioFile has nothing open, so reading and writing must fail and set a nonzero error
    // number.
    QVERIFY(file.ReadFile(44100).empty());
    QVERIFY(file.LastErrorNum() != 0);
    QVERIFY(!file.WriteFile(AudioFile::SampleArray(10, 0)));
    QVERIFY(file.LastErrorNum() != 0);
    file.CloseFile(); // harmless with nothing open

    QVERIFY(!file.CreateFile(dir.filePath("no/such/folder/x.mp3")));
    QCOMPARE(file.LastErrorNum(), int(AudioFile::CreateFailed));
    // Each tuple is rate, kbps and channels, with one bad value each: 999 kbps is not in the
    // bitrate table, 96 kHz is not an MPEG rate, 320 kbps is above the 160 kbps top of MPEG-2
    // layer III at 22.05 kHz, and three channels is too many.
    for (const auto &[rate, kbps, channels] : {std::tuple{44100, 999, 2}, std::tuple{96000, 128, 2},
                                               std::tuple{22050, 320, 1}, std::tuple{44100, 128, 3}}) {
        file.SetFormatMP3(rate, kbps, channels);
        QVERIFY(!file.CreateFile(dir.filePath("x.mp3")));
        QCOMPARE(file.LastErrorNum(), int(AudioFile::EncodeFailed));
    }

    file.SetFormatMP3(44100, 128, 2);
    QVERIFY(file.CreateFile(dir.filePath("y.mp3")));
    QCOMPARE(file.LastErrorNum(), 0);
    QVERIFY(!file.WriteFile(AudioFile::SampleArray(3, 0))); // not whole stereo frames
    QCOMPARE(file.LastErrorNum(), int(AudioFile::BadArgument));
    file.CloseFile();

    // A failed open must also leave the duration at 0.
    QVERIFY(!file.OpenFile(dir.filePath("missing.mp3")));
    QCOMPARE(file.LastErrorNum(), int(AudioFile::OpenFailed));
    QCOMPARE(file.Duration(), 0);
}

void TestSoundCodec::badInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = mp3(tone(1.0));
    const Pcm shortTone = tone(0.2);
    const QByteArray wav = WavFile::toBytes(shortTone);
    QByteArray random(20000, 0);
    // A fixed seed gives the same random bytes on every run.
    QRandomGenerator rng(1234);
    for (char &c : random)
        c = char(rng.bounded(256));
    QByteArray junkInside = good;
    // Inserts 3000 random bytes halfway through a valid stream.
    junkInside.insert(good.size() / 2, random.left(3000));
    QByteArray badBlockAlign = wav;
    // Byte 32 is block align. It is overwritten with 3, which cannot hold a whole frame of 16-bit
    // samples.
    qToLittleEndian<quint16>(3, badBlockAlign.data() + 32);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << random;
    QTest::newRow("text") << QByteArray("hello, this is not a sound at all\n").repeated(50);
    QTest::newRow("mp3 with junk at its end") << good + random.left(700);
    QTest::newRow("mp3 header only") << good.left(300);
    QTest::newRow("mp3 with junk inside") << junkInside;
    // The header announces 1000000 data bytes, but far fewer follow.
    QTest::newRow("wav data size beyond end") << wavHeader(1, 2, 44100, 16, 1000000) + wav.mid(44);
    QTest::newRow("wav riff size beyond end") << wavHeader(1, 2, 44100, 16, quint32(wav.size() - 44), 5000) + wav.mid(44);
    QTest::newRow("wav zero channels") << wavHeader(1, 0, 44100, 16, 0);
    QTest::newRow("wav zero rate") << wavHeader(1, 2, 0, 16, quint32(wav.size() - 44)) + wav.mid(44);
    QTest::newRow("wav block size lies") << badBlockAlign;
    // Format tag 2 is neither integer PCM (1) nor float (3).
    QTest::newRow("wav compressed") << wavHeader(2, 2, 44100, 4, quint32(wav.size() - 44)) + wav.mid(44);
    QTest::newRow("wav without samples") << wavHeader(1, 2, 44100, 16, 0);
    // Twelve bytes: RIFF, a size of 4 and WAVE, with no chunk after them.
    QTest::newRow("riff header only") << QByteArray("RIFF\x04\0\0\0WAVE", 12);
}

void TestSoundCodec::badInputIsRefused()
{
    QFETCH(QByteArray, bytes);
    QString error;
    // Every row must be refused twice: by the in-memory decoder, with a message, and by AudioFile,
    // which must report DecodeFailed and then give no samples. Even trailing junk after a valid
    // stream counts as bad input.
    QVERIFY(!SoundDecoder::decode(bytes, &error));
    QVERIFY(!error.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("bad.mp3");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    AudioFile file;
    QVERIFY(!file.OpenFile(path, AudioFile::FormatMp3, 1));
    QCOMPARE(file.LastErrorNum(), int(AudioFile::DecodeFailed));
    QVERIFY(file.ReadFile(44100).empty());
}

void TestSoundCodec::cutOffMp3GivesItsWholeFrames_data()
{
    QTest::addColumn<double>("kept");
    QTest::newRow("cut in half") << 0.5;
    QTest::newRow("cut inside the last frame") << 0.98;
}

void TestSoundCodec::cutOffMp3GivesItsWholeFrames()
{
    QFETCH(double, kept);
    const Pcm original = tone(2.0);
    const QByteArray good = mp3(original);
    QString error;
    // Keeps only the first fraction of the bytes, 0.5 or 0.98 of them, so the last frame may be
    // cut partway through.
    const auto pcm = SoundDecoder::decode(good.left(qsizetype(good.size() * kept)), &error);
    QVERIFY2(pcm, qPrintable(error));
    QCOMPARE(pcm->sampleRate, original.sampleRate);
    // Within two frames (2 x 1152 samples) of what the kept bytes hold.
    QVERIFY2(std::abs(pcm->frames() - kept * original.frames()) < 2 * 1152 + 0.02 * original.frames(),
             qPrintable(QString::number(pcm->frames())));
    QVERIFY(std::abs(frequency(*pcm) - 440.0) < 3.0);
}

void TestSoundCodec::wavSampleFormats_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("bits");
    QTest::newRow("8-bit") << 1 << 8;
    QTest::newRow("16-bit") << 1 << 16;
    QTest::newRow("24-bit") << 1 << 24;
    QTest::newRow("32-bit") << 1 << 32;
    QTest::newRow("float") << 3 << 32;
    QTest::newRow("double") << 3 << 64;
}

void TestSoundCodec::wavSampleFormats()
{
    QFETCH(int, tag);
    QFETCH(int, bits);
    // A mono ramp of known values: 0, +half, −half, +full-ish.
    const double values[] = {0.0, 0.5, -0.5, 0.99};
    QByteArray data;
    for (double v : values) {
        char b[8];
        // Encodes each value in the row's format: float and double as raw IEEE bytes, 8-bit as
        // unsigned around 128, and wider integers as signed two's complement written low byte
        // first.
        if (tag == 3 && bits == 32) {
            const float f = float(v);
            memcpy(b, &f, 4);
        } else if (tag == 3) {
            memcpy(b, &v, 8);
        } else if (bits == 8) {
            // 0.5 × 127 = 63.5 rounds away from zero to 64, giving 192. −0.5 gives 128 − 64 = 64.
            b[0] = char(quint8(128 + std::lround(v * 127)));
        } else {
            // full is the largest positive value, e.g. 8388607 for 24 bits, where 0.5 gives
            // 4194304.
            const qint64 full = (qint64(1) << (bits - 1)) - 1;
            const qint64 x = std::llround(v * double(full));
            for (int i = 0; i < bits / 8; ++i)
                b[i] = char((x >> (8 * i)) & 0xFF);
        }
        data.append(b, bits / 8);
    }
    const QByteArray bytes = wavHeader(quint16(tag), 1, 8000, bits, quint32(data.size())) + data;
    QString error;
    const auto pcm = WavFile::parse(bytes, &error);
    QVERIFY2(pcm, qPrintable(error));
    QCOMPARE(pcm->frames(), 4);
    // Samples come back as 16-bit, so each is compared with value × 32767. The margin of 300
    // covers the 8-bit format's steps of about 258.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(pcm->samples[size_t(i)] - values[i] * 32767) <= 300,
                 qPrintable(QString::number(pcm->samples[size_t(i)])));
}

void TestSoundCodec::conversionKeepsLengthAndPitch_data()
{
    QTest::addColumn<int>("inRate");
    QTest::addColumn<int>("inChannels");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<int>("outChannels");
    QTest::newRow("speech to CD") << 22050 << 1 << 44100 << 2;
    QTest::newRow("48k to 44.1k") << 48000 << 2 << 44100 << 2;
    QTest::newRow("44.1k stereo to 16k mono") << 44100 << 2 << 16000 << 1;
    QTest::newRow("same format") << 44100 << 2 << 44100 << 2;
}

void TestSoundCodec::conversionKeepsLengthAndPitch()
{
    QFETCH(int, inRate);
    QFETCH(int, inChannels);
    QFETCH(int, outRate);
    QFETCH(int, outChannels);
    const Pcm in = tone(1.3, inRate, inChannels, 500.0, 0.6);
    // Converted in uneven blocks, as arrays arrive.
    PcmConverter converter(inRate, inChannels, outRate, outChannels);
    std::vector<qint16> out;
    qsizetype pos = 0;
    // Blocks of 1000, 1, 4410 and 77 frames, then the rest (capped by min), so process sees uneven
    // and tiny blocks.
    for (qsizetype block : {1000, 1, 4410, 77, 100000}) {
        const qsizetype n = std::min(block, in.frames() - pos);
        converter.process(in.samples.data() + pos * inChannels, n, out);
        pos += n;
    }
    // finish flushes what the converter still holds, so the total length can be reached.
    converter.finish(out);
    Pcm result{outRate, outChannels, out};
    // The expected length is in.frames × outRate / inRate rounded to nearest. 1.3 s at 22050 is
    // 28665 frames, giving 57330 at 44100. 62400 frames at 48 kHz also give 57330. 57330 frames at
    // 44.1 kHz give 20800 at 16 kHz.
    QCOMPARE(result.frames(), (in.frames() * outRate + inRate / 2) / inRate);
    QVERIFY(std::abs(frequency(result) - 500.0) < 3.0);
    QVERIFY(std::abs(rms(result.samples) - rms(in.samples)) < 0.05 * rms(in.samples));
}

void TestSoundCodec::tempoChangesLengthNotPitch_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("lengthFactor");
    // The length factor is 1 / (1 + percent / 100): +50% gives 2/3, −50% gives 2, and +20% gives
    // 1/1.2.
    QTest::newRow("+50 %") << 50 << 2.0 / 3.0;
    QTest::newRow("-50 %") << -50 << 2.0;
    QTest::newRow("+20 %") << 20 << 1.0 / 1.2;
    QTest::newRow("0 %") << 0 << 1.0;
}

void TestSoundCodec::tempoChangesLengthNotPitch()
{
    QFETCH(int, percent);
    QFETCH(double, lengthFactor);
    const Pcm in = tone(2.0, 44100, 2, 440.0);
    const Pcm out = TempoStream::apply(in, percent);
    const double ratio = double(out.frames()) / double(in.frames());
    QVERIFY2(std::abs(ratio - lengthFactor) < 0.03, qPrintable(QString::number(ratio)));
    QVERIFY(std::abs(frequency(out) - 440.0) < 8.0);
    // At 0% the samples must pass through unchanged.
    if (percent == 0)
        QVERIFY(out.samples == in.samples);
}

void TestSoundCodec::waveformOfToneThenSilence()
{
    // A half-second tone at half amplitude followed by half a second of silence makes one second
    // in all, so the number of peaks equals kPeaksPerSecond.
    const Pcm sound = concat(tone(0.5, 44100, 2, 200.0, 0.5), silence(0.5));
    const auto peaks = Waveform::analyze(sound);
    QCOMPARE(int(peaks.size()), Waveform::kPeaksPerSecond);
    // Index 10 falls in the tone and index 80 in the silence, which needs kPeaksPerSecond above
    // 80. Half amplitude puts the peaks near ±16383.
    QVERIFY(peaks[10].high > 16000 && peaks[10].low < -16000);
    QCOMPARE(peaks[80].high, qint16(0));

    const QColor background(Qt::white);
    const QColor wave(Qt::blue);
    const QImage image = Waveform::render(peaks, QSize(200, 101), background, wave);
    QCOMPARE(image.size(), QSize(200, 101));
    // Counts the wave-coloured pixels in one column of the image.
    auto columnHeight = [&](int x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixel(x, y) == wave.rgb();
        return n;
    };
    // The tone spans about half the height around the middle; the silence only the centre line.
    for (int x : {5, 50, 95})
        QVERIFY2(std::abs(columnHeight(x) - 51) <= 3, qPrintable(QString::number(columnHeight(x))));
    for (int x : {105, 150, 199})
        QCOMPARE(columnHeight(x), 1);
    QCOMPARE(image.pixel(150, 10), background.rgb());

    // Fewer peaks than columns: every column is still drawn.
    const QImage wide = Waveform::render(Waveform::analyze(tone(0.05)), QSize(300, 40), background, wave);
    for (int x = 0; x < 300; x += 37)
        QCOMPARE(wide.pixel(x, 20), wave.rgb());
    // An empty sound gives no peaks, and a zero-width size gives a null image.
    QVERIFY(Waveform::analyze(Pcm{}).empty());
    QVERIFY(Waveform::render(peaks, QSize(0, 10), background, wave).isNull());
}

void TestSoundCodec::spectrumFindsTheTone()
{
    Spectrum spectrum;
    const Pcm low = tone(0.1, 44100, 2, 200.0, 0.8);
    spectrum.push(low.samples.data(), low.frames(), 2);
    const auto lowBands = spectrum.bands(44100);
    const Pcm high = tone(0.1, 44100, 2, 5000.0, 0.8);
    spectrum.push(high.samples.data(), high.frames(), 2);
    // The second push comes without a clear, so the bands are expected to follow the newest
    // samples.
    const auto highBands = spectrum.bands(44100);
    const auto loudest = [](const std::vector<float> &b) {
        return int(std::max_element(b.begin(), b.end()) - b.begin());
    };
    QCOMPARE(int(lowBands.size()), Spectrum::kBands);
    QVERIFY(lowBands[size_t(loudest(lowBands))] > 0.9f);
    // The 5000 Hz tone must peak more than ten bands above the 200 Hz tone.
    QVERIFY(loudest(highBands) > loudest(lowBands) + 10);
    spectrum.clear();
    const auto quiet = spectrum.bands(44100);
    // After clear, every band must be zero.
    QVERIFY(*std::max_element(quiet.begin(), quiet.end()) == 0.0f);
}

void TestSoundCodec::speechSpeaksBothLanguages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("language");
    QTest::newRow("Russian") << QStringLiteral("Здравствуйте, как дела?") << int(Speech::Language::Russian);
    QTest::newRow("Chinese") << QStringLiteral("你好，我是学生。") << int(Speech::Language::Chinese);
}

void TestSoundCodec::speechSpeaksBothLanguages()
{
    QFETCH(QString, text);
    QFETCH(int, language);
    const auto lang = Speech::Language(language);
    QString error;
    // The third argument is the tempo in percent, 0 here; the tempo test passes −50 and 50.
    const auto pcm = Speech::synthesize(text, lang, 0, &error);
    QVERIFY2(pcm, qPrintable(error));
    QCOMPARE(pcm->sampleRate, Speech::kSampleRate);
    QCOMPARE(pcm->channels, 1);
    QVERIFY(pcm->durationMs() > 500 && pcm->durationMs() < 10000);
    QVERIFY(rms(pcm->samples) > 300);

    // The MP3 form must come out at 44.1 kHz stereo whatever kSampleRate is, and still keep the
    // length within 20 ms.
    const auto bytes = Speech::synthesizeToMp3(text, lang, 0, {}, &error);
    QVERIFY2(bytes, qPrintable(error));
    const auto decoded = SoundDecoder::decode(*bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->sampleRate, 44100);
    QCOMPARE(decoded->channels, 2);
    // espeak-ng varies an utterance by a few samples from call to call.
    QVERIFY(std::abs(decoded->durationMs() - pcm->durationMs()) <= 20);

    QTemporaryDir dir;
    const QString wav = dir.filePath("speech.wav");
    QVERIFY(Speech::synthesizeToWavFile(text, lang, 0, wav, &error));
    const auto fromWav = SoundDecoder::decodeFile(wav);
    QVERIFY(fromWav);
    QCOMPARE(fromWav->sampleRate, Speech::kSampleRate);
    QVERIFY(std::abs(fromWav->durationMs() - pcm->durationMs()) <= 20);
}

void TestSoundCodec::speechTempoAndStressMarks()
{
    const QString plain = QStringLiteral("молоко и хлеб");
    // U+0301 is the combining acute accent, placed after the stressed vowel.
    const QString marked = QStringLiteral("молоко\u0301 и хле\u0301б");
    const auto a = Speech::synthesize(plain, Speech::Language::Russian);
    const auto b = Speech::synthesize(marked, Speech::Language::Russian);
    QVERIFY(a && b);
    // The marks are not spoken: as long as without them (espeak-ng varies by a few samples).
    QVERIFY(std::abs(a->durationMs() - b->durationMs()) <= 20);
    // A mark naming the vowel the voice would stress changes nothing it is given.
    QCOMPARE(Speech::prepareText(marked, Speech::Language::Russian),
             Speech::prepareText(plain, Speech::Language::Russian));

    // Phonemes between [[ ]] are read as phonemes, not as bracket and letter names.
    const auto word = Speech::synthesize(QStringLiteral("уже"), Speech::Language::Russian);
    // If the brackets and letters were spelled out, the phoneme input would last far longer than
    // the word, which the check against twice the word's length catches.
    const auto phonemes = Speech::synthesize(QStringLiteral("[[uZ'e]]"), Speech::Language::Russian);
    QVERIFY(word && phonemes);
    QVERIFY2(phonemes->durationMs() < word->durationMs() * 2, qPrintable(QString::number(phonemes->durationMs())));

    const auto slow = Speech::synthesize(plain, Speech::Language::Russian, -50);
    const auto fast = Speech::synthesize(plain, Speech::Language::Russian, 50);
    QVERIFY(slow && fast);
    // −50% must last over 1.3 times as long as normal tempo, and +50% under 0.85 times.
    QVERIFY(slow->frames() > a->frames() * 1.3);
    QVERIFY(fast->frames() < a->frames() * 0.85);

    QString error;
    // Spaces and a lone accent leave nothing to speak, so synthesis must fail with a message.
    QVERIFY(!Speech::synthesize(QStringLiteral("  \u0301 "), Speech::Language::Russian, 0, &error));
    QVERIFY(!error.isEmpty());
}

void TestSoundCodec::speechFromSeveralThreads()
{
    // espeak-ng is not re-entrant; calls from several threads take turns.
    std::vector<std::optional<Pcm>> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own slot of results, which is sized before the threads
        // start. Odd slots speak Russian and even slots Chinese.
        threads.emplace_back([&results, i] {
            results[i] = Speech::synthesize(i % 2 ? QStringLiteral("один два три")
                                                  : QStringLiteral("一二三"),
                                            i % 2 ? Speech::Language::Russian
                                                  : Speech::Language::Chinese);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (const auto &r : results)
        QVERIFY(r && r->durationMs() > 300);
    // Slots 1 and 3 spoke the same Russian text, so their lengths must agree within 20 ms.
    QVERIFY(std::abs(results[1]->durationMs() - results[3]->durationMs()) <= 20);
}

void TestSoundCodec::silenceMp3HasExactLength()
{
    // Checks 1, 3 and 5 seconds.
    for (int seconds = 1; seconds <= 5; seconds += 2) {
        const auto bytes = Mp3Encoder::silence(seconds * 1000);
        QVERIFY(bytes);
        const auto pcm = SoundDecoder::decode(*bytes);
        QVERIFY(pcm);
        // Silence must decode to exactly 44100 stereo frames per second with every sample zero.
        QCOMPARE(pcm->frames(), qsizetype(seconds) * 44100);
        QCOMPARE(pcm->channels, 2);
        QCOMPARE(rms(pcm->samples), 0.0);
    }
}

// Runs the tests without a GUI application. The moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestSoundCodec)
#include "test_sound_codec.moc"
