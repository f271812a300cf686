/*
 * Turns MP3 or WAV bytes into PCM, choosing the decoder by content: data that passes the WAV check
 * is parsed as WAV, and anything else goes to the MP3 decoder. decodeFile enforces the size cap,
 * then opens a stream through openFile and reads it whole. openFile peeks at the file's first 12
 * bytes to choose between a WavReader, which reopens the file by its path, and an Mp3Stream, which
 * takes over the already open QFile.
 */
#include "sounddecoder.h"

#include "mp3decoder.h"
#include "wavfile.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Callers that do not want the text pass a null pointer, so every error path goes through here.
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
    // Any data that fails the WAV check, garbage included, falls to the MP3 decoder, and its error
    // text then explains the failure.
    if (WavFile::looksLikeWav(data))
        return WavFile::parse(data, error);
    return Mp3Decoder::decode(data, error);
}

std::optional<Pcm> SoundDecoder::decodeFile(const QString &path, QString *error)
{
    // The whole sound is held in memory here, unlike a stream.
    if (QFileInfo(path).size() > kMaxFileBytes) {
        setError(error, QStringLiteral("%1 is too large for a sound").arg(path));
        return std::nullopt;
    }
    const auto stream = openFile(path, error);
    if (!stream)
        return std::nullopt;
    // The stream's own reason, which the path is prefixed to below.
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
    // peek does not consume the bytes, so the MP3 path still receives the file from its start.
    if (WavFile::looksLikeWav(file->peek(12))) {
        // The QFile is closed first because WavReader opens the same path on its own.
        file.reset();
        auto wav = std::make_unique<WavReader>();
        if (!wav->open(path, &detail)) {
            // Its error already names the file.
            setError(error, detail);
            return nullptr;
        }
        stream = std::move(wav);
    } else {
        // The open QFile's ownership moves into the stream.
        stream = Mp3Stream::open(std::move(file), &detail);
    }
    if (!stream)
        setError(error, QStringLiteral("%1: %2").arg(path, detail));
    return stream;
}
