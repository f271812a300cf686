// encode_wav IN.wav OUT.mp3 — reads with WavReader and encodes through AudioFile in one-second
// arrays at 44 100 Hz, 128 kbit/s, stereo, as the audio export does.
// encode_wav --make-speech OUT.wav SECONDS — writes a speech-like 44.1 kHz stereo WAV
// (synthesised Russian, repeated) for compare-lame.sh.

#include "audiofile.h"
#include "speechaudio.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--make-speech")) {
        const Pcm out = speechAudio(args[3].toDouble());
        if (out.isEmpty()) {
            std::fprintf(stderr, "encode_wav: speech synthesis failed\n");
            return 1;
        }
        QFile file(args[2]);
        if (!file.open(QIODevice::WriteOnly) || file.write(WavFile::toBytes(out)) < 0) {
            std::fprintf(stderr, "encode_wav: cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
        return 0;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: encode_wav IN.wav OUT.mp3 | --make-speech OUT.wav SECONDS\n");
        return 2;
    }
    WavReader reader;
    QString error;
    if (!reader.open(args[1], &error)) {
        std::fprintf(stderr, "encode_wav: %s\n", qPrintable(error));
        return 1;
    }
    AudioFile writer;
    writer.SetFormatMP3(44100, 128, 2);
    if (!writer.CreateFile(args[2], AudioFile::FormatMp3)) {
        std::fprintf(stderr, "encode_wav: %s\n", qPrintable(writer.lastErrorText()));
        return 1;
    }
    writer.SetFormatArray(reader.sampleRate(), reader.channels());
    AudioFile::SampleArray array(size_t(reader.sampleRate()) * size_t(reader.channels()));
    for (;;) {
        const qsizetype frames = reader.read(array.data(), reader.sampleRate());
        if (frames < 0) {
            std::fprintf(stderr, "encode_wav: %s\n", qPrintable(reader.errorText()));
            return 1;
        }
        if (frames == 0)
            break;
        if (!writer.WriteFile(array.data(), frames * reader.channels())) {
            std::fprintf(stderr, "encode_wav: %s\n", qPrintable(writer.lastErrorText()));
            return 1;
        }
    }
    writer.CloseFile();
    return writer.LastErrorNum() == 0 ? 0 : 1;
}
