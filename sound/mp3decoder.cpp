#include "mp3decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
struct HandleDeleter
{
    void operator()(mpg123_handle *h) const { mpg123_delete(h); }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

constexpr qsizetype kFeedChunk = 64 * 1024;
// Whatever frames cover must be almost all of the stream between the first and the last
// frame; anything less means the decoder skipped junk to find them.
constexpr double kMinCoverage = 0.98;

std::optional<Pcm> fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

// Bytes after the last frame that a well-formed file may carry: ID3v1, APE or appended
// ID3v2 tags, Lyrics3, or zero padding.
bool isHarmlessTrailer(const char *p, qsizetype n)
{
    if (n <= 0)
        return true;
    auto startsWith = [&](const char *tag) {
        const qsizetype len = qsizetype(std::strlen(tag));
        return n >= len && std::memcmp(p, tag, size_t(len)) == 0;
    };
    if (startsWith("TAG") || startsWith("APETAGEX") || startsWith("ID3") || startsWith("LYRICS"))
        return true;
    return std::all_of(p, p + n, [](char c) { return c == 0; });
}

// The start of a frame that the data ends inside: a frame sync and fewer bytes than the
// frames before it had.
bool isCutOffFrame(const unsigned char *p, qsizetype n, long frameSize)
{
    return n >= 2 && n < frameSize + 4 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0;
}
}

std::optional<Pcm> Mp3Decoder::decode(QByteArrayView data, QString *error)
{
    if (data.isEmpty())
        return fail(error, QStringLiteral("the sound data is empty"));

    int err = MPG123_OK;
    Mpg123Handle handle(mpg123_new(nullptr, &err));
    if (!handle)
        return fail(error, QStringLiteral("cannot create an MP3 decoder: %1")
                                   .arg(QString::fromUtf8(mpg123_plain_strerror(err))));
    mpg123_handle *h = handle.get();
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format2(h, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h) != MPG123_OK)
        return fail(error, QStringLiteral("cannot open the MP3 decoder"));

    Pcm pcm;
    qsizetype fed = 0;
    qint64 firstFramePos = -1;
    qint64 lastFrameEnd = 0;
    qint64 coveredBytes = 0;
    qint64 frameCount = 0;
    long lastFrameSize = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());

    for (;;) {
        off_t num = 0;
        unsigned char *audio = nullptr;
        size_t audioBytes = 0;
        const int ret = mpg123_decode_frame(h, &num, &audio, &audioBytes);
        if (ret == MPG123_NEED_MORE) {
            if (fed >= data.size())
                break;
            const qsizetype n = std::min(kFeedChunk, data.size() - fed);
            if (mpg123_feed(h, bytes + fed, size_t(n)) != MPG123_OK)
                return fail(error, QStringLiteral("the MP3 decoder rejected the data"));
            fed += n;
            continue;
        }
        if (ret == MPG123_DONE)
            break;
        if (ret == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (pcm.sampleRate != 0 && (rate != pcm.sampleRate || channels != pcm.channels))
                return fail(error, QStringLiteral("the MP3 stream changes its format midway"));
            if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0)
                return fail(error, QStringLiteral("the MP3 stream has an unusable format"));
            pcm.sampleRate = int(rate);
            pcm.channels = channels;
            continue;
        }
        if (ret != MPG123_OK)
            return fail(error, QStringLiteral("the MP3 data is corrupt: %1")
                                       .arg(QString::fromUtf8(mpg123_strerror(h))));

        mpg123_frameinfo info;
        if (mpg123_info(h, &info) != MPG123_OK || info.layer != 3 || info.framesize <= 0)
            return fail(error, QStringLiteral("the data is not MPEG layer III audio"));
        const qint64 pos = mpg123_framepos(h);
        if (firstFramePos < 0)
            firstFramePos = pos;
        coveredBytes += info.framesize;
        lastFrameEnd = std::max(lastFrameEnd, pos + info.framesize);
        ++frameCount;
        if (pcm.channels == 0)
            return fail(error, QStringLiteral("the MP3 stream has no format"));
        const size_t count = audioBytes / sizeof(qint16);
        if (frameCount == 1 && count > 0) {
            // Growing frame by frame copies the whole sound many times over: reserve for the
            // length the tag announces, or else for as many frames as the data can hold.
            const off_t announced = mpg123_length(h);
            const qint64 frames = announced > 0
                    ? qint64(announced) / qint64(count / size_t(pcm.channels)) + 2
                    : (data.size() - firstFramePos) / info.framesize + 2;
            pcm.samples.reserve(size_t(frames) * count);
        }
        const auto *samples = reinterpret_cast<const qint16 *>(audio);
        pcm.samples.insert(pcm.samples.end(), samples, samples + count);
        lastFrameSize = info.framesize;
    }

    if (frameCount == 0)
        return fail(error, QStringLiteral("no MP3 audio frames found"));
    const qint64 span = lastFrameEnd - firstFramePos;
    if (span <= 0 || double(coveredBytes) < kMinCoverage * double(span))
        return fail(error, QStringLiteral("the MP3 data has junk between its frames"));
    // A file cut off inside a frame (an interrupted download or copy) plays the frames
    // that are whole, as players do; anything else after the last frame is junk.
    if (lastFrameEnd < data.size()
        && !isHarmlessTrailer(data.data() + lastFrameEnd, data.size() - lastFrameEnd)
        && !isCutOffFrame(bytes + lastFrameEnd, data.size() - lastFrameEnd, lastFrameSize))
        return fail(error, QStringLiteral("the MP3 data has junk at its end"));
    if (pcm.frames() == 0)
        return fail(error, QStringLiteral("the MP3 data decodes to no samples"));
    pcm.samples.resize(size_t(pcm.frames()) * size_t(pcm.channels));
    return pcm;
}
