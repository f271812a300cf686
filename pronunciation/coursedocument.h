#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

/// The HTML of a course document field, stored as text or as UTF-8 bytes.
inline QString courseDocumentHtml(const QVariant &field)
{
    if (field.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(field.toByteArray());
    return field.toString();
}
