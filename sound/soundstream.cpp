#include "soundstream.h"

#include <algorithm>

std::optional<Pcm> SoundStream::readAll(QString *error)
{
    Pcm pcm;
    pcm.sampleRate = sampleRate();
    pcm.channels = channels();
    // The announced length is exact for whole files; a cut-off one may give fewer frames
    // and one without a length tag a few more, so the vector still grows when it must.
    qsizetype frames = 0;
    qsizetype capacity = qsizetype(std::max<qint64>(this->frames(), 1));
    pcm.samples.resize(size_t(capacity * pcm.channels));
    std::vector<qint16> more;
    for (;;) {
        qsizetype got = read(pcm.samples.data() + frames * pcm.channels, capacity - frames);
        if (got == 0 && frames == capacity) {
            // Full as announced: only a look past the end tells whether more is coming,
            // and growing the whole sound for a look would copy it for nothing.
            more.resize(size_t(4096 * pcm.channels));
            got = read(more.data(), 4096);
            if (got > 0) {
                capacity += std::max(capacity / 2, got);
                pcm.samples.resize(size_t(capacity * pcm.channels));
                std::copy_n(
                    more.begin(), got * pcm.channels, pcm.samples.begin() + frames * pcm.channels);
            }
        }
        if (got < 0) {
            if (error)
                *error = errorText();
            return std::nullopt;
        }
        if (got == 0)
            break;
        frames += got;
    }
    pcm.samples.resize(size_t(frames * pcm.channels));
    if (pcm.isEmpty()) {
        if (error)
            *error = QStringLiteral("the sound data decodes to no samples");
        return std::nullopt;
    }
    return pcm;
}
