/*
 * Implements AudioFile's two directions over separate state: reading hands a SoundDecoder stream
 * out in arrays through ReadFile, while writing runs arrays through an optional PcmConverter into
 * an Mp3Encoder and then a QFile. CreateFile and OpenFile each close whatever was open first, so
 * one object works in one direction at a time. An error set by setError stays until the next
 * CreateFile or OpenFile, which is how CloseFile can still report an earlier failed write. Writing
 * needs SetFormatMP3, then CreateFile, then any SetFormatArray, then WriteFile calls and finally
 * CloseFile.
 */
#include "audiofile.h"

#include "sounddecoder.h"

#include <algorithm>

AudioFile::AudioFile() = default;

AudioFile::~AudioFile()
{
    CloseFile();
}

// True only for NoError, so a failing path can return setError(...) and yield false in one step.
bool AudioFile::setError(ErrorCode code, const QString &text)
{
    m_error = code;
    m_errorText = text;
    return code == NoError;
}

bool AudioFile::CloseFile()
{
    m_read.reset();
    if (!m_out)
        return true;
    bool ok = true;
    // The converter's buffered tail is encoded before finish(), so the last resampled samples land
    // ahead of the encoder's final frames.
    if (m_encoder && flushConverter()) {
        if (const auto tail = m_encoder->finish())
            ok = writeBytes(*tail);
        else
            ok = setError(EncodeFailed, m_encoder->errorText());
        // The first frame was a placeholder for the Info tag, which is complete only now.
        const QByteArray tag = m_encoder->infoTag();
        // The tag overwrites the placeholder frame in place, so it is written only when the file
        // already holds at least that many bytes.
        if (ok && !tag.isEmpty() && m_out->size() >= tag.size()) {
            if (!m_out->seek(0) || m_out->write(tag) != tag.size())
                ok = setError(WriteFailed, m_out->errorString());
        }
    } else {
        // No encoder, or the converter's tail could not be written: the final frames and tag are
        // skipped and the close reports failure.
        ok = false;
    }
    // The file is buffered: the last bytes reach the disk only here, and a full disk is
    // known only from this flush and the close.
    if (!m_out->flush() && ok)
        ok = setError(WriteFailed, m_out->errorString());
    m_out->close();
    if (m_out->error() != QFileDevice::NoError && ok)
        ok = setError(WriteFailed, m_out->errorString());
    m_out.reset();
    m_encoder.reset();
    m_converter.reset();
    // Also false when a WriteFile failed earlier, even if closing itself went well.
    return ok && m_error == NoError;
}

void AudioFile::SetFormatMP3(int frequency, int bitrateKbps, int channels)
{
    // Only stored; it takes effect at the next CreateFile.
    m_mp3Format = { frequency, bitrateKbps, channels };
}

bool AudioFile::CreateFile(const QString &fileName, int formatType)
{
    CloseFile();
    setError(NoError, {});
    if (formatType != FormatMp3 && formatType != FormatAuto)
        return setError(CreateFailed, QStringLiteral("only MP3 files can be written"));
    // The encoder is checked before the file is opened, so a rejected format never truncates an
    // existing file.
    auto encoder = std::make_unique<Mp3Encoder>(m_mp3Format);
    if (!encoder->isValid())
        return setError(EncodeFailed, encoder->errorText());
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return setError(CreateFailed,
            QStringLiteral("cannot create %1: %2").arg(fileName, file->errorString()));
    m_out = std::move(file);
    m_encoder = std::move(encoder);
    // Arrays default to the MP3 format, so SetFormatArray must come after CreateFile or this
    // overwrites it.
    m_arrayRate = m_mp3Format.sampleRate;
    m_arrayChannels = m_mp3Format.channels;
    return true;
}

bool AudioFile::OpenFile(const QString &fileName, int formatType, int flagOpen)
{
    Q_UNUSED(formatType); // the content decides
    Q_UNUSED(flagOpen);
    CloseFile();
    setError(NoError, {});
    // Checked apart from decoding so that a missing file gives OpenFailed rather than
    // DecodeFailed.
    if (!QFile::exists(fileName))
        return setError(OpenFailed, QStringLiteral("%1 does not exist").arg(fileName));
    QString error;
    bool unreadable = false;
    m_read = SoundDecoder::openFile(fileName, &error, &unreadable);
    if (!m_read)
        return setError(unreadable ? OpenFailed : DecodeFailed, error);
    return true;
}

