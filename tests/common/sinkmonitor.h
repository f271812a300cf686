#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

/// Records what the learner would hear: the monitor of the PulseAudio null sink the tests
/// play to, as 16-bit mono at 22 050 Hz, through the `parec` command. Start it before a
/// play, stop it after, and look at the loudest stretch. Tests only; UI thread.
class SinkMonitor
{
public:
    static constexpr int kRate = 22050;

    ~SinkMonitor() { stop(); }

    /// False when there is no recorder command or no sound server. A shorter latency makes
    /// the sink render less ahead, so that less of a stream's start can fall in a stretch the
    /// monitor has already delivered when the sink rewinds to mix the new stream in.
    bool start(const QString &source = QStringLiteral("null.monitor"), int latencyMs = 20)
    {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty())
            return false;
        m_bytes.clear();
        m_process.start(parec, {QStringLiteral("--device=") + source, QStringLiteral("--format=s16le"),
                                QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
                                QStringLiteral("--latency-msec=%1").arg(latencyMs)});
        if (!m_process.waitForStarted(3000))
            return false;
        // The monitor streams silence too: once bytes flow, the stream is connected and
        // what is played from now on is heard.
        (void)QTest::qWaitFor([this] { drain(); return m_bytes.size() >= 2 * kRate / 10
                                               || m_process.state() != QProcess::Running; }, 5000);
        return m_process.state() == QProcess::Running && !m_bytes.isEmpty();
    }

    /// Runs the event loop for ms milliseconds (the program under test goes on), collecting
    /// what the sink plays meanwhile.
    void collect(int ms)
    {
        (void)QTest::qWaitFor([this] { drain(); return false; }, ms);
        drain();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_bytes += m_process.readAllStandardOutput();
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
        m_bytes += m_process.readAllStandardOutput();
    }

    /// RMS of each tenth of a second, for a failure message.
    QString profile() const
    {
        QStringList out;
        const qsizetype n = m_bytes.size() / 2;
        const qsizetype window = kRate / 10;
        for (qsizetype start = 0; start + window <= n; start += window) {
            double sum = 0;
            for (qsizetype i = start; i < start + window; ++i) {
                qint16 v;
                std::memcpy(&v, m_bytes.constData() + 2 * i, 2);
                sum += double(v) * v;
            }
            out << QString::number(int(std::sqrt(sum / window)));
        }
        return out.join(u' ');
    }

    /// Seconds of sound collected.
    double seconds() const { return double(m_bytes.size() / 2) / kRate; }

    /// Samples collected so far, reading what the recorder has delivered meanwhile (without
    /// running the event loop).
    qsizetype samplesNow()
    {
        drain();
        return m_bytes.size() / 2;
    }

    /// What has been collected, one 16-bit sample a frame.
    std::vector<qint16> samples() const
    {
        std::vector<qint16> out(size_t(m_bytes.size() / 2));
        std::memcpy(out.data(), m_bytes.constData(), out.size() * 2);
        return out;
    }

    /// The root mean square of the loudest 50 ms stretch, on the 16-bit scale (0..32767).
    double loudestRms() const
    {
        const qsizetype n = m_bytes.size() / 2;
        const qsizetype window = kRate / 20;
        double best = 0;
        for (qsizetype start = 0; start + window <= n; start += window / 2) {
            double sum = 0;
            for (qsizetype i = start; i < start + window; ++i) {
                qint16 v;
                std::memcpy(&v, m_bytes.constData() + 2 * i, 2);
                sum += double(v) * v;
            }
            best = std::max(best, std::sqrt(sum / window));
        }
        return best;
    }

private:
    void drain() { m_bytes += m_process.readAllStandardOutput(); }

    QProcess m_process;
    QByteArray m_bytes;
};
