// make_speech OUT.wav SECONDS — writes a speech-like 44.1 kHz stereo WAV (synthesised Russian,
// repeated) for the compare scripts. Apart from encode_wav and decode_mp3, which are timed and
// so link only the sound-file library, not the speech engine.

#include "speechaudio.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_speech OUT.wav SECONDS\n");
        return 2;
    }
    const Pcm out = speechAudio(args[2].toDouble());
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
