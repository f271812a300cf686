#pragma once

#include "pcm.h"
#include "soundstream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

/// The sample layout a WAV file's format chunk declares. A plain value.
struct WavFormat
{
    quint16 tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

/// RIFF/WAVE reading and writing. Reads integer PCM of 8, 16, 24 or 32 bits and IEEE float
/// of 32 or 64 bits, plain or extensible; of more than two channels the first two are kept.
/// A header that does not match the data (sizes beyond the end, inconsistent block sizes,
/// absurd rates) is refused with an error text. Stateless; any thread.
class WavFile
{
public:
    static bool looksLikeWav(QByteArrayView data);
    static std::optional<Pcm> parse(QByteArrayView data, QString *error = nullptr);
    /// A canonical 44-byte header followed by the samples.
    static QByteArray toBytes(const Pcm &pcm);
};

/// Reads a RIFF/WAVE file piece by piece as interleaved 16-bit samples (at most two channels).
/// Accepts and refuses the same files as WavFile::parse; memory stays at one small buffer
/// whatever the length. Not shared between threads; one object per file.
class WavReader final : public SoundStream
{
public:
    WavReader();
    ~WavReader() override;
    WavReader(const WavReader &) = delete;
    WavReader &operator=(const WavReader &) = delete;

    /// Opens the file and checks its header; the samples are read later.
    bool open(const QString &path, QString *error = nullptr);
    int sampleRate() const override { return m_format.rate; }
    /// 1 or 2: what read() delivers per frame.
    int channels() const override { return m_channels; }
    /// Total frames the file holds.
    qint64 frames() const override { return m_frames; }
    /// Up to `frames` frames into out (channels() values per frame); returns the frames
    /// delivered, 0 at the end, -1 on a read error (errorText() says why). A file that has
    /// shrunk since open() gives its whole frames first, then -1.
    qsizetype read(qint16 *out, qsizetype frames) override;
    QString errorText() const override { return m_error; }

private:
    qsizetype fail(const QString &text);

    QFile m_file;
    WavFormat m_format;
    int m_channels = 0;
    qint64 m_frames = 0;
    qint64 m_framesLeft = 0;
    std::vector<char> m_raw; // undelivered file bytes of formats that need converting
    QString m_error;
};
