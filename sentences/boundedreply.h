#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

/// Reads one HTTP reply with two limits: a body larger than `maxBytes` is refused as soon as
/// it is announced or has arrived that far, and the whole request must end within
/// `deadlineMs` (a server that trickles bytes keeps the transfer timeout at bay, not this).
/// Either refusal aborts the reply. Takes ownership of the reply; emits finished() exactly
/// once. UI thread only.
class BoundedReply : public QObject
{
    Q_OBJECT
public:
    BoundedReply(QNetworkReply *reply, qint64 maxBytes, int deadlineMs, QObject *parent = nullptr);
    ~BoundedReply() override;

    /// The reply (valid until finished() has been handled).
    QNetworkReply *reply() const { return m_reply; }
    /// Stops the request without a finished() signal.
    void cancel();

signals:
    /// body: every byte received; refusal: empty, or why the reply was given up (size or
    /// deadline), for the learner to read.
    void finished(const QByteArray &body, const QString &refusal);

private:
    void take();
    void refuse(const QString &why);
    void end();

    QPointer<QNetworkReply> m_reply;
    qint64 m_maxBytes;
    int m_deadlineMs;
    QTimer m_deadline;
    QByteArray m_body;
    QString m_refusal;
    bool m_done = false;
};
