/*
 * Plays a shared 16-bit sound at a changed tempo. Without a SoundTouch engine, read() copies
 * samples straight through. Once an engine exists, feed() hands it input in float chunks of up to
 * 4096 frames, read() pulls processed frames back and converts them to 16-bit samples, and flush()
 * is called once after the last input. The engine is created only when a nonzero tempo is first
 * set and is kept from then on. apply() drives one stream to its end to build a whole processed
 * sound.
 */
#include "tempostream.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr qsizetype kFeedFrames = 4096;
}

TempoStream::TempoStream(std::shared_ptr<const Pcm> sound, int tempoPercent)
    : m_sound(std::move(sound))
{
    // A null sound becomes an empty one, so no later call needs a null check.
    if (!m_sound)
        m_sound = std::make_shared<const Pcm>();
    // Kept at 1 or more, so sample strides and setChannels never get 0.
    m_channels = std::max(1, m_sound->channels);
    setTempoPercent(tempoPercent);
}

TempoStream::~TempoStream() = default;

void TempoStream::setTempoPercent(int percent)
{
    m_percent = std::clamp(percent, kMinPercent, kMaxPercent);
    // At 0 % with no engine yet, the sound passes through untouched.
    if (m_percent == 0 && !m_touch)
        return;
    if (!m_touch) {
        m_touch = std::make_unique<soundtouch::SoundTouch>();
        m_touch->setSampleRate(uint(std::max(1, m_sound->sampleRate)));
        m_touch->setChannels(uint(m_channels));
    }
    // Once SoundTouch holds part of the sound it keeps processing it, also back at 0 %.
    m_touch->setTempoChange(double(m_percent));
}

void TempoStream::feed()
{
    const qsizetype total = m_sound->frames();
    if (m_inputFrame < total) {
        const qsizetype n = std::min(kFeedFrames, total - m_inputFrame);
        m_floats.resize(size_t(n * m_channels));
        const qint16 *src = m_sound->samples.data() + m_inputFrame * m_channels;
        for (qsizetype i = 0; i < n * m_channels; ++i)
            m_floats[size_t(i)] = float(src[i]) / 32768.0f;
        m_touch->putSamples(m_floats.data(), uint(n));
        m_inputFrame += n;
    } else if (!m_flushed) {
        m_touch->flush();
        m_flushed = true;
    }
}

qsizetype TempoStream::read(qint16 *out, qsizetype maxFrames)
{
    if (maxFrames <= 0)
        return 0;
    if (!m_touch) {
        // Returns 0 once the input is used up.
        const qsizetype n = std::min(maxFrames, m_sound->frames() - m_inputFrame);
        std::copy_n(m_sound->samples.data() + m_inputFrame * m_channels, n * m_channels, out);
        m_inputFrame += n;
        m_framesOut += n;
        return n;
    }
    // Feeds until the engine holds enough frames for this request or the input is flushed.
    while (m_touch->numSamples() < uint(maxFrames) && !m_flushed)
        feed();
    m_floats.resize(size_t(maxFrames * m_channels));
    const qsizetype got = m_touch->receiveSamples(m_floats.data(), uint(maxFrames));
    for (qsizetype i = 0; i < got * m_channels; ++i)
        out[i] = toSample(m_floats[size_t(i)] * 32768.0f);
    m_framesOut += got;
    return got;
}

bool TempoStream::atEnd() const
{
    if (!m_touch)
        return m_inputFrame >= m_sound->frames();
    return m_flushed && m_touch->numSamples() == 0;
}

qsizetype TempoStream::remainingFramesEstimate() const
{
    // At +50 % the factor is 1.5, so 3000 input frames left give about 2000 output frames.
    const double factor = 1.0 + m_percent / 100.0;
    const qsizetype inputLeft = m_sound->frames() - m_inputFrame;
    const qsizetype buffered = m_touch ? qsizetype(m_touch->numSamples()) : 0;
    return buffered + qsizetype(std::ceil(double(inputLeft) / factor))
            + (m_touch && !m_flushed ? qsizetype(m_touch->numUnprocessedSamples() / factor) : 0);
}

Pcm TempoStream::apply(const Pcm &pcm, int tempoPercent)
{
    Pcm out;
    out.sampleRate = pcm.sampleRate;
    out.channels = pcm.channels;
    if (pcm.isEmpty())
        return out;
    // The input is copied into a shared Pcm, because the stream only holds shared sounds.
    TempoStream stream(std::make_shared<const Pcm>(pcm), tempoPercent);
    const qsizetype block = 8192;
    std::vector<qint16> buf(size_t(block * pcm.channels));
    for (;;) {
        // Reads until 0 is returned, which happens at the end.
        const qsizetype n = stream.read(buf.data(), block);
        if (n == 0)
            break;
        out.samples.insert(out.samples.end(), buf.begin(), buf.begin() + n * pcm.channels);
    }
    return out;
}
