#include "mp3decoder.h"

#include <mpg123.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace {
constexpr qsizetype kFeedChunk = 64 * 1024;
// Whatever frames cover must be almost all of the stream between the first and the last
// frame; anything less means the decoder skipped junk to find them.
constexpr double kMinCoverage = 0.98;

// Bytes after the last frame that a well-formed file may begin with: ID3v1, APE or appended
// ID3v2 tags, Lyrics3.
bool startsWithTag(const QByteArray &p)
{
    for (const char *tag : { "TAG", "APETAGEX", "ID3", "LYRICS" }) {
        if (p.startsWith(tag))
            return true;
    }
    return false;
}

// The start of a frame that the data ends inside: a frame sync and fewer bytes than the
// frames before it had.
bool isCutOffFrame(const QByteArray &tail, qint64 tailSize, long frameSize)
{
    const auto *p = reinterpret_cast<const unsigned char *>(tail.constData());
    return tail.size() >= 2 && tailSize < frameSize + 4 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0;
}

bool isZeros(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

// What follows the last frame, read from the device's position: a tag, the start of a cut-off
// frame, or zero padding of any length.
bool trailerIsHarmless(QIODevice &device, qint64 tailSize, long frameSize)
{
    QByteArray chunk = device.read(kFeedChunk);
    if (startsWithTag(chunk) || isCutOffFrame(chunk, tailSize, frameSize))
        return true;
    for (; !chunk.isEmpty(); chunk = device.read(kFeedChunk)) {
        if (!isZeros(chunk))
            return false;
    }
    return true;
}
}

void Mp3Stream::HandleDeleter::operator()(mpg123_handle_struct *h) const
{
    mpg123_delete(h);
}

Mp3Stream::Mp3Stream(std::unique_ptr<QIODevice> device)
    : m_device(std::move(device))
{
}

Mp3Stream::~Mp3Stream() = default;

std::unique_ptr<Mp3Stream> Mp3Stream::open(std::unique_ptr<QIODevice> device, QString *error)
{
    std::unique_ptr<Mp3Stream> stream(new Mp3Stream(std::move(device)));
    if (stream->scan() && stream->startDecoding())
        return stream;
    if (error)
        *error = stream->m_error;
    return nullptr;
}

bool Mp3Stream::fail(const QString &text)
{
    m_error = text;
    return false;
}

int Mp3Stream::feed(mpg123_handle_struct *h)
{
    m_chunk.resize(kFeedChunk);
    const qint64 n = m_device->read(m_chunk.data(), kFeedChunk);
    if (n < 0) {
        fail(QStringLiteral("cannot read the MP3 data: %1").arg(m_device->errorString()));
        return -1;
    }
    if (n == 0)
        return 0;
    if (mpg123_feed(h, reinterpret_cast<const unsigned char *>(m_chunk.constData()), size_t(n))
        != MPG123_OK) {
        fail(QStringLiteral("the MP3 decoder rejected the data"));
        return -1;
    }
    return 1;
}

namespace {
mpg123_handle *newFeedDecoder(QString *error)
{
    int err = MPG123_OK;
    mpg123_handle *h = mpg123_new(nullptr, &err);
    if (!h) {
        *error = QStringLiteral("cannot create an MP3 decoder: %1")
                     .arg(QString::fromUtf8(mpg123_plain_strerror(err)));
        return nullptr;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format2(h, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h) != MPG123_OK) {
        mpg123_delete(h);
        *error = QStringLiteral("cannot open the MP3 decoder");
        return nullptr;
    }
    return h;
}
}

