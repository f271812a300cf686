#pragma once

#include "mp3format.h"
#include "pcm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct lame_global_struct;

/// One MP3 stream being encoded with LAME (constant bit rate, default quality). Input is
/// interleaved 16-bit PCM in the stream's own rate and channel count; the first frame is an
/// Info tag that records encoder delay and padding, so decoders restore the exact length.
/// Not shared between threads; one object per stream.
class Mp3Encoder
{
public:
    using Format = Mp3Format;

    explicit Mp3Encoder(const Format &format);
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder &) = delete;
    Mp3Encoder &operator=(const Mp3Encoder &) = delete;

    /// False when LAME refused the format; errorText() says why.
    bool isValid() const { return m_lame != nullptr; }
    QString errorText() const { return m_error; }

    /// Encodes `frames` frames and returns the MP3 bytes that became ready (possibly none),
    /// held by the encoder until its next call. Returns std::nullopt on an encoder failure.
    std::optional<QByteArrayView> encode(const qint16 *samples, qsizetype frames);
    /// Ends the stream: returns the last MP3 bytes, held by the encoder like encode()'s.
    std::optional<QByteArrayView> finish();
    /// After finish(): the completed Info tag frame, to be written over the first frame of
    /// the stream (same size). Empty when the stream has none.
    QByteArray infoTag() const;

    /// Converts the sound to the format (rate and channels) and encodes it whole, Info tag
    /// in place.
    static std::optional<QByteArray> encodePcm(const Pcm &pcm, const Mp3Format &format = {},
                                               QString *error = nullptr);
    /// Digital silence of exactly `milliseconds` in the format.
    static std::optional<QByteArray> silence(qint64 milliseconds, const Mp3Format &format = {},
                                             QString *error = nullptr);

private:
    struct LameDeleter
    {
        void operator()(lame_global_struct *gf) const;
    };

    Format m_format;
    std::unique_ptr<lame_global_struct, LameDeleter> m_lame;
    QString m_error;
    QByteArray m_buffer;
};
