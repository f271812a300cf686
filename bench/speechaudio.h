#pragma once

#include "pcm.h"
#include "pcmconverter.h"
#include "speech.h"

#include <QString>

/// Speech-like test audio for the benchmarks: a synthesised Russian sentence, 44.1 kHz
/// stereo, repeated to the given length. Empty when the synthesis fails.
inline Pcm speechAudio(double seconds)
{
    const auto spoken = Speech::synthesize(
            QStringLiteral("Здравствуйте! Меня зовут Анна. Я изучаю русский язык в университете."),
            Speech::Language::Russian);
    if (!spoken)
        return {};
    const Pcm stereo = PcmConverter::convert(*spoken, 44100, 2);
    Pcm out{44100, 2, {}};
    const size_t wanted = size_t(seconds * 44100) * 2;
    while (out.samples.size() < wanted && !stereo.samples.empty())
        out.samples.insert(out.samples.end(), stereo.samples.begin(), stereo.samples.end());
    out.samples.resize(stereo.samples.empty() ? 0 : wanted);
    return out;
}
