#pragma once

#include "pcm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

/// RIFF/WAVE reading and writing. Reads integer PCM of 8, 16, 24 or 32 bits and IEEE float
/// of 32 or 64 bits, plain or extensible; of more than two channels the first two are kept.
/// A header that does not match the data (sizes beyond the end, inconsistent block sizes,
/// absurd rates) is refused with an error text. Stateless; any thread.
class WavFile
{
public:
    static bool looksLikeWav(QByteArrayView data);
    static std::optional<Pcm> parse(QByteArrayView data, QString *error = nullptr);
    /// A canonical 44-byte header followed by the samples.
    static QByteArray toBytes(const Pcm &pcm);
};
