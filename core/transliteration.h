#pragma once

#include <QString>

/// Russian typed on a Latin keyboard: a GOST-like scheme ("zh" → ж, "sh" → ш, "shch" → щ,
/// "ya" → я, "y" → ы, "j" → й, "'" → ь). Pure; any thread.
namespace Transliteration {

/// The setting that turns transliterated typing on (off when missing).
inline const QString kSection = QStringLiteral("SystemSet");
inline const QString kLatinTypingKey = QStringLiteral("LatinTyping");

/// Whether a character can be part of a transliterated letter.
bool isLatinKey(QChar c);

/// The Russian text of a Latin one: longest matches first, a capital Latin letter gives a
/// capital Russian one; characters outside the scheme stay as they are.
QString toCyrillic(const QString &latin);

/// The scheme as a few lines of text, for a tooltip.
QString schemeText();

} // namespace Transliteration