qint64 AudioFile::Duration() const
{
    if (!m_read || m_read->sampleRate() <= 0)
        return 0;
    // Rounds to the nearest millisecond: 23 frames at 44100 Hz give (23000 + 22050) / 44100 = 1.
    return (m_read->frames() * 1000 + m_read->sampleRate() / 2) / m_read->sampleRate();
}

int AudioFile::ArrayChannels() const
{
    return m_read ? m_read->channels() : 0;
}

int AudioFile::ArrayFrequency() const
{
    return m_read ? m_read->sampleRate() : 0;
}

AudioFile::SampleArray AudioFile::ReadFile(int nSamples)
{
    if (!m_read) {
        setError(NotOpen, QStringLiteral("no file is open for reading"));
        return {};
    }
    if (nSamples <= 0)
        return {};
    const qsizetype channels = m_read->channels();
    // Rounded down to whole frames but never below one: nSamples 5 in stereo reads 2 frames (4
    // values), nSamples 1 still reads 1 frame (2 values).
    const qsizetype wanted = std::max<qsizetype>(1, nSamples / channels);
    SampleArray out(size_t(wanted * channels));
    const qsizetype got = m_read->read(out.data(), wanted);
    if (got < 0) {
        // What was delivered stays delivered; the caller learns the rest is lost.
        setError(DecodeFailed, m_read->errorText());
        // Dropping the stream makes every later ReadFile report NotOpen.
        m_read.reset();
        return {};
    }
    // A short last read shrinks the array; at the end of the stream it comes back empty.
    out.resize(size_t(got * channels));
    return out;
}

void AudioFile::SetFormatArray(int frequency, int channels)
{
    // An unchanged format keeps the converter and its buffered state.
    if (frequency == m_arrayRate && channels == m_arrayChannels)
        return;
    // Arrays already given in the old format are finished before the new one starts.
    flushConverter();
    // The next WriteFile in a converted format builds a fresh converter for these values.
    m_arrayRate = frequency;
    m_arrayChannels = channels;
}

bool AudioFile::flushConverter()
{
    if (!m_converter)
        return true;
    m_converted.clear();
    m_converter->finish(m_converted);
    m_converter.reset();
    // The converter's output is in the MP3 format, so frames are counted with the file's channel
    // count.
    return encodeAndWrite(m_converted.data(), qsizetype(m_converted.size()) / m_mp3Format.channels);
}

bool AudioFile::encodeAndWrite(const qint16 *samples, qsizetype frames)
{
    if (frames == 0)
        return true;
    const auto bytes = m_encoder->encode(samples, frames);
    if (!bytes)
        return setError(EncodeFailed, m_encoder->errorText());
    return writeBytes(*bytes);
}

bool AudioFile::writeBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    // A short write counts as a failure, so a partly written chunk is never taken for success.
    if (m_out->write(bytes.data(), bytes.size()) != bytes.size())
        return setError(WriteFailed, m_out->errorString());
    return true;
}

bool AudioFile::WriteFile(const SampleArray &pcmArray)
{
    return WriteFile(pcmArray.data(), qsizetype(pcmArray.size()));
}

bool AudioFile::WriteFile(const qint16 *samples, qsizetype count)
{
    if (!m_out || !m_encoder)
        return setError(NotOpen, QStringLiteral("no file is open for writing"));
    // The array format is checked on every call because SetFormatArray accepts any values.
    if (m_arrayChannels < 1 || m_arrayChannels > 8 || m_arrayRate < 1000 || m_arrayRate > 768000)
        return setError(BadArgument,
            QStringLiteral("the array format %1 Hz, %2 channel(s) is invalid")
                .arg(m_arrayRate)
                .arg(m_arrayChannels));
    // Five values in stereo, for example, are refused rather than cut.
    if (count % m_arrayChannels != 0)
        return setError(BadArgument, QStringLiteral("the array is not a whole number of frames"));
    if (count == 0)
        return true;
    const qsizetype frames = count / m_arrayChannels;
    // SetFormatArray drops the converter, so an array in the file's own format goes straight in.
    if (m_arrayRate == m_mp3Format.sampleRate && m_arrayChannels == m_mp3Format.channels)
        return encodeAndWrite(samples, frames);
    // Created on the first array that needs converting and kept across calls, so its state carries
    // over between arrays.
    if (!m_converter)
        m_converter = std::make_unique<PcmConverter>(
            m_arrayRate, m_arrayChannels, m_mp3Format.sampleRate, m_mp3Format.channels);
    m_converted.clear();
    m_converter->process(samples, frames, m_converted);
    return encodeAndWrite(m_converted.data(), qsizetype(m_converted.size()) / m_mp3Format.channels);
}
