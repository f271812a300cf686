#pragma once

#include <QList>
#include <QString>

/// How a typed answer is held against the expected word: exactly (the default), or kindly,
/// and which letters differ. Pure; any thread.
namespace AnswerCheck {

/// The setting that turns kind checking on (off when missing).
inline const QString kSection = QStringLiteral("SystemSet");
inline const QString kKindKey = QStringLiteral("KindAnswerCheck");

/// The kind reading of a text: stress marks removed, "ё" read as "е", surrounding white
/// space and one final period left out. Case still counts.
QString kindForm(const QString &text);

/// Whether a typed answer is right for a stored word (its bracketed notes are not typed):
/// exactly equal, or equal in their kind forms when `kind`. An empty answer is never right.
bool matches(const QString &typed, const QString &stored, bool kind);

/// One stretch of the comparison of a typed answer with the expected form.
struct Piece
{
    enum Kind {
        Same,    ///< typed as expected
        Wrong,   ///< typed letters in place of `expected`
        Missing, ///< expected letters the answer lacks
        Extra,   ///< typed letters the expected form does not have
    };
    Kind kind = Same;
    QString typed;
    QString expected;

    bool operator==(const Piece &) const = default;
};

/// The fewest letter changes that turn `typed` into `expected`, as stretches in reading
/// order (neighbouring changes of one kind joined). With `kind`, letters equal in their kind
/// forms count as the same and stress marks in the answer are passed over.
QList<Piece> diff(const QString &typed, const QString &expected, bool kind = false);

/// The answer for display as rich text: right letters plain, wrong and extra ones in red
/// (extra ones struck through), missing ones in green and underlined in their place.
QString diffHtml(const QList<Piece> &pieces);

} // namespace AnswerCheck
