#pragma once

#include "tempostream.h"

#include <QIODevice>

#include <memory>

/// The byte stream a QAudioSink pulls while a player plays: the sound's 16-bit samples at
/// the player's tempo, produced block by block, then silence for as long as the sink asks.
/// Lives on the thread of its sink (the UI thread).
class PcmSource : public QIODevice
{
    Q_OBJECT
public:
    PcmSource(std::shared_ptr<const Pcm> sound, int tempoPercent, QObject *parent = nullptr);

    void setTempoPercent(int percent) { m_stream.setTempoPercent(percent); }
    /// Whether the sink has taken the last byte of the sound.
    bool isDrained() const { return m_drained; }
    /// Frames handed out so far.
    qint64 framesRead() const { return m_stream.framesRead(); }
    qsizetype remainingFramesEstimate() const { return m_stream.remainingFramesEstimate(); }

    bool isSequential() const override { return true; }
    /// Always false: see the definition.
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    TempoStream m_stream;
    int m_bytesPerFrame;
    bool m_drained = false;
};
