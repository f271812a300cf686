#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class SqlDatabase;

/// The stressed forms of Russian words, learned from the course's stress-marked texts, so a
/// word can be shown with its stress while the stored word and every comparison of answers
/// stay without marks. Pure; any thread, one thread per object.
class StressMarks
{
public:
    /// The combining acute accent the course marks stress with.
    static constexpr char16_t kMark = 0x0301;

    /// Learns every marked word of a stress-marked text. A word learned with two different
    /// stresses (за́мок, замо́к) is dropped: showing one of them would be a guess.
    void learn(const QString &markedText);
    /// Adds one entry as stored (lower case, the word without and with its marks).
    void insert(const QString &word, const QString &stressed);
    /// The text with every known word in its stressed form, in the text's own letter case;
    /// words not known, notes and punctuation are left as they are.
    QString apply(const QString &text) const;
    /// Lower-case word without marks → the same word with them.
    const QHash<QString, QString> &entries() const { return m_forms; }
    bool isEmpty() const { return m_forms.isEmpty(); }

    /// The text without stress marks.
    static QString strip(QString text);

private:
    QHash<QString, QString> m_forms;
    QSet<QString> m_ambiguous;
};

/// The stressed forms the course catalogue holds (table TB_Stress: Word, Stressed); empty
/// when the catalogue has none, as older course data does. Call on the database's thread.
StressMarks readStressMarks(SqlDatabase &catalogue);
