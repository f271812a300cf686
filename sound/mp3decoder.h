#pragma once

#include "pcm.h"
#include "soundstream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

struct mpg123_handle_struct;

/// An MPEG layer III stream decoded (mpg123, feed mode) to 16-bit PCM piece by piece from a
/// seekable device. Opening walks every frame header without decoding, so a stream that is
/// not a clean run of frames — random bytes, junk between frames or after the last one, a
/// format change midway — is refused before any sample is delivered, and the length is
/// known. Encoder delay and padding recorded in a LAME/Xing tag are removed. Data cut off
/// inside a frame, or shorter than its tag announces, gives the frames that are whole.
class Mp3Stream final : public SoundStream
{
public:
    /// Takes a seekable device open for reading and reads it from its start; nullptr and the
    /// error text when the data is not a usable MP3 stream.
    static std::unique_ptr<Mp3Stream> open(
        std::unique_ptr<QIODevice> device, QString *error = nullptr);
    ~Mp3Stream() override;

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 frames() const override { return m_frames; }
    qsizetype read(qint16 *out, qsizetype frames) override;
    QString errorText() const override { return m_error; }

private:
    struct HandleDeleter
    {
        void operator()(mpg123_handle_struct *h) const;
    };
    using Handle = std::unique_ptr<mpg123_handle_struct, HandleDeleter>;

    explicit Mp3Stream(std::unique_ptr<QIODevice> device);
    bool scan();
    bool startDecoding();
    bool fail(const QString &text);
    /// Hands the decoder the next piece of the device: 1 fed, 0 at the end, -1 read error.
    int feed(mpg123_handle_struct *h);

    std::unique_ptr<QIODevice> m_device;
    Handle m_handle;
    QByteArray m_chunk;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;
    const qint16 *m_pending = nullptr; // decoded samples not yet delivered, in mpg123's buffer
    qsizetype m_pendingFrames = 0;
    bool m_atEnd = false;
    QString m_error;
};

/// Decodes a whole MP3 stream held in memory, with the refusals of Mp3Stream. Stateless;
/// any thread (each call has its own decoder handle).
class Mp3Decoder
{
public:
    static std::optional<Pcm> decode(QByteArrayView data, QString *error = nullptr);
};
