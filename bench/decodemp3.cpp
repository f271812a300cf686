// decode_mp3 IN.mp3 — decodes the file whole through the program's MP3 decoder and writes
// the 16-bit samples to standard output, as `mpg123 -s` does; compare-mpg123.sh times both.

#include "mp3decoder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: decode_mp3 IN.mp3 > OUT.raw\n");
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "decode_mp3: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    QString error;
    const auto pcm = Mp3Decoder::decode(bytes, &error);
    if (!pcm) {
        std::fprintf(stderr, "decode_mp3: %s\n", qPrintable(error));
        return 1;
    }
    const size_t n = pcm->samples.size();
    return std::fwrite(pcm->samples.data(), sizeof(qint16), n, stdout) == n ? 0 : 1;
}
