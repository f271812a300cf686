#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// Conversions between Unicode text and the two legacy code pages of the stored texts.
/// Stateless; any thread.
namespace CodePage {

/// Gb18030 is the "ANSI" code page of a Chinese system; it holds Cyrillic as well.
enum class Page { Cyrillic866, Chinese936, Gb18030 };

/// Precomposes the text (NFC), then converts it; every character the code page cannot
/// represent becomes "?".
QByteArray fromUnicode(const QString &text, Page page);

/// Reads bytes of the code page; a byte sequence that is not valid there becomes "?".
QString toUnicode(QByteArrayView bytes, Page page);

} // namespace CodePage
