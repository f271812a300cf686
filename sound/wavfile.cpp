/*
 * Reads RIFF/WAVE files into 16-bit interleaved Pcm of at most two channels, either whole from
 * memory or in pieces from disk, and writes Pcm back as 16-bit PCM behind a 44-byte header. Both
 * readers go through locateData, which walks the chunks to the format and data chunks and checks
 * the format with readFormat. convertFrames then turns each frame's bytes into samples, or passes
 * 16-bit data through with at most a byte swap. WavReader keeps the open file, its format and the
 * frames left between calls. Once it has stored an error, every later read returns -1 until open()
 * is called again.
 */
#include "wavfile.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Format tags as found in the format chunk. An extensible chunk carries the actual tag at the
// start of its sub-format.
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;
// Ranges a format chunk must fall within. Anything outside them is refused as invalid.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 32;

// Little-endian reads at any byte address, so the chunk buffers need no alignment.
quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Sets *error only when one is asked for, and always returns false, so callers can write return
// fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Reads tag, channels, rate, block size and bits from the first 16 bytes into fmt. The byte rate
// at offset 8 is not read. Fails on tags other than integer or float PCM, on 0 or more than 32
// channels, on a rate outside 1000..768000, and on a block size other than channels × bits / 8 (2
// × 24 / 8 = 6).
bool readFormat(const char *p, quint32 size, WavFormat &fmt, QString *error)
{
    if (size < 16)
        return fail(error, QStringLiteral("WAV format chunk too short"));
    fmt.tag = u16(p);
    fmt.channels = u16(p + 2);
    const quint32 rate = u32(p + 4);
    fmt.blockAlign = u16(p + 12);
    fmt.bits = u16(p + 14);
    if (fmt.tag == kFormatExtensible) {
        if (size < 40)
            return fail(error, QStringLiteral("WAV extensible format chunk too short"));
        fmt.tag = u16(p + 24); // first two bytes of the sub-format GUID
    }
    if (fmt.tag != kFormatPcm && fmt.tag != kFormatFloat)
        return fail(error, QStringLiteral("WAV encoding %1 is not supported").arg(fmt.tag));
    if (fmt.channels < 1 || fmt.channels > kMaxChannels)
        return fail(error, QStringLiteral("WAV channel count %1 is invalid").arg(fmt.channels));
    if (rate < quint32(kMinRate) || rate > quint32(kMaxRate))
        return fail(error, QStringLiteral("WAV sample rate %1 is invalid").arg(rate));
    fmt.rate = int(rate);
    const bool bitsOk = fmt.tag == kFormatPcm
            ? (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32)
            : (fmt.bits == 32 || fmt.bits == 64);
    if (!bitsOk)
        return fail(error, QStringLiteral("WAV sample size %1 is not supported").arg(fmt.bits));
    // Because channels is at least 1 and bits at least 8, an accepted blockAlign is never 0, and
    // the later divisions by it rely on that.
    if (fmt.blockAlign != fmt.channels * fmt.bits / 8)
        return fail(error, QStringLiteral("WAV block size does not match the format"));
    return true;
}

// Returns one sample on the 16-bit scale as a float. Unsigned 8-bit is centred and scaled up, so
// 255 becomes 127 × 256 = 32512. 24- and 32-bit integers are scaled down by 2^8 and 2^16. Floats
// are multiplied by 32767, and NaN or infinity counts as silence.
float sampleAt(const char *p, const WavFormat &fmt)
{
    switch (fmt.bits) {
    case 8:
        return float(int(quint8(*p)) - 128) * 256.0f;
    case 16:
        return float(qFromLittleEndian<qint16>(p));
    case 24: {
        // The two low bytes are unsigned and the top byte is signed, so the 24-bit sign carries
        // into the 32-bit value. Bytes 00 00 80 give −8388608, and divided by 256 that is −32768.
        qint32 v = qint32(quint8(p[0])) | (qint32(quint8(p[1])) << 8) | (qint32(qint8(p[2])) << 16);
        return float(v) / 256.0f;
    }
    case 32:
        if (fmt.tag == kFormatFloat) {
            float f;
            std::memcpy(&f, p, 4);
            f = qFromLittleEndian(f);
            return std::isfinite(f) ? f * 32767.0f : 0.0f;
        }
        return float(double(qFromLittleEndian<qint32>(p)) / 65536.0);
    case 64: {
        double d;
        std::memcpy(&d, p, 8);
        d = qFromLittleEndian(d);
        return std::isfinite(d) ? float(d * 32767.0) : 0.0f;
    }
    }
    // readFormat lets through only the sizes handled above.
    return 0.0f;
}