// Walks the frame headers without decoding: far cheaper than decoding, and it settles
// whether the data is a clean stream before the first sample is handed out.
bool Mp3Stream::scan()
{
    if (!m_device || !m_device->isReadable())
        return fail(QStringLiteral("the MP3 data cannot be read"));
    if (m_device->size() == 0)
        return fail(QStringLiteral("the sound data is empty"));
    QString error;
    Handle handle(newFeedDecoder(&error));
    if (!handle)
        return fail(error);
    mpg123_handle *h = handle.get();

    qint64 firstFramePos = -1;
    qint64 lastFrameEnd = 0;
    qint64 coveredBytes = 0;
    qint64 frameCount = 0;
    long lastFrameSize = 0;
    long samplesPerFrame = 0;
    for (;;) {
        const int ret = mpg123_framebyframe_next(h);
        if (ret == MPG123_NEED_MORE) {
            const int fed = feed(h);
            if (fed < 0)
                return false;
            if (fed == 0)
                break;
            continue;
        }
        if (ret == MPG123_DONE)
            break;
        if (ret != MPG123_OK && ret != MPG123_NEW_FORMAT)
            return fail(QStringLiteral("the MP3 data is corrupt: %1")
                            .arg(QString::fromUtf8(mpg123_strerror(h))));
        // A new format comes with the frame that carries it, already parsed.
        if (ret == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (m_rate != 0 && (rate != m_rate || channels != m_channels))
                return fail(QStringLiteral("the MP3 stream changes its format midway"));
            if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0)
                return fail(QStringLiteral("the MP3 stream has an unusable format"));
            m_rate = int(rate);
            m_channels = channels;
        }
        mpg123_frameinfo info;
        if (mpg123_info(h, &info) != MPG123_OK || info.layer != 3 || info.framesize <= 0)
            return fail(QStringLiteral("the data is not MPEG layer III audio"));
        if (m_rate == 0)
            return fail(QStringLiteral("the MP3 stream has no format"));
        // The output format is negotiated only when it changes; the headers tell every frame.
        if (info.rate != m_rate || (info.mode == MPG123_M_MONO ? 1 : 2) != m_channels)
            return fail(QStringLiteral("the MP3 stream changes its format midway"));
        const qint64 pos = mpg123_framepos(h);
        if (firstFramePos < 0)
            firstFramePos = pos;
        coveredBytes += info.framesize;
        lastFrameEnd = std::max(lastFrameEnd, pos + info.framesize);
        lastFrameSize = info.framesize;
        samplesPerFrame = std::max(samplesPerFrame, long(mpg123_spf(h)));
        ++frameCount;
    }

    if (frameCount == 0)
        return fail(QStringLiteral("no MP3 audio frames found"));
    const qint64 span = lastFrameEnd - firstFramePos;
    if (span <= 0 || double(coveredBytes) < kMinCoverage * double(span))
        return fail(QStringLiteral("the MP3 data has junk between its frames"));
    // A file cut off inside a frame (an interrupted download or copy) plays the frames
    // that are whole, as players do; anything else after the last frame is junk, except
    // tags and zero padding.
    const qint64 size = m_device->size();
    if (lastFrameEnd < size) {
        if (!m_device->seek(lastFrameEnd))
            return fail(
                QStringLiteral("cannot read the MP3 data: %1").arg(m_device->errorString()));
        if (!trailerIsHarmless(*m_device, size - lastFrameEnd, lastFrameSize))
            return fail(QStringLiteral("the MP3 data has junk at its end"));
    }

    // The tag's length is exact (delay and padding removed); a stream cut short of what its
    // tag announces holds only the frames that were found.
    const off_t announced = mpg123_length(h);
    const qint64 found = frameCount * samplesPerFrame;
    m_frames = announced > 0 ? std::min<qint64>(announced, found) : found;
    if (m_frames <= 0)
        return fail(QStringLiteral("the MP3 data decodes to no samples"));
    return true;
}

bool Mp3Stream::startDecoding()
{
    if (!m_device->seek(0))
        return fail(QStringLiteral("cannot read the MP3 data: %1").arg(m_device->errorString()));
    QString error;
    m_handle.reset(newFeedDecoder(&error));
    return m_handle ? true : fail(error);
}

qsizetype Mp3Stream::read(qint16 *out, qsizetype frames)
{
    if (!m_handle)
        return -1;
    qsizetype done = 0;
    while (done < frames) {
        if (m_pendingFrames > 0) {
            const qsizetype n = std::min(m_pendingFrames, frames - done);
            std::memcpy(
                out + done * m_channels, m_pending, size_t(n * m_channels) * sizeof(qint16));
            m_pending += n * m_channels;
            m_pendingFrames -= n;
            done += n;
            continue;
        }
        if (m_atEnd)
            break;
        off_t num = 0;
        unsigned char *audio = nullptr;
        size_t bytes = 0;
        const int ret = mpg123_decode_frame(m_handle.get(), &num, &audio, &bytes);
        if (ret == MPG123_NEED_MORE) {
            const int fed = feed(m_handle.get());
            if (fed < 0)
                return -1;
            m_atEnd = fed == 0;
            continue;
        }
        if (ret == MPG123_DONE) {
            m_atEnd = true;
            continue;
        }
        if (ret == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(m_handle.get(), &rate, &channels, &encoding);
            if (rate != m_rate || channels != m_channels) {
                fail(QStringLiteral("the MP3 stream changes its format midway"));
                return -1;
            }
            continue;
        }
        if (ret != MPG123_OK) {
            fail(QStringLiteral("the MP3 data is corrupt: %1")
                     .arg(QString::fromUtf8(mpg123_strerror(m_handle.get()))));
            return -1;
        }
        m_pending = reinterpret_cast<const qint16 *>(audio);
        m_pendingFrames = qsizetype(bytes / sizeof(qint16)) / m_channels;
    }
    return done;
}

std::optional<Pcm> Mp3Decoder::decode(QByteArrayView data, QString *error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("the sound data is empty");
        return std::nullopt;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(QByteArray::fromRawData(data.data(), data.size()));
    buffer->open(QIODevice::ReadOnly);
    const auto stream = Mp3Stream::open(std::move(buffer), error);
    if (!stream)
        return std::nullopt;
    return stream->readAll(error);
}
