// encode_wav IN.wav OUT.mp3 — reads with WavReader and encodes through AudioFile in one-second
// arrays at 44 100 Hz, 128 kbit/s, stereo, as the audio export does.

#include "audiofile.h"
#include "wavfile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: encode_wav IN.wav OUT.mp3\n");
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
