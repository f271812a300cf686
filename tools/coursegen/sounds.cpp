#include "sounds.h"

#include "mp3encoder.h"
#include "pcm.h"
#include "sounddecoder.h"
#include "speech.h"
#include "wavfile.h"

#include <QtMath>

#include <espeak-ng/speak_lib.h>
#include <lame/lame.h>

#include <algorithm>

#include <cmath>

namespace Sounds {
namespace {

constexpr int kRate = 44100;

Mp3Format speechFormat()
{
    return {Speech::kSampleRate, 64, 1};
}

/// Builds a short sound from tone segments, with soft edges so that nothing clicks by
/// accident (except the click, which is meant to).
class Synth
{
public:
    /// A tone sweeping from f0 to f1 Hz; the harmonics weight gives a brighter timbre.
    Synth &tone(double f0, double f1, int ms, double amplitude = 0.5, double harmonics = 0.0,
                int fadeMs = 8)
    {
        const int n = kRate * ms / 1000;
        const int fade = std::max(1, kRate * fadeMs / 1000);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            const double f = f0 + (f1 - f0) * i / std::max(1, n - 1);
            phase += 2 * M_PI * f / kRate;
            double v = std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * 0.5 * std::sin(3 * phase);
            v /= (1.0 + 1.5 * harmonics);
            const double env = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
            push(v * amplitude * env);
        }
        return *this;
    }
    /// Several tones at once (a chord).
    Synth &chord(std::initializer_list<double> freqs, int ms, double amplitude = 0.5)
    {
        const int n = kRate * ms / 1000;
        const int fade = kRate * 10 / 1000;
        for (int i = 0; i < n; ++i) {
            double v = 0;
            for (double f : freqs)
                v += std::sin(2 * M_PI * f * i / kRate);
            v /= double(freqs.size());
            // A gentle decay, like a struck bell.
            const double env = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade}) * std::exp(-2.5 * i / n);
            push(v * amplitude * env);
        }
        return *this;
    }
    Synth &rest(int ms)
    {
        for (int i = 0; i < kRate * ms / 1000; ++i)
            push(0);
        return *this;
    }
    Synth &noiseBurst(int ms, double amplitude)
    {
        quint32 state = 12345;
        const int n = kRate * ms / 1000;
        for (int i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            const double white = (double(state >> 8) / double(1 << 24)) * 2 - 1;
            push(white * amplitude * std::exp(-6.0 * i / n));
        }
        return *this;
    }
    QByteArray wav() const { return WavFile::toBytes(m_pcm); }

private:
    void push(double v)
    {
        const auto s = static_cast<qint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
        m_pcm.samples.push_back(s);
        m_pcm.samples.push_back(s);
    }
    Pcm m_pcm{kRate, 2, {}};
};

} // namespace

QByteArray speak(const QString &text, int language, QString *error)
{
    // The voice speaks 22 050 Hz mono: the course keeps that rather than spreading it over
    // 44 100 Hz stereo, which would only double the file and the encoding time.
    const Mp3Format format = speechFormat();
    const auto mp3 = Speech::synthesizeToMp3(
            text, language == 0 ? Speech::Language::Russian : Speech::Language::Chinese, 0, format, error);
    return mp3 ? *mp3 : QByteArray();
}

QString speechSettings()
{
    // Raise when the way a clip is made changes in our own code (synthesis or encoding).
    constexpr int kClipRecipe = 1;
    const Mp3Format format = speechFormat();
    return QStringLiteral("recipe %1; voices %2, %3; espeak-ng %4; lame %5; %6 Hz, %7 kbit/s, %8 channel(s)")
        .arg(kClipRecipe)
        .arg(QLatin1String(Speech::voiceName(Speech::Language::Russian)),
             QLatin1String(Speech::voiceName(Speech::Language::Chinese)),
             QLatin1String(espeak_Info(nullptr)), QLatin1String(get_lame_version()))
        .arg(format.sampleRate)
        .arg(format.bitrateKbps)
        .arg(format.channels);
}

QList<QPair<QString, QByteArray>> effects()
{
    return {
        // A bright rising pair of notes: right.
        {QStringLiteral("ok.wav"), Synth().tone(880, 880, 90, 0.5, 0.2).tone(1319, 1319, 160, 0.5, 0.2).wav()},
        // A low, buzzy falling tone: wrong.
        {QStringLiteral("no.wav"), Synth().tone(330, 220, 300, 0.55, 0.9).wav()},
        // A very short tick.
        {QStringLiteral("click.wav"), Synth().noiseBurst(12, 0.6).tone(2000, 1500, 15, 0.3, 0, 2).wav()},
        // A long slide down: time is up.
        {QStringLiteral("fail.wav"), Synth().tone(660, 110, 900, 0.5, 0.4).wav()},
        // Two short low pulses.
        {QStringLiteral("WRONG.wav"), Synth().tone(196, 196, 140, 0.6, 1.0).rest(60).tone(185, 185, 200, 0.6, 1.0).wav()},
        // A quick major arpeggio: a pair matched.
        {QStringLiteral("pass.wav"),
         Synth().tone(523, 523, 80, 0.45).tone(659, 659, 80, 0.45).tone(784, 784, 140, 0.45).wav()},
        // A fanfare ending on a sustained major chord: the game is won.
        {QStringLiteral("Win.wav"), Synth()
                                            .tone(523, 523, 120, 0.45, 0.3)
                                            .tone(659, 659, 120, 0.45, 0.3)
                                            .tone(784, 784, 120, 0.45, 0.3)
                                            .tone(1047, 1047, 200, 0.45, 0.3)
                                            .chord({523, 659, 784, 1047}, 900, 0.6)
                                            .wav()},
    };
}

QByteArray silence(int seconds)
{
    const auto mp3 = Mp3Encoder::silence(qint64(seconds) * 1000);
    return mp3 ? *mp3 : QByteArray();
}

QString check(const QByteArray &bytes)
{
    QString error;
    const auto pcm = SoundDecoder::decode(bytes, &error);
    if (!pcm)
        return error.isEmpty() ? QStringLiteral("the sound does not decode") : error;
    if (pcm->isEmpty())
        return QStringLiteral("the sound is empty");
    return {};
}

int voicedMs(const QByteArray &bytes)
{
    const auto pcm = SoundDecoder::decode(bytes);
    if (!pcm || pcm->isEmpty())
        return -1;
    constexpr int kWhisper = 500; // of 32 767: below the voice's quietest consonants
    const auto loud = [](qint16 v) { return std::abs(int(v)) > kWhisper; };
    const auto first = std::find_if(pcm->samples.begin(), pcm->samples.end(), loud);
    if (first == pcm->samples.end())
        return 0;
    const auto last = std::find_if(pcm->samples.rbegin(), pcm->samples.rend(), loud);
    const qint64 span = (pcm->samples.rend() - last) - (first - pcm->samples.begin());
    return int(span / pcm->channels * 1000 / pcm->sampleRate);
}

} // namespace Sounds
