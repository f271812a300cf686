/*
 * Builds and reads the translation service's messages. Three fixed item texts map to language
 * codes. The request is assembled from a cleaned base address, with the application id and the
 * text percent-encoded byte by byte. parseReply collects the character data inside the reply's
 * elements.
 */
#include "translation.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace Translation {
namespace {

// languageCode and isRussian compare against these exact strings, so both lists and the code
// mapping stay in step.
const QString kRussian = QStringLiteral("俄语");
const QString kSimplified = QStringLiteral("汉语（简体）");
const QString kTraditional = QStringLiteral("汉语（繁体）");

} // namespace

QStringList sourceLanguages()
{
    return { kRussian, kSimplified, kTraditional };
}

QStringList targetLanguages()
{
    return { kSimplified, kTraditional, kRussian };
}

QString languageCode(const QString &itemText)
{
    if (itemText == kRussian)
        return QStringLiteral("ru");
    if (itemText == kSimplified)
        return QStringLiteral("zh-CHS");
    if (itemText == kTraditional)
        return QStringLiteral("zh-CHT");
    return {};
}

bool isRussian(const QString &itemText)
{
    return itemText == kRussian;
}

QByteArray percentEncodeAll(const QString &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Each UTF-8 byte becomes exactly three characters; "я", which is two bytes in UTF-8, becomes
    // six.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

QByteArray requestUrl(const QString &baseUrl, const QString &appId, const QString &text,
    const QString &fromCode, const QString &toCode)
{
    QString base = baseUrl.trimmed();
    // Every trailing slash is dropped, so a base ending in "//" still gives a single slash before
    // "/V2".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base.toUtf8() + "/V2/http.svc/Translate?appId=" + percentEncodeAll(appId)
        + "&text=" + percentEncodeAll(text) + "&from=" + QUrl::toPercentEncoding(fromCode)
        + "&to=" + QUrl::toPercentEncoding(toCode);
}

std::optional<QString> parseReply(const QByteArray &body, QString *error)
{
    QXmlStreamReader xml(body);
    QString text;
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            sawRoot = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Only text inside an element counts, and text of nested elements is appended too. An
            // empty root gives an empty string, not nullopt.
            if (depth > 0)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !sawRoot) {
        if (error)
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("empty reply");
        return std::nullopt;
    }
    return text;
}

} // namespace Translation
