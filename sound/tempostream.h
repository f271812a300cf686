#pragma once

#include "pcm.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

/// Reads a sound at a changed tempo (−50..+50 %, pitch kept; SoundTouch), a block at a
/// time, so playback can start before the whole sound is processed. At 0 % the samples are
/// passed through untouched. The tempo may change while reading.
/// Not shared between threads; the sound is shared read-only.
class TempoStream
{
public:
    static constexpr int kMinPercent = -50;
    static constexpr int kMaxPercent = 50;

    TempoStream(std::shared_ptr<const Pcm> sound, int tempoPercent);
    ~TempoStream();
    TempoStream(const TempoStream &) = delete;
    TempoStream &operator=(const TempoStream &) = delete;

    void setTempoPercent(int percent);

    /// Copies up to maxFrames frames; returns the number copied, 0 only at the end.
    qsizetype read(qint16 *out, qsizetype maxFrames);
    bool atEnd() const;
    /// Frames still to come, estimated at the current tempo.
    qsizetype remainingFramesEstimate() const;
    qint64 framesRead() const { return m_framesOut; }

    /// The whole sound at the tempo.
    static Pcm apply(const Pcm &pcm, int tempoPercent);

private:
    void feed();

    std::shared_ptr<const Pcm> m_sound;
    int m_percent = 0;
    int m_channels = 1;
    qsizetype m_inputFrame = 0; // next input frame to hand over
    bool m_flushed = false;
    qint64 m_framesOut = 0;
    std::unique_ptr<soundtouch::SoundTouch> m_touch; // null while passing through
    std::vector<float> m_floats;
};
