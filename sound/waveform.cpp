/*
 * Turns a sound into one low/high pair per fixed slice of time, finds the stretch of those pairs
 * that rises above a level, and paints the pairs as vertical lines in an RGB image. analyze
 * produces the peaks that soundSpan and render both take, and the three functions share no state.
 */
#include "waveform.h"

#include <algorithm>

std::vector<Waveform::Peak> Waveform::analyze(const Pcm &pcm, int peaksPerSecond)
{
    std::vector<Peak> peaks;
    if (pcm.isEmpty() || peaksPerSecond <= 0)
        return peaks;
    // Frames per slice, at least 1. At 44100 Hz and 100 peaks per second this gives 441, so 1000
    // frames make three peaks, the last of 118 frames. Samples are interleaved, so a slice runs
    // from start × channels to end × channels and takes every channel's samples.
    const qsizetype slice = std::max<qsizetype>(1, pcm.sampleRate / peaksPerSecond);
    const qsizetype frames = pcm.frames();
    peaks.reserve(size_t((frames + slice - 1) / slice));
    const qint16 *s = pcm.samples.data();
    for (qsizetype start = 0; start < frames; start += slice) {
        const qsizetype end = std::min(frames, start + slice);
        const auto [lo, hi] = std::minmax_element(s + start * pcm.channels, s + end * pcm.channels);
        peaks.push_back({*lo, *hi});
    }
    return peaks;
}

std::pair<qsizetype, qsizetype> Waveform::soundSpan(const std::vector<Peak> &peaks, int level)
{
    const auto loud = [level](const Peak &p) { return p.high > level || p.low < -level; };
    const auto first = std::find_if(peaks.begin(), peaks.end(), loud);
    if (first == peaks.end())
        return {0, qsizetype(peaks.size())};
    const auto last = std::find_if(peaks.rbegin(), peaks.rend(), loud);
    // The reverse iterator's distance from rend is one past the last loud peak, which gives the
    // half-open end of the span.
    return {qsizetype(first - peaks.begin()), qsizetype(peaks.rend() - last)};
}

QImage Waveform::render(const std::vector<Peak> &peaks, const QSize &size,
                        const QColor &background, const QColor &wave)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    const int w = size.width();
    const int h = size.height();
    const QRgb colour = wave.rgb();
    const int mid = h / 2;
    // A full-scale sample almost reaches the edge. At height 101, high 32767 becomes 49 pixels, so
    // top is row 1 of the 101 rows.
    const double scale = (h - 1) / 65536.0;
    const qsizetype n = qsizetype(peaks.size());
    for (int x = 0; x < w && n > 0; ++x) {
        // Columns share out the peaks evenly; with fewer peaks than columns a peak spans
        // several columns.
        const qsizetype first = qsizetype(x) * n / w;
        const qsizetype last = std::max(first + 1, qsizetype(x + 1) * n / w);
        // Starting both at 0 keeps the middle row inside every column's line, even when all of a
        // column's peaks lie on one side of zero.
        int low = 0;
        int high = 0;
        for (qsizetype i = first; i < last && i < n; ++i) {
            low = std::min<int>(low, peaks[size_t(i)].low);
            high = std::max<int>(high, peaks[size_t(i)].high);
        }
        const int top = std::clamp(mid - int(high * scale), 0, h - 1);
        const int bottom = std::clamp(mid - int(low * scale), 0, h - 1);
        for (int y = std::min(top, mid); y <= std::max(bottom, mid); ++y)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = colour;
    }
    return image;
}
