#include "sounddecoder.h"

#include "mp3decoder.h"
#include "wavfile.h"

#include <QFile>

std::optional<Pcm> SoundDecoder::decode(QByteArrayView data, QString *error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("the sound data is empty");
        return std::nullopt;
    }
    if (WavFile::looksLikeWav(data))
        return WavFile::parse(data, error);
    return Mp3Decoder::decode(data, error);
}

std::optional<Pcm> SoundDecoder::decodeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("%1 is too large for a sound").arg(path);
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString detail;
    auto pcm = decode(data, &detail);
    if (!pcm && error)
        *error = QStringLiteral("%1: %2").arg(path, detail);
    return pcm;
}