// Whole frames of file bytes to interleaved 16-bit samples, the first `channels` channels of
// each frame.
void convertFrames(const char *src, qsizetype frames, const WavFormat &fmt, int channels,
                   qint16 *out)
{
    if (fmt.bits == 16) {
        // Already the output's sample type: no rounding, at most a byte swap.
        if (fmt.channels == channels) {
            // The frames are contiguous because blockAlign equals channels × 2, so the whole run
            // is swapped in one call.
            qFromLittleEndian<qint16>(src, frames * channels, out);
            return;
        }
        // The file has more channels than are kept, so each step moves a whole block and takes the
        // first `channels` 16-bit values.
        for (qsizetype f = 0; f < frames; ++f, src += fmt.blockAlign)
            for (int c = 0; c < channels; ++c)
                *out++ = qFromLittleEndian<qint16>(src + 2 * c);
        return;
    }
    // Offsets within a frame are multiples of the sample size, since readFormat made blockAlign
    // equal channels × bytesPerSample.
    const int bytesPerSample = fmt.bits / 8;
    for (qsizetype f = 0; f < frames; ++f, src += fmt.blockAlign)
        for (int c = 0; c < channels; ++c)
            *out++ = toSample(sampleAt(src + c * bytesPerSample, fmt));
}

// The format and the place of the samples: the chunks are walked up to "data".
struct DataChunk
{
    WavFormat format;
    // Byte position of the first sample. A data chunk cannot start before byte 20, so 0 here means
    // no data chunk was found.
    qint64 offset = 0;
    qint64 bytes = 0;
};

