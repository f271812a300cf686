/*
 * Builds the alphabet and phonetic-symbol tables once, on first call, in function-local statics,
 * and hands out references to them. The language runs each lambda initialiser exactly once, even
 * when the first calls race. Letters come from a fixed table of capital, small letter and name.
 * Each symbol group pairs a caption with a key made from its number.
 */
#include "pronunciationtables.h"

namespace PronunciationTables {

const QList<Letter> &letters()
{
    static const QList<Letter> table = [] {
        // Each row is capital, small letter, name, in alphabet order. The rows for ъ, ы and ь have
        // no capital, and ъ and ь also have no name.
        const char16_t *rows[][3] = {
            { u"А", u"а", u"а" },
            { u"Б", u"б", u"бэ" },
            { u"В", u"в", u"вэ" },
            { u"Г", u"г", u"гэ" },
            { u"Д", u"д", u"дэ" },
            { u"Е", u"е", u"е" },
            { u"Ё", u"ё", u"ё" },
            { u"Ж", u"ж", u"жэ" },
            { u"З", u"з", u"зэ" },
            { u"И", u"и", u"и" },
            { u"Й", u"й", u"и краткое" },
            { u"К", u"к", u"ка" },
            { u"Л", u"л", u"эль" },
            { u"М", u"м", u"эм" },
            { u"Н", u"н", u"эн" },
            { u"О", u"о", u"о" },
            { u"П", u"п", u"пэ" },
            { u"Р", u"р", u"эр" },
            { u"С", u"с", u"эс" },
            { u"Т", u"т", u"тэ" },
            { u"У", u"у", u"у" },
            { u"Ф", u"ф", u"эф" },
            { u"Х", u"х", u"ха" },
            { u"Ц", u"ц", u"цэ" },
            { u"Ч", u"ч", u"че" },
            { u"Ш", u"ш", u"ша" },
            { u"Щ", u"щ", u"ща" },
            { u"", u"ъ", u"" },
            { u"", u"ы", u"ы" },
            { u"", u"ь", u"" },
            { u"Э", u"э", u"э" },
            { u"Ю", u"ю", u"ю" },
            { u"Я", u"я", u"я" },
        };
        QList<Letter> out;
        // Rows are appended in order, so a letter's index in the list is its place in the grid.
        for (const auto &r : rows)
            out.append(
                { QString::fromUtf16(r[0]), QString::fromUtf16(r[1]), QString::fromUtf16(r[2]) });
        return out;
    }();
    return table;
}

QString letterKey(const Letter &letter)
{
    // The small letters here are already lower case, so this normally returns them unchanged, e.g.
    // "б" stays "б".
    return letter.small.toLower();
}

const QList<SymbolGroup> &symbolGroups()
{
    static const QList<SymbolGroup> groups = [] {
        // Builds one group. Each number becomes a key padded to two digits, e.g. 7 gives "h07" and
        // 47 gives "h47".
        const auto group = [](const char16_t *heading, bool vowels,
                               std::initializer_list<std::pair<const char16_t *, int>> symbols) {
            SymbolGroup g { QString::fromUtf16(heading), vowels, {} };
            for (const auto &[caption, number] : symbols)
                g.symbols.append({ QString::fromUtf16(caption),
                    QStringLiteral("h%1").arg(number, 2, 10, QLatin1Char('0')) });
            return g;
        };
        // Numbers are not consecutive within a group. The first two groups hold 1–10, the third
        // 11–28 plus 47 for ъ, and the fourth 29–46 plus 48 for ь. As a result, each key from
        // "h01" to "h48" appears exactly once across the four groups.
        return QList<SymbolGroup> {
            group(u"单义元音", true,
                { { u"а", 1 }, { u"о", 2 }, { u"у", 3 }, { u"э", 4 }, { u"ы", 5 }, { u"и", 6 } }),
            group(u"双义元音", true, { { u"я", 7 }, { u"ё", 8 }, { u"ю", 9 }, { u"е", 10 } }),
            group(u"硬 辅 音", false,
                { { u"б", 11 }, { u"в", 12 }, { u"г", 13 }, { u"д", 14 }, { u"з", 15 },
                    { u"к", 16 }, { u"л", 17 }, { u"м", 18 }, { u"н", 19 }, { u"п", 20 },
                    { u"р", 21 }, { u"с", 22 }, { u"т", 23 }, { u"ф", 24 }, { u"х", 25 },
                    { u"ж", 26 }, { u"ш", 27 }, { u"ц", 28 }, { u"ъ", 47 } }),
            group(u"软 辅 音", false,
                { { u"б'", 29 }, { u"в'", 30 }, { u"г'", 31 }, { u"д'", 32 }, { u"з'", 33 },
                    { u"к'", 34 }, { u"л'", 35 }, { u"м'", 36 }, { u"н'", 37 }, { u"п'", 38 },
                    { u"р'", 39 }, { u"с'", 40 }, { u"т'", 41 }, { u"ф'", 42 }, { u"х'", 43 },
                    { u"j'", 44 }, { u"ч'", 45 }, { u"ш'", 46 }, { u"ь", 48 } }),
        };
    }();
    // The reference is to a static and stays valid for the rest of the program.
    return groups;
}

} // namespace PronunciationTables
