#include "wavfile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 32;

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

struct Format
{
    quint16 tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

bool readFormat(const char *p, quint32 size, Format &fmt, QString *error)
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
    if (fmt.blockAlign != fmt.channels * fmt.bits / 8)
        return fail(error, QStringLiteral("WAV block size does not match the format"));
    return true;
}

float sampleAt(const char *p, const Format &fmt)
{
    switch (fmt.bits) {
    case 8:
        return float(int(quint8(*p)) - 128) * 256.0f;
    case 16:
        return float(qFromLittleEndian<qint16>(p));
    case 24: {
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
    return 0.0f;
}
}

bool WavFile::looksLikeWav(QByteArrayView data)
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0
            && std::memcmp(data.data() + 8, "WAVE", 4) == 0;
}

std::optional<Pcm> WavFile::parse(QByteArrayView data, QString *error)
{
    if (!looksLikeWav(data)) {
        fail(error, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    const qsizetype size = data.size();
    const char *base = data.data();
    const quint32 riffSize = u32(base + 4);
    if (qint64(riffSize) + 8 > size) {
        fail(error, QStringLiteral("WAV header claims %1 bytes but the file holds %2")
                            .arg(qint64(riffSize) + 8)
                            .arg(size));
        return std::nullopt;
    }
    const qsizetype end = qsizetype(riffSize) + 8;
    Format fmt;
    bool haveFormat = false;
    const char *samples = nullptr;
    qsizetype dataBytes = 0;
    qsizetype pos = 12;
    while (pos + 8 <= end) {
        const char *chunk = base + pos;
        const quint32 chunkSize = u32(chunk + 4);
        if (qint64(chunkSize) > qint64(end - pos - 8)) {
            fail(error, QStringLiteral("WAV chunk size runs past the end of the file"));
            return std::nullopt;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!readFormat(chunk + 8, chunkSize, fmt, error))
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                fail(error, QStringLiteral("WAV data chunk before the format chunk"));
                return std::nullopt;
            }
            samples = chunk + 8;
            dataBytes = qsizetype(chunkSize);
            break;
        }
        pos += 8 + qsizetype(chunkSize) + (chunkSize & 1);
    }
    if (!haveFormat || !samples) {
        fail(error, QStringLiteral("WAV file has no format or no data chunk"));
        return std::nullopt;
    }
    if (dataBytes % fmt.blockAlign != 0) {
        fail(error, QStringLiteral("WAV data size is not a whole number of frames"));
        return std::nullopt;
    }
    const qsizetype frames = dataBytes / fmt.blockAlign;
    if (frames == 0) {
        fail(error, QStringLiteral("WAV file holds no samples"));
        return std::nullopt;
    }
    Pcm pcm;
    pcm.sampleRate = fmt.rate;
    pcm.channels = std::min(fmt.channels, 2);
    pcm.samples.resize(size_t(frames) * pcm.channels);
    const int bytesPerSample = fmt.bits / 8;
    for (qsizetype f = 0; f < frames; ++f) {
        const char *frame = samples + f * fmt.blockAlign;
        for (int c = 0; c < pcm.channels; ++c)
            pcm.samples[size_t(f * pcm.channels + c)]
                    = toSample(sampleAt(frame + c * bytesPerSample, fmt));
    }
    return pcm;
}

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
