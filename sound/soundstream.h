#pragma once

#include "pcm.h"

#include <QString>
#include <QtGlobal>

#include <optional>

/// A sound read piece by piece as interleaved 16-bit samples (one or two channels), so that
/// memory stays the same whatever its length. Not shared between threads.
class SoundStream
{
public:
    virtual ~SoundStream() = default;
    virtual int sampleRate() const = 0;
    /// 1 or 2: the channels of what read() delivers.
    virtual int channels() const = 0;
    /// Frames the whole sound holds, known once the stream is open.
    virtual qint64 frames() const = 0;
    /// Up to `frames` frames into `out` (channels() values a frame); returns the frames
    /// delivered, 0 at the end, -1 on a failure that errorText() describes.
    virtual qsizetype read(qint16 *out, qsizetype frames) = 0;
    virtual QString errorText() const = 0;

    /// What is left of the stream, in one piece; std::nullopt (and the error text) when it
    /// fails or holds nothing.
    std::optional<Pcm> readAll(QString *error = nullptr);
};
