/*
 * Encodes interleaved 16-bit PCM into a constant-bit-rate MP3 stream with LAME. The constructor
 * checks the channel count and the rate and bit-rate pair before it creates and configures a LAME
 * handle, and it keeps the handle only once configuration has succeeded, so a set m_lame is what
 * makes the encoder valid. encode() and finish() write into one reused buffer and return views
 * into it. infoTag() reads the completed tag frame afterwards; encodePcm() runs this whole
 * sequence and writes the tag over the start of the stream, and silence() feeds it zeros.
 */
#include "mp3encoder.h"

#include "pcmconverter.h"

#include <lame.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {
// Frames per LAME call; this bounds the room each call reserves in the buffer.
constexpr qsizetype kChunkFrames = 8192;

// The rates and bit rates an MP3 stream can carry (MPEG-1, MPEG-2, MPEG-2.5); LAME would
// otherwise quietly pick the nearest ones.
bool isLegal(const Mp3Format &f)
{
    static constexpr int mpeg1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int mpeg2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int mpeg25[] = {8, 16, 24, 32, 40, 48, 56, 64};
    auto contains = [&](const auto &list) {
        return std::find(std::begin(list), std::end(list), f.bitrateKbps) != std::end(list);
    };
    // Each rate family has its own bit-rate list: 22050 Hz at 144 kbit/s passes, but 44100 Hz at
    // 144 kbit/s is refused because 144 appears only in the MPEG-2 list.
    switch (f.sampleRate) {
    case 32000: case 44100: case 48000:
        return contains(mpeg1);
    case 16000: case 22050: case 24000:
        return contains(mpeg2);
    case 8000: case 11025: case 12000:
        return contains(mpeg25);
    default:
        return false;
    }
}
}

void Mp3Encoder::LameDeleter::operator()(lame_global_struct *gf) const
{
    lame_close(gf);
}

Mp3Encoder::Mp3Encoder(const Format &format)
    : m_format(format)
{
    if (format.channels < 1 || format.channels > 2) {
        m_error = QStringLiteral("MP3 supports one or two channels, not %1").arg(format.channels);
        return;
    }
    if (!isLegal(format)) {
        m_error = QStringLiteral("MP3 cannot carry %1 Hz at %2 kbit/s")
                          .arg(format.sampleRate)
                          .arg(format.bitrateKbps);
        return;
    }
    // Held by unique_ptr so every early return below closes the handle; it moves into m_lame only
    // after lame_init_params accepted the settings.
    std::unique_ptr<lame_global_struct, LameDeleter> gf(lame_init());
    if (!gf) {
        m_error = QStringLiteral("cannot create an MP3 encoder");
        return;
    }
    lame_set_in_samplerate(gf.get(), format.sampleRate);
    // The output rate equals the input rate, so the samples handed to encode() must already be at
    // the format's rate.
    lame_set_out_samplerate(gf.get(), format.sampleRate);
    lame_set_num_channels(gf.get(), format.channels);
    lame_set_mode(gf.get(), format.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf.get(), format.bitrateKbps);
    lame_set_VBR(gf.get(), vbr_off);
    // Reserves the Info tag frame at the start of the stream, which infoTag() later returns filled
    // in.
    lame_set_bWriteVbrTag(gf.get(), 1);
    if (lame_init_params(gf.get()) < 0) {
        m_error = QStringLiteral("MP3 encoding at %1 Hz, %2 kbit/s, %3 channel(s) is not possible")
                          .arg(format.sampleRate)
                          .arg(format.bitrateKbps)
                          .arg(format.channels);
        return;
    }
    m_lame = std::move(gf);
}

Mp3Encoder::~Mp3Encoder() = default;

