#include "boundedreply.h"

#include <QNetworkReply>
#include <QNetworkRequest>

BoundedReply::BoundedReply(QNetworkReply *reply, qint64 maxBytes, int deadlineMs, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_deadlineMs(deadlineMs)
{
    reply->setParent(this);
    // Qt would otherwise hold any amount of a reply that arrives faster than it is read.
    reply->setReadBufferSize(maxBytes + 1);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        refuse(QStringLiteral("翻译服务在 %1 秒内没有完成回复。").arg(m_deadlineMs / 1000.0));
    });
    m_deadline.start(deadlineMs);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A body announced too large is refused before any of it is read.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            refuse(QString());
    });
    connect(reply, &QNetworkReply::readyRead, this, &BoundedReply::take);
    connect(reply, &QNetworkReply::finished, this, &BoundedReply::end);
}

BoundedReply::~BoundedReply()
{
    cancel();
}

void BoundedReply::cancel()
{
    m_done = true;
    m_deadline.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void BoundedReply::take()
{
    if (m_done || !m_reply)
        return;
    // Read as it arrives, so that the limit is checked against what came, never more.
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes)
        refuse(QString());
}

void BoundedReply::refuse(const QString &why)
{
    if (m_done || !m_refusal.isEmpty())
        return;
    m_refusal = why.isEmpty()
        ? QStringLiteral("翻译服务的回复超过 %1 MB，已放弃。").arg(double(m_maxBytes) / (1 << 20))
        : why;
    m_body.clear();
    if (m_reply)
        m_reply->abort(); // emits finished()
}

void BoundedReply::end()
{
    if (m_done)
        return;
    if (m_refusal.isEmpty())
        take();
    m_done = true;
    m_deadline.stop();
    emit finished(m_body, m_refusal);
}
