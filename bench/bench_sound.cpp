// Sound engine speed: MP3 decoding, tempo change and MP3 encoding in seconds of audio per
// CPU second ("x_realtime"), and the latency from an MP3 word in memory to the first block
// a player hands to its device.

#include "mp3decoder.h"
#include "mp3encoder.h"
#include "pcmconverter.h"
#include "soundplayer.h"
#include "speechaudio.h"
#include "tempostream.h"
#include "voiceanalysis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QAudioDevice>
#include <QMediaDevices>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace {
// Speech-like test audio: synthesised Russian sentences, 44.1 kHz stereo, repeated to length.
const Pcm &speech(double seconds)
{
    static std::map<double, Pcm> cache;
    auto it = cache.find(seconds);
    if (it != cache.end())
        return it->second;
    return cache.emplace(seconds, speechAudio(seconds)).first->second;
}

const QByteArray &speechMp3(double seconds)
{
    static std::map<double, QByteArray> cache;
    auto it = cache.find(seconds);
    if (it == cache.end())
        it = cache.emplace(seconds, Mp3Encoder::encodePcm(speech(seconds)).value_or(QByteArray())).first;
    return it->second;
}

void setRealtimeCounter(benchmark::State &state, double audioSeconds)
{
    state.counters["x_realtime"] =
            benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
}

// A learner's 3 s recording (the recorder's 44.1 kHz stereo) against a model of the same
// length spoken 20 % slower: the whole comparison a recording screen waits for. The
// screens must show it within 200 ms of the recording's end.
static void BM_CompareThreeSecondRecording(benchmark::State &state)
{
    const Pcm own = speechAudio(3.0);
    const auto slow = Speech::synthesize(
        QStringLiteral("Здравствуйте! Меня зовут Анна."), Speech::Language::Russian, -20);
    const Pcm model = slow ? PcmConverter::convert(*slow, 44100, 2) : Pcm {};
    for (auto _ : state) {
        auto result = VoiceAnalysis::compare(model, own);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CompareThreeSecondRecording)->Unit(benchmark::kMillisecond);

static void BM_Mp3Decode(benchmark::State &state)
{
    const QByteArray &mp3 = speechMp3(10.0);
    for (auto _ : state) {
        auto pcm = Mp3Decoder::decode(mp3);
        benchmark::DoNotOptimize(pcm);
    }
    setRealtimeCounter(state, 10.0);
}
BENCHMARK(BM_Mp3Decode)->Unit(benchmark::kMillisecond);

static void BM_TempoChange(benchmark::State &state)
{
    const Pcm &pcm = speech(10.0);
    const int percent = int(state.range(0));
    for (auto _ : state) {
        Pcm out = TempoStream::apply(pcm, percent);
        benchmark::DoNotOptimize(out);
    }
    setRealtimeCounter(state, 10.0);
}
BENCHMARK(BM_TempoChange)->Arg(-50)->Arg(-20)->Arg(30)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_Mp3Encode(benchmark::State &state)
{
    const Pcm &pcm = speech(10.0);
    for (auto _ : state) {
        auto mp3 = Mp3Encoder::encodePcm(pcm);
        benchmark::DoNotOptimize(mp3);
    }
    setRealtimeCounter(state, 10.0);
}
BENCHMARK(BM_Mp3Encode)->Unit(benchmark::kMillisecond);

static void BM_Mp3EncodeFromSpeechRate(benchmark::State &state)
{
    // espeak-ng output (22 050 Hz mono) to 44.1 kHz stereo MP3: resampling included.
    const Pcm pcm = PcmConverter::convert(speech(10.0), Speech::kSampleRate, 1);
    for (auto _ : state) {
        auto mp3 = Mp3Encoder::encodePcm(pcm);
        benchmark::DoNotOptimize(mp3);
    }
    setRealtimeCounter(state, 10.0);
}
BENCHMARK(BM_Mp3EncodeFromSpeechRate)->Unit(benchmark::kMillisecond);

// Decode a 2 s word and produce the first 20 ms block a player's sink pulls, at a changed
// tempo (the slower path).
static void BM_LoadToFirstBuffer(benchmark::State &state)
{
    const QByteArray &word = speechMp3(2.0);
    std::vector<qint16> block(882 * 2);
    for (auto _ : state) {
        auto pcm = std::make_shared<const Pcm>(*Mp3Decoder::decode(word));
        TempoStream stream(pcm, int(state.range(0)));
        benchmark::DoNotOptimize(stream.read(block.data(), 882));
    }
}
BENCHMARK(BM_LoadToFirstBuffer)->Arg(0)->Arg(-20)->Unit(benchmark::kMillisecond);

// The same through the player on the real device: LoadSoundFromMemory + PlaySound, which
// opens the device stream and hands it the first block.
static void BM_LoadAndStartOnDevice(benchmark::State &state)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        state.SkipWithError("no audio output device");
        return;
    }
    const QByteArray &word = speechMp3(2.0);
    SoundPlayer player;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        player.LoadSoundFromMemory(3, word);
        player.SetTempoPerc(3, -20);
        player.PlaySound(3);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        player.StopSound(3);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_LoadAndStartOnDevice)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
