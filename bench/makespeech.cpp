// make_speech OUT.wav SECONDS [RATE CHANNELS] — writes a speech-like WAV (synthesised Russian,
// repeated; 44.1 kHz stereo unless told) for the compare scripts. Apart from encode_wav and
// decode_mp3, which are timed and so link only the sound-file library, not the speech engine.

#include "speechaudio.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: make_speech OUT.wav SECONDS [RATE CHANNELS]\n");
        return 2;
    }
    const int rate = args.size() == 5 ? args[3].toInt() : 44100;
    const int channels = args.size() == 5 ? args[4].toInt() : 2;
    if (rate < 8000 || channels < 1 || channels > 2) {
        std::fprintf(stderr, "make_speech: the rate or channel count is out of range\n");
        return 2;
    }
    const Pcm out = speechAudio(args[2].toDouble(), rate, channels);
    if (out.isEmpty()) {
        std::fprintf(stderr, "make_speech: speech synthesis failed\n");
        return 1;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(WavFile::toBytes(out)) < 0) {
        std::fprintf(stderr, "make_speech: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
