#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The translation service's request and reply: language codes, the text encoding of the
/// query, the request address and the reading of the XML reply. Pure; any thread.
namespace Translation {

/// The language list items, in the source list's order ("俄语", "汉语（简体）", "汉语（繁体）").
QStringList sourceLanguages();
/// The target list's order ("汉语（简体）", "汉语（繁体）", "俄语").
QStringList targetLanguages();
/// "ru", "zh-CHS" or "zh-CHT" for an item text; empty for anything else.
QString languageCode(const QString &itemText);
/// True for the Russian item (its box takes the Cyrillic font).
bool isRussian(const QString &itemText);

/// Every UTF-8 byte of the text as "%" and two upper-case hexadecimal digits, letters and
/// digits included ("abc" → "%61%62%63").
QByteArray percentEncodeAll(const QString &text);

/// The fully encoded request: base address + "/V2/http.svc/Translate?appId=…&text=…
/// &from=…&to=…". The application id is percent-encoded like the text, so that no setting
/// can change the shape of the query; the codes go as they are.
QByteArray requestUrl(const QString &baseUrl, const QString &appId, const QString &text,
    const QString &fromCode, const QString &toCode);

/// The translation in a reply: the text of its root element. nullopt, with a reason, when
/// the body is not a well-formed XML document.
std::optional<QString> parseReply(const QByteArray &body, QString *error = nullptr);

} // namespace Translation
