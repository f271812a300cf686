#include "sounddecoder.h"

#include "mp3decoder.h"
#include "wavfile.h"

#include <QFile>

#include <cstring>

namespace {
// A WAV sound already in memory, handed out in pieces.
class PcmStream final : public SoundStream
{
public:
    explicit PcmStream(Pcm pcm)
        : m_pcm(std::move(pcm))
    {
    }
    int sampleRate() const override { return m_pcm.sampleRate; }
    int channels() const override { return m_pcm.channels; }
    qint64 frames() const override { return m_pcm.frames(); }
    QString errorText() const override { return {}; }
    qsizetype read(qint16 *out, qsizetype frames) override
    {
        const qsizetype n = std::min(frames, m_pcm.frames() - m_pos);
        std::memcpy(out, m_pcm.samples.data() + m_pos * m_pcm.channels,
            size_t(n * m_pcm.channels) * sizeof(qint16));
        m_pos += n;
        return n;
    }

private:
    Pcm m_pcm;
    qsizetype m_pos = 0;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
}

std::optional<Pcm> SoundDecoder::decode(QByteArrayView data, QString *error)
{
    if (data.isEmpty()) {
        setError(error, QStringLiteral("the sound data is empty"));
        return std::nullopt;
    }
    if (WavFile::looksLikeWav(data))
        return WavFile::parse(data, error);
    return Mp3Decoder::decode(data, error);
}

std::optional<Pcm> SoundDecoder::decodeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() > kMaxFileBytes) {
        setError(error, QStringLiteral("%1 is too large for a sound").arg(path));
        return std::nullopt;
    }
    file.close();
    const auto stream = openFile(path, error);
    if (!stream)
        return std::nullopt;
    QString detail;
    auto pcm = stream->readAll(&detail);
    if (!pcm)
        setError(error, QStringLiteral("%1: %2").arg(path, detail));
    return pcm;
}

std::unique_ptr<SoundStream> SoundDecoder::openFile(
    const QString &path, QString *error, bool *unreadable)
{
    if (unreadable)
        *unreadable = false;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (unreadable)
            *unreadable = true;
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, file->errorString()));
        return nullptr;
    }
    QString detail;
    std::unique_ptr<SoundStream> stream;
    const QByteArray head = file->peek(64);
    if (WavFile::looksLikeWav(head)) {
        if (file->size() > kMaxFileBytes) {
            setError(error, QStringLiteral("%1 is too large for a sound").arg(path));
            return nullptr;
        }
        if (auto pcm = WavFile::parse(file->readAll(), &detail))
            stream = std::make_unique<PcmStream>(std::move(*pcm));
    } else {
        stream = Mp3Stream::open(std::move(file), &detail);
    }
    if (!stream)
        setError(error, QStringLiteral("%1: %2").arg(path, detail));
    return stream;
}
