// decode_mp3 IN.mp3 — decodes the file through AudioFile in one-second arrays, as the audio
// export reads, and writes the 16-bit samples to standard output, as `mpg123 -s` does;
// compare-mpg123.sh times both.
// decode_mp3 --whole IN.mp3 — the same through the in-memory decoder the players use.

#include "audiofile.h"
#include "mp3decoder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {
int decodeWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "decode_mp3: cannot read %s\n", qPrintable(path));
        return 1;
    }
    QString error;
    const auto pcm = Mp3Decoder::decode(file.readAll(), &error);
    if (!pcm) {
        std::fprintf(stderr, "decode_mp3: %s\n", qPrintable(error));
        return 1;
    }
    const size_t n = pcm->samples.size();
    return std::fwrite(pcm->samples.data(), sizeof(qint16), n, stdout) == n ? 0 : 1;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--whole"))
        return decodeWhole(args[2]);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: decode_mp3 [--whole] IN.mp3 > OUT.raw\n");
        return 2;
    }
    AudioFile reader;
    if (!reader.OpenFile(args[1], AudioFile::FormatMp3)) {
        std::fprintf(stderr, "decode_mp3: %s\n", qPrintable(reader.lastErrorText()));
        return 1;
    }
    const int oneSecond = reader.ArrayFrequency() * reader.ArrayChannels();
    for (;;) {
        const AudioFile::SampleArray array = reader.ReadFile(oneSecond);
        if (array.empty())
            break;
        if (std::fwrite(array.data(), sizeof(qint16), array.size(), stdout) != array.size())
            return 1;
    }
    return reader.LastErrorNum() == 0 ? 0 : 1;
}