std::optional<QByteArrayView> Mp3Encoder::encode(const qint16 *samples, qsizetype frames)
{
    if (!m_lame)
        return std::nullopt;
    // The chunks go one after another into the one buffer, so the caller gets every byte of
    // the call without a copy.
    qsizetype used = 0;
    for (qsizetype done = 0; done < frames;) {
        // At most kChunkFrames, so the value fits an int. For example, 20000 frames go in chunks
        // of 8192, 8192 and 3616.
        const int n = int(std::min(kChunkFrames, frames - done));
        // Worst case stated by LAME: 1.25 x samples + 7200 bytes.
        const int room = n + n / 4 + 7200;
        // The buffer only grows, and resize keeps the bytes before `used` that earlier chunks of
        // this call produced.
        if (m_buffer.size() < used + room)
            m_buffer.resize(used + room);
        auto *mp3 = reinterpret_cast<unsigned char *>(m_buffer.data()) + used;
        // Samples are interleaved, so frame `done` starts at done × channels.
        const qint16 *in = samples + done * m_format.channels;
        int written;
        if (m_format.channels == 2)
            written = lame_encode_buffer_interleaved(m_lame.get(), const_cast<short *>(in), n, mp3,
                                                     room);
        else
            written = lame_encode_buffer(m_lame.get(), in, nullptr, n, mp3, room);
        if (written < 0) {
            m_error = QStringLiteral("the MP3 encoder failed (%1)").arg(written);
            return std::nullopt;
        }
        used += written;
        done += n;
    }
    // The view points into m_buffer and stays valid only until the next encode() or finish(),
    // which may resize or overwrite the buffer.
    return QByteArrayView(m_buffer.constData(), used);
}

std::optional<QByteArrayView> Mp3Encoder::finish()
{
    if (!m_lame)
        return std::nullopt;
    // Flush output is written from the buffer's start, so any view returned by encode() is
    // overwritten.
    constexpr int kRoom = 7200 * 2;
    if (m_buffer.size() < kRoom)
        m_buffer.resize(kRoom);
    auto *mp3 = reinterpret_cast<unsigned char *>(m_buffer.data());
    const int written = lame_encode_flush(m_lame.get(), mp3, kRoom);
    if (written < 0) {
        m_error = QStringLiteral("the MP3 encoder failed to finish (%1)").arg(written);
        return std::nullopt;
    }
    return QByteArrayView(m_buffer.constData(), written);
}

QByteArray Mp3Encoder::infoTag() const
{
    if (!m_lame)
        return {};
    // The first call, with no buffer, only asks for the size; 0 means there is no tag to return.
    const size_t size = lame_get_lametag_frame(m_lame.get(), nullptr, 0);
    if (size == 0)
        return {};
    QByteArray tag(qsizetype(size), Qt::Uninitialized);
    const size_t got = lame_get_lametag_frame(
            m_lame.get(), reinterpret_cast<unsigned char *>(tag.data()), size);
    // Shrinks the array to the bytes LAME actually wrote.
    tag.resize(qsizetype(got));
    return tag;
}

std::optional<QByteArray> Mp3Encoder::encodePcm(const Pcm &pcm, const Format &format,
                                                QString *error)
{
    Mp3Encoder encoder(format);
    if (!encoder.isValid()) {
        if (error)
            *error = encoder.errorText();
        return std::nullopt;
    }
    // The encoder reads samples by its own channel count and does not resample, so the sound is
    // first converted to both.
    const Pcm converted = PcmConverter::convert(pcm, format.sampleRate, format.channels);
    QByteArray mp3;
    auto bytes = encoder.encode(converted.samples.data(), converted.frames());
    if (bytes) {
        // Copied out before finish() reuses the encoder's buffer.
        mp3 = bytes->toByteArray();
        bytes = encoder.finish();
    }
    if (!bytes) {
        if (error)
            *error = encoder.errorText();
        return std::nullopt;
    }
    mp3 += *bytes;
    const QByteArray tag = encoder.infoTag();
    // The tag replaces the reserved first frame; the size check keeps the copy inside a stream
    // that is too short to hold it.
    if (!tag.isEmpty() && tag.size() <= mp3.size())
        std::memcpy(mp3.data(), tag.constData(), size_t(tag.size()));
    return mp3;
}

std::optional<QByteArray> Mp3Encoder::silence(qint64 milliseconds, const Format &format,
                                              QString *error)
{
    Pcm pcm;
    pcm.sampleRate = format.sampleRate;
    pcm.channels = format.channels;
    // Rounds to the nearest frame: 10 ms at 22050 Hz gives (220500 + 500) / 1000 = 221 frames.
    // Negative durations give none.
    const qint64 frames = (qMax<qint64>(0, milliseconds) * format.sampleRate + 500) / 1000;
    // Guarded by qMax so a channel count below 1 cannot multiply to a negative size; encodePcm
    // then refuses that format.
    pcm.samples.assign(size_t(frames) * size_t(qMax(1, format.channels)), 0);
    return encodePcm(pcm, format, error);
}
