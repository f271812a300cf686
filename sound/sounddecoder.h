#pragma once

#include "pcm.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

/// Turns the bytes of an MP3 or WAV sound (told apart by content, not by name) into PCM.
/// Every failure — missing or unreadable file, empty data, anything undecodable — gives
/// std::nullopt and an error text. Stateless; any thread.
class SoundDecoder
{
public:
    /// Files larger than this are refused rather than read into memory.
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

    static std::optional<Pcm> decode(QByteArrayView data, QString *error = nullptr);
    static std::optional<Pcm> decodeFile(const QString &path, QString *error = nullptr);
};
