#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DataStore;

/// Every word of the word courses and of the learner's own word library, looked up by its
/// Russian form: the meanings a learner can get without an online translation service.
/// Built once from the catalogue's books (read-only); UI thread (it uses the data store).
class WordDictionary
{
public:
    struct Entry
    {
        QString russian; ///< as stored (stress marks kept)
        QString partOfSpeech;
        QString meaning;
        QString book;
    };

    /// Reads the words of every book of the word catalogue, the user's own included. A book
    /// that cannot be read is left out; its name goes to unreadableBooks().
    void load(DataStore &store);
    void add(const Entry &entry);

    /// The entries whose Russian form is the word, compared without case, stress marks and
    /// the difference of е and ё, and without a bracketed note of the entry.
    QList<Entry> find(const QString &word) const;
    /// The entries whose meaning contains the Chinese text (at most `limit`).
    QList<Entry> findMeaning(const QString &chinese, int limit = 20) const;

    int size() const { return int(m_entries.size()); }
    const QStringList &unreadableBooks() const { return m_unreadable; }

    /// The Russian words of a text, in order, each once: runs of Cyrillic letters (with
    /// inner hyphens and stress marks).
    static QStringList russianWords(const QString &text);
    /// The form words are compared in.
    static QString key(const QString &word);
    /// The lookup as the learner reads it: one line per word, its meanings and books, or
    /// that the dictionaries do not have it. A text without Russian words is looked up by
    /// meaning.
    QString lookUpText(const QString &text) const;

private:
    QList<Entry> m_entries;
    QMultiHash<QString, int> m_byKey;
    QStringList m_unreadable;
};
