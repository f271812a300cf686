#pragma once

#include <QList>
#include <QString>

/// The fixed contents of the alphabet and phonetic-symbol screens. Pure data; any thread.
namespace PronunciationTables {

/// One letter of the alphabet grid; an empty capital or name is a blank, inactive place.
struct Letter
{
    QString capital;
    QString small;
    QString name;
};

/// The 33 letters in alphabet order.
const QList<Letter> &letters();

/// The key the letter buttons play: the small letter of the group, lower-cased.
QString letterKey(const Letter &letter);

/// One phonetic-symbol button: the caption identifies the symbol in the data, the key the
/// button itself.
struct Symbol
{
    QString caption;
    QString key; ///< "h01" .. "h48"
};

/// A group of symbol buttons under its heading ("单义元音", ...).
struct SymbolGroup
{
    QString heading;
    bool vowels; ///< under the side heading "元"/"音", else "辅"/"音"
    QList<Symbol> symbols;
};

/// The four groups of the 48 symbols, in screen order.
const QList<SymbolGroup> &symbolGroups();

} // namespace PronunciationTables
