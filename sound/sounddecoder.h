#pragma once

#include "pcm.h"
#include "soundstream.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

/// Turns the bytes of an MP3 or WAV sound (told apart by content, not by name) into PCM,
/// whole or as a stream. Every failure — missing or unreadable file, empty data, anything
/// undecodable — gives no sound and an error text. Stateless; any thread.
class SoundDecoder
{
public:
    /// Files larger than this are refused rather than read into memory whole.
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

    static std::optional<Pcm> decode(QByteArrayView data, QString *error = nullptr);
    static std::optional<Pcm> decodeFile(const QString &path, QString *error = nullptr);
    /// The file opened for reading piece by piece, whatever its length. `unreadable` tells
    /// a file that cannot be read at all from one that is not a usable sound.
    static std::unique_ptr<SoundStream> openFile(
        const QString &path, QString *error = nullptr, bool *unreadable = nullptr);
};
