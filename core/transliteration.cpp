/*
 * Converts Latin keystrokes to Russian letters by scanning left to right. At each position it
 * takes the first rule of an ordered table whose Latin pattern matches without regard to case.
 * schemeText describes the same table for the user.
 */
#include "transliteration.h"

#include <array>
#include <utility>

namespace Transliteration {

namespace {

struct Rule
{
    const char *latin;
    const char16_t *cyrillic;
};

// Longest first, so that the first rule that matches is the longest one.
constexpr std::array kRules {
    Rule { "shch", u"щ" },
    Rule { "sch", u"щ" },
    Rule { "zh", u"ж" },
    Rule { "kh", u"х" },
    Rule { "ch", u"ч" },
    Rule { "sh", u"ш" },
    Rule { "yo", u"ё" },
    Rule { "jo", u"ё" },
    Rule { "yu", u"ю" },
    Rule { "ju", u"ю" },
    Rule { "ya", u"я" },
    Rule { "ja", u"я" },
    Rule { "eh", u"э" },
    Rule { "''", u"ъ" },
    Rule { "a", u"а" },
    Rule { "b", u"б" },
    Rule { "v", u"в" },
    Rule { "g", u"г" },
    Rule { "d", u"д" },
    Rule { "e", u"е" },
    Rule { "z", u"з" },
    Rule { "i", u"и" },
    Rule { "j", u"й" },
    Rule { "k", u"к" },
    Rule { "l", u"л" },
    Rule { "m", u"м" },
    Rule { "n", u"н" },
    Rule { "o", u"о" },
    Rule { "p", u"п" },
    Rule { "r", u"р" },
    Rule { "s", u"с" },
    Rule { "t", u"т" },
    Rule { "u", u"у" },
    Rule { "f", u"ф" },
    Rule { "h", u"х" },
    Rule { "x", u"х" },
    Rule { "c", u"ц" },
    Rule { "w", u"щ" },
    Rule { "y", u"ы" },
    Rule { "'", u"ь" },
    Rule { "#", u"ъ" },
};

} // namespace

bool isLatinKey(QChar c)
{
    // Accepts ASCII letters of either case plus the apostrophe and "#", the only characters any
    // rule pattern begins with.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'' || c == u'#';
}

QString toCyrillic(const QString &latin)
{
    QString out;
    qsizetype i = 0;
    while (i < latin.size()) {
        bool matched = false;
        for (const Rule &rule : kRules) {
            const QLatin1StringView pattern(rule.latin);
            // Near the end of the text mid() returns a shorter string, so a pattern longer than
            // what remains fails to match. "sh" at the very end still gives ш, and a lone final
            // "s" gives с.
            if (latin.mid(i, pattern.size()).compare(pattern, Qt::CaseInsensitive) != 0)
                continue;
            QString letter = QString::fromUtf16(rule.cyrillic);
            // Only the first matched character decides the case: "Zh" and "ZH" give Ж, while "zH"
            // gives ж. "#" and "'" are never upper-case, so their letters stay lower-case.
            if (latin[i].isUpper())
                letter = letter.toUpper();
            out += letter;
            i += pattern.size();
            matched = true;
            break;
        }
        // Digits, spaces, Cyrillic and anything else no rule covers are copied unchanged, one
        // character at a time.
        if (!matched)
            out += latin[i++];
    }
    return out;
}

QString schemeText()
{
    return QStringLiteral(
        "拉丁字母转写（输入拉丁字母，自动变为俄文字母）：\n"
        "a а  b б  v в  g г  d д  e е  yo/jo ё  zh ж  z з  i и  j й\n"
        "k к  l л  m м  n н  o о  p п  r р  s с  t т  u у  f ф\n"
        "h/kh/x х  c ц  ch ч  sh ш  shch/sch/w щ  '' или # ъ  y ы  ' ь\n"
        "eh э  yu/ju ю  ya/ja я\n"
        "例：zhurnal → журнал，shchi → щи，ya → я，mat' → мать");
}

} // namespace Transliteration
