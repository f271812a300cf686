// encode_wav IN.wav OUT.mp3 — copies the file through two AudioFiles in one-second arrays, as
// the audio export does: the reader streams the WAV in its own format (the course's sounds
// are 22.05 kHz mono), the writer converts and encodes at 44 100 Hz, 128 kbit/s, stereo.

#include "audiofile.h"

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
    AudioFile reader;
    AudioFile writer;
    if (!reader.OpenFile(args[1], AudioFile::FormatWav)) {
        std::fprintf(stderr, "encode_wav: %s\n", qPrintable(reader.lastErrorText()));
        return 1;
    }
    writer.SetFormatMP3(44100, 128, 2);
    if (!writer.CreateFile(args[2], AudioFile::FormatMp3)) {
        std::fprintf(stderr, "encode_wav: %s\n", qPrintable(writer.lastErrorText()));
        return 1;
    }
    writer.SetFormatArray(reader.ArrayFrequency(), reader.ArrayChannels());
    const int oneSecond = reader.ArrayFrequency() * reader.ArrayChannels();
    for (;;) {
        const AudioFile::SampleArray array = reader.ReadFile(oneSecond);
        if (array.empty())
            break;
        if (!writer.WriteFile(array)) {
            std::fprintf(stderr, "encode_wav: %s\n", qPrintable(writer.lastErrorText()));
            return 1;
        }
    }
    writer.CloseFile();
    if (reader.LastErrorNum() != 0) {
        std::fprintf(stderr, "encode_wav: %s\n", qPrintable(reader.lastErrorText()));
        return 1;
    }
    return writer.LastErrorNum() == 0 ? 0 : 1;
}
