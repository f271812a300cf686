#pragma once

#include "pcm.h"
#include "pcmconverter.h"
#include "speech.h"

#include <QString>

/// Speech-like test audio for the benchmarks: a synthesised Russian sentence, by default at
/// 44.1 kHz stereo, repeated to the given length. Empty when the synthesis fails.
inline Pcm speechAudio(double seconds, int rate = 44100, int channels = 2)
{
    const auto spoken = Speech::synthesize(
            QStringLiteral("Здравствуйте! Меня зовут Анна. Я изучаю русский язык в университете."),
            Speech::Language::Russian);
    if (!spoken)
        return {};
    const Pcm converted = PcmConverter::convert(*spoken, rate, channels);
    Pcm out{rate, channels, {}};
    const size_t wanted = size_t(seconds * rate) * size_t(channels);
    while (out.samples.size() < wanted && !converted.samples.empty())
        out.samples.insert(out.samples.end(), converted.samples.begin(), converted.samples.end());
    out.samples.resize(converted.samples.empty() ? 0 : wanted);
    return out;
}
