#pragma once

#include "pcm.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

/// Decodes a whole MPEG layer III stream held in memory (mpg123, feed mode) to 16-bit PCM.
/// Encoder delay and padding recorded in a LAME/Xing tag are removed. Streams that are not
/// a clean run of frames — random bytes, junk between frames or after the last one, a
/// format change midway — are refused with an error text. Data cut off inside a frame, or
/// shorter than its tag announces, gives the frames that are whole.
/// Stateless; any thread (each call has its own decoder handle).
class Mp3Decoder
{
public:
    static std::optional<Pcm> decode(QByteArrayView data, QString *error = nullptr);
};
