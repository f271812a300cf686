#pragma once

#include "mp3encoder.h"
#include "pcm.h"
#include "pcmconverter.h"
#include "soundstream.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

/// An audio file opened either for reading — an MP3 or WAV file delivered as arrays of
/// interleaved 16-bit samples, decoded as they are asked for so memory stays flat whatever
/// the file's length — or for writing an MP3 file from such arrays (LAME, the rate,
/// bit rate and channels set by SetFormatMP3; arrays in another format are converted).
/// Every failure sets LastErrorNum() to a non-zero ErrorCode. Not shared between threads.
class AudioFile
{
public:
    enum ErrorCode {
        NoError = 0,
        OpenFailed = 1,     // missing or unreadable file
        DecodeFailed = 2,   // not a decodable MP3 or WAV
        CreateFailed = 3,   // output file cannot be created
        EncodeFailed = 4,   // LAME refused the format or failed
        WriteFailed = 5,    // output file cannot be written
        NotOpen = 6,        // no file open in the needed direction
        BadArgument = 7,    // malformed array or format
    };
    /// FormatType of CreateFile/OpenFile: the type is recognised from the content when
    /// reading; only MP3 is written.
    enum FormatType { FormatAuto = 0, FormatWav = 1, FormatMp3 = 2 };

    using SampleArray = std::vector<qint16>;

    AudioFile();
    ~AudioFile();
    AudioFile(const AudioFile &) = delete;
    AudioFile &operator=(const AudioFile &) = delete;

    /// Finishes and closes a written file (Info tag in place) or releases a read one;
    /// harmless when nothing is open. False when a written file could not be completed
    /// (LastErrorNum() says why), or an earlier write of it had failed.
    bool CloseFile();

    void SetFormatMP3(int frequency, int bitrateKbps, int channels);
    bool CreateFile(const QString &fileName, int formatType = FormatMp3);
    bool OpenFile(const QString &fileName, int formatType = FormatAuto, int flagOpen = 1);

    int LastErrorNum() const { return m_error; }
    QString lastErrorText() const { return m_errorText; }

    /// Length of the opened file in milliseconds.
    qint64 Duration() const;
    /// Format of the arrays ReadFile returns.
    int ArrayChannels() const;
    int ArrayFrequency() const;

    /// Format of the arrays WriteFile will receive (default: the MP3 format).
    void SetFormatArray(int frequency, int channels);

    /// The next up to nSamples values (a whole number of frames); empty at the end.
    SampleArray ReadFile(int nSamples);
    /// Appends the array, encoded, to the created file.
    bool WriteFile(const SampleArray &pcmArray);
    bool WriteFile(const qint16 *samples, qsizetype count);

private:
    bool setError(ErrorCode code, const QString &text);
    bool flushConverter();
    bool encodeAndWrite(const qint16 *samples, qsizetype frames);
    bool writeBytes(QByteArrayView bytes);

    int m_error = NoError;
    QString m_errorText;
    Mp3Format m_mp3Format;

    // Reading.
    std::unique_ptr<SoundStream> m_read;

    // Writing.
    std::unique_ptr<QFile> m_out;
    std::unique_ptr<Mp3Encoder> m_encoder;
    std::unique_ptr<PcmConverter> m_converter;
    int m_arrayRate = 0;
    int m_arrayChannels = 0;
    std::vector<qint16> m_converted;
};
