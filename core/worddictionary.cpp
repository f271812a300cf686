/*
 * Builds an in-memory Russian–Chinese dictionary from the course data files listed in the
 * catalogue. Each file is opened with the runtime password and its word texts are deciphered. Each
 * entry goes into a list, and its list index is filed in a multi-hash under a normalized key.
 * find() normalizes its query the same way, and lookUpText() splits free text into Cyrillic words,
 * falling back to a meaning search when there are none.
 */
#include "worddictionary.h"

#include "datastore.h"
#include "descrypt.h"
#include "runtimekeys.h"
#include "sqldatabase.h"
#include "wordtext.h"

#include <QSet>

#include <algorithm>

namespace {

bool isRussianLetter(QChar c)
{
    const char16_t u = c.unicode();
    // Accepts the Cyrillic block U+0400–U+04FF plus the combining acute and grave accents, so a
    // stressed word stays one run.
    return (u >= 0x0400 && u <= 0x04FF) || u == 0x0301 || u == 0x0300;
}

// One result line: "russian [part of speech] meaning（book）", with the bracket left out when the
// part of speech is blank.
QString entryText(const WordDictionary::Entry &e)
{
    QString text = e.russian;
    if (!e.partOfSpeech.trimmed().isEmpty())
        text += QStringLiteral(" [") + e.partOfSpeech.trimmed() + u']';
    return text + u' ' + e.meaning.trimmed() + QStringLiteral("（") + e.book + QStringLiteral("）");
}

} // namespace

QString WordDictionary::key(const QString &word)
{
    // Example: "Ёлка́" is lowercased to "ёлка́", loses the accent to give "ёлка", then ё becomes
    // е, giving the key "елка".
    QString k = WordText::removeBrackets(word).trimmed().toLower();
    k.remove(QChar(0x0301));
    k.remove(QChar(0x0300));
    k.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    return k;
}

QStringList WordDictionary::russianWords(const QString &text)
{
    QStringList words;
    QSet<QString> seen;
    QString word;
    // Trailing hyphens are dropped, so "вот-" becomes "вот". Duplicates are compared by key, so a
    // later "Дом" after "дом" is skipped and the first spelling is kept.
    const auto flush = [&] {
        while (word.endsWith(u'-'))
            word.chop(1);
        if (!word.isEmpty() && !seen.contains(key(word))) {
            seen.insert(key(word));
            words << word;
        }
        word.clear();
    };
    for (const QChar c : text) {
        // A hyphen joins only a word already started, so "кто-то" stays whole while a leading
        // hyphen splits, and "-то" gives "то".
        if (isRussianLetter(c) || (c == u'-' && !word.isEmpty()))
            word += c;
        else
            flush();
    }
    flush();
    return words;
}

void WordDictionary::add(const Entry &entry)
{
    // The index is taken before the append, so it is the new entry's position in m_entries.
    m_byKey.insert(key(entry.russian), int(m_entries.size()));
    m_entries.append(entry);
}

void WordDictionary::load(DataStore &store)
{
    const auto books = store.database(DbName::kMenuData)
                           .select(QStringLiteral("select Book, DBFileName From TB_cBook"));
    // If the catalogue query fails, the dictionary stays empty and no book is listed as
    // unreadable.
    if (!books)
        return;
    const QByteArray password = RuntimeKeys::databasePassword();
    const QByteArray textKey = RuntimeKeys::wordTextKey();
    QSet<QString> readFiles;
    for (int i = 0; i < books->RecordCount(); ++i) {
        const QString book = books->value(i, u"Book").toString();
        const QString path = courseDataFile(store, books->value(i, u"DBFileName").toString());
        // Books naming the same data file are read once; that file's words are credited to the
        // first book that lists it.
        if (path.isEmpty() || readFiles.contains(path))
            continue;
        readFiles.insert(path);
        // Every file is opened under the same connection name, one at a time; the connection goes
        // when db leaves scope at the end of the iteration.
        SqlDatabase db(QStringLiteral("Dictionary"));
        db.configure(path, password);
        const auto rows = db.connect() ? db.select(QStringLiteral(
                              "select DanCi, CiXing, CiYi From TB_Word"))
                                       : std::nullopt;
        // A failure to connect or to query records the book's name and moves on to the next book.
        if (!rows) {
            m_unreadable << book;
            continue;
        }
        // The user's library file holds both user books; its words are the word book's.
        for (int r = 0; r < rows->RecordCount(); ++r) {
            Entry e;
            e.russian = DESCrypt::DecryptRussianText(rows->value(r, u"DanCi").toString().toLatin1(), textKey);
            e.partOfSpeech = rows->value(r, u"CiXing").toString();
            e.meaning = DESCrypt::DecryptChineseText(rows->value(r, u"CiYi").toString().toLatin1(), textKey);
            e.book = book;
            // Rows whose text normalizes to an empty key are skipped, so nothing is filed under
            // the empty key.
            if (!key(e.russian).isEmpty())
                add(e);
        }
    }
}

QList<WordDictionary::Entry> WordDictionary::find(const QString &word) const
{
    QList<Entry> found;
    QList<int> rows = m_byKey.values(key(word));
    // QMultiHash returns values in no set order; sorting the indices restores load order.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows)
        found << m_entries.at(row);
    return found;
}

QList<WordDictionary::Entry> WordDictionary::findMeaning(const QString &chinese, int limit) const
{
    QList<Entry> found;
    const QString wanted = chinese.trimmed();
    if (wanted.isEmpty())
        return found;
    for (const Entry &e : m_entries) {
        if (e.meaning.contains(wanted)) {
            found << e;
            // The check follows the append, so a limit of 0 or less still returns the first match.
            if (found.size() >= limit)
                break;
        }
    }
    return found;
}

QString WordDictionary::lookUpText(const QString &text) const
{
    QStringList lines;
    const QStringList words = russianWords(text);
    // Text with no Cyrillic run, such as Chinese, is searched by meaning with the default limit of
    // 20.
    if (words.isEmpty()) {
        const QList<Entry> found = findMeaning(text);
        if (found.isEmpty())
            return QStringLiteral("“%1”：词典中没有找到。").arg(text.trimmed());
        for (const Entry &e : found)
            lines << entryText(e);
        return lines.join(u'\n');
    }
    // Each word yields either one "not found" line or one line per matching entry, in load order.
    for (const QString &word : words) {
        const QList<Entry> found = find(word);
        if (found.isEmpty()) {
            lines << word + QStringLiteral("：词典中没有找到。");
            continue;
        }
        for (const Entry &e : found)
            lines << entryText(e);
    }
    return lines.join(u'\n');
}
