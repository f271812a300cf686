#include "mp3decoder.h"
#include "sounddecoder.h"
#include "wavfile.h"

#include <cstddef>
#include <cstdint>

// Arbitrary bytes through the sound decoders: either a clean refusal or a well-formed sound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto check = [](const std::optional<Pcm> &pcm) {
        if (!pcm)
            return;
        if (pcm->isEmpty() || pcm->channels < 1 || pcm->channels > 2
            || pcm->samples.size() % size_t(pcm->channels) != 0)
            __builtin_trap();
    };
    check(SoundDecoder::decode(bytes));
    // The MP3 path also for input that starts like a WAV file.
    check(Mp3Decoder::decode(bytes));
    if (const auto pcm = WavFile::parse(bytes)) {
        // What the reader accepts, the writer reproduces.
        if (WavFile::parse(WavFile::toBytes(*pcm))->samples != pcm->samples)
            __builtin_trap();
    }
    return 0;
}