// `fetch(pos, n, to)` copies n bytes from pos of a file `size` bytes long; it is asked only
// for bytes inside the file and, when it fails, has set the error itself. The memory parser
// and the file reader both go through here, so they accept and refuse the same files.
template<typename Fetch>
std::optional<DataChunk> locateData(qint64 size, const Fetch &fetch, QString *error)
{
    char riff[12];
    if (size < qint64(sizeof riff)) {
        fail(error, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    if (!fetch(0, sizeof riff, riff))
        return std::nullopt;
    if (!WavFile::looksLikeWav(QByteArrayView(riff, sizeof riff))) {
        fail(error, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    // The RIFF size counts the bytes after the first 8. A file shorter than that is refused, and
    // bytes beyond it are ignored.
    const qint64 end = qint64(u32(riff + 4)) + 8;
    if (end > size) {
        fail(error, QStringLiteral("WAV header claims %1 bytes but the file holds %2")
                            .arg(end)
                            .arg(size));
        return std::nullopt;
    }
    DataChunk found;
    bool haveFormat = false;
    qint64 pos = 12;
    // Each chunk starts with an 8-byte head holding its id and size. The walk stops at the data
    // chunk, or when no whole head fits before end.
    while (pos + 8 <= end) {
        char head[8];
        if (!fetch(pos, 8, head))
            return std::nullopt;
        const quint32 chunkSize = u32(head + 4);
        // The size is checked against end before any body is fetched, which keeps every fetch
        // inside the file.
        if (qint64(chunkSize) > end - pos - 8) {
            fail(error, QStringLiteral("WAV chunk size runs past the end of the file"));
            return std::nullopt;
        }
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // An extensible format chunk is 40 bytes; any more is of no use here.
            char body[40];
            // At most 40 bytes are fetched, but readFormat gets the chunk's own size. It refuses
            // sizes under 16, and extensible chunks under 40, so it never reads beyond what was
            // fetched.
            const auto n = qsizetype(std::min<quint32>(chunkSize, sizeof body));
            if (!fetch(pos + 8, n, body) || !readFormat(body, chunkSize, found.format, error))
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) {
                fail(error, QStringLiteral("WAV data chunk before the format chunk"));
                return std::nullopt;
            }
            found.offset = pos + 8;
            found.bytes = chunkSize;
            break;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one byte more. A 7-byte
        // chunk moves pos on by 16.
        pos += 8 + qint64(chunkSize) + (chunkSize & 1);
    }
    if (!haveFormat || found.offset == 0) {
        fail(error, QStringLiteral("WAV file has no format or no data chunk"));
        return std::nullopt;
    }
    // Divisor is at least 1, as readFormat checked blockAlign against channels and bits.
    if (found.bytes % found.format.blockAlign != 0) {
        fail(error, QStringLiteral("WAV data size is not a whole number of frames"));
        return std::nullopt;
    }
    if (found.bytes == 0) {
        fail(error, QStringLiteral("WAV file holds no samples"));
        return std::nullopt;
    }
    return found;
}
}

// Checks only the RIFF and WAVE tags of the 12-byte header, not its size field or any chunk.
bool WavFile::looksLikeWav(QByteArrayView data)
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0
            && std::memcmp(data.data() + 8, "WAVE", 4) == 0;
}

// Copies header bytes straight out of data. locateData asks only for ranges inside it, so this
// fetch always succeeds. Channels past the second are dropped. Six channels of 24-bit data in 1800
// bytes give blockAlign 18, 100 frames and 200 samples.
std::optional<Pcm> WavFile::parse(QByteArrayView data, QString *error)
{
    const auto fetch = [&](qint64 pos, qsizetype n, char *to) {
        std::memcpy(to, data.data() + pos, size_t(n));
        return true;
    };
    const auto chunk = locateData(data.size(), fetch, error);
    if (!chunk)
        return std::nullopt;
    Pcm pcm;
    pcm.sampleRate = chunk->format.rate;
    pcm.channels = std::min(chunk->format.channels, 2);
    const qsizetype frames = qsizetype(chunk->bytes / chunk->format.blockAlign);
    pcm.samples.resize(size_t(frames) * size_t(pcm.channels));
    convertFrames(data.data() + chunk->offset, frames, chunk->format, pcm.channels,
                  pcm.samples.data());
    return pcm;
}

// Writes the 44-byte header for 16-bit PCM, followed by the samples in little-endian order. The
// header holds RIFF size 36 + data bytes, a 16-byte format chunk, byte rate rate × channels × 2
// and block size channels × 2. A channel count below 1 is written as 1.
QByteArray WavFile::toBytes(const Pcm &pcm)
{
    const int channels = qMax(1, pcm.channels);
    const quint32 dataBytes = quint32(pcm.samples.size() * sizeof(qint16));
    QByteArray out(44, Qt::Uninitialized);
    char *h = out.data();
    std::memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(kFormatPcm, h + 20);
    qToLittleEndian<quint16>(quint16(channels), h + 22);
    qToLittleEndian<quint32>(quint32(pcm.sampleRate), h + 24);
    qToLittleEndian<quint32>(quint32(pcm.sampleRate * channels * 2), h + 28);
    qToLittleEndian<quint16>(quint16(channels * 2), h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    out.resize(44 + qsizetype(dataBytes));
    qToLittleEndian<qint16>(pcm.samples.data(), qsizetype(pcm.samples.size()), out.data() + 44);
    return out;
}

namespace {
// Big enough that a read costs little next to the conversion, small enough to stay in cache.
constexpr qsizetype kRawBytes = 64 * 1024;

// Reads until `length` bytes are in or the file ends; -1 on an error.
qint64 readFully(QFile &file, char *to, qint64 length)
{
    // read may return fewer bytes than asked, so it is repeated. A return of 0 means end of file,
    // and the count so far is returned for the caller to compare with what it asked for.
    qint64 done = 0;
    while (done < length) {
        const qint64 got = file.read(to + done, length - done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
}

WavReader::WavReader() = default;

WavReader::~WavReader() = default;

// Once m_error is non-empty, read() returns -1 at its first check until open() clears it.
qsizetype WavReader::fail(const QString &text)
{
    m_error = text;
    m_framesLeft = 0;
    return -1;
}

// All state is reset first, so a failed open leaves a closed reader whose stored error makes
// read() return -1.
bool WavReader::open(const QString &path, QString *error)
{
    m_file.close();
    m_format = {};
    m_channels = 0;
    m_frames = m_framesLeft = 0;
    m_error.clear();
    m_file.setFileName(path);
    // Unbuffered: pieces are read straight into the caller's array, with no copy in between.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, m_file.errorString());
        if (error)
            *error = m_error;
        return false;
    }
    QString detail;
    // Each header read seeks to its position. On failure the detail set here is preferred over the
    // file's own error string in the message.
    const auto fetch = [&](qint64 pos, qsizetype n, char *to) {
        if (m_file.seek(pos) && readFully(m_file, to, n) == n)
            return true;
        detail = QStringLiteral("cannot read the header: %1").arg(m_file.errorString());
        return false;
    };
    const auto chunk = locateData(m_file.size(), fetch, &detail);
    // The seek leaves the file at the first sample. read() relies on this, since it never seeks.
    if (!chunk || !m_file.seek(chunk->offset)) {
        m_error = QStringLiteral("%1: %2").arg(path,
                                               detail.isEmpty() ? m_file.errorString() : detail);
        m_file.close();
        if (error)
            *error = m_error;
        return false;
    }
    m_format = chunk->format;
    m_channels = std::min(m_format.channels, 2);
    m_frames = m_framesLeft = chunk->bytes / m_format.blockAlign;
    // An empty m_raw tells read() to read straight into the caller's array. Otherwise the buffer
    // holds whole frames only: with 6-byte frames, 64 KiB gives 10922 frames, which is 65532
    // bytes.
    const bool direct = m_format.bits == 16 && m_format.channels == m_channels;
    m_raw.resize(direct ? 0 : size_t(std::max<qsizetype>(1, kRawBytes / m_format.blockAlign)
                                     * m_format.blockAlign));
    return true;
}

// Delivers up to `frames` frames with m_channels samples each, never more than remain in the data
// chunk. A negative request, or one made after the data has run out, returns 0.
qsizetype WavReader::read(qint16 *out, qsizetype frames)
{
    if (!m_error.isEmpty())
        return -1;
    if (!m_file.isOpen())
        return fail(QStringLiteral("no WAV file is open"));
    const auto wanted = qsizetype(std::min<qint64>(std::max<qsizetype>(frames, 0), m_framesLeft));
    const int blockAlign = m_format.blockAlign;
    qsizetype done = 0;
    qint64 got = 0;
    if (m_raw.empty()) {
        // The file bytes are the samples asked for.
        got = readFully(m_file, reinterpret_cast<char *>(out), qint64(wanted) * blockAlign);
        if (got > 0) {
            // A trailing partial frame is not counted. On big-endian hosts the 16-bit values are
            // swapped in place.
            done = qsizetype(got / blockAlign);
            if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
                qFromLittleEndian<qint16>(out, done * m_channels, out);
        }
    } else {
        // Frames per pass: each pass fills at most the staging buffer, then converts into the
        // caller's array at the matching offset.
        const qsizetype piece = qsizetype(m_raw.size()) / blockAlign;
        while (done < wanted) {
            const qsizetype n = std::min(piece, wanted - done);
            got = readFully(m_file, m_raw.data(), qint64(n) * blockAlign);
            if (got <= 0)
                break;
            const qsizetype whole = qsizetype(got / blockAlign);
            convertFrames(m_raw.data(), whole, m_format, m_channels, out + done * m_channels);
            done += whole;
            // A short piece means end of file or a partial frame, so no further pass is tried and
            // the shortfall is reported below.
            if (whole < n)
                break;
        }
    }
    m_framesLeft -= done;
    if (done < wanted) {
        // The file shrank since open() checked its size, or the disk failed: what was read
        // is delivered, and the next call reports it.
        const QString name = m_file.fileName();
        fail(got < 0 ? QStringLiteral("cannot read %1: %2").arg(name, m_file.errorString())
                     : QStringLiteral("%1 ends inside its samples").arg(name));
        // Frames read before the failure are returned now, and the stored error makes the next
        // call return -1. With nothing read, -1 is returned at once.
        return done > 0 ? done : -1;
    }
    return done;
}
