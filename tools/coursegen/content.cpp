/*
 * Parses a content folder into a Content::Course: the word and sentence book files under words/
 * and sentences/, letters.txt, symbols.txt, the introduction and grammar trees, test-sentences.txt
 * and an optional pronunciation.txt. Each file is read through Source, which skips blank and '#'
 * lines and prefixes each error with the file and line number. A fault never stops parsing: it is
 * appended to the shared errors list and reading goes on. Book files share a frame of @book,
 * @file, @unit and @lesson directives, handled by bookDirective inside readBook, while a lambda
 * for each kind reads the data lines. read() then checks book names, @file names and unit names
 * across all books.
 */
#include "content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace Content {
namespace {

/// One source file, line by line, with the position for error messages.
class Source
{
public:
    // A file that cannot be opened gives one error and leaves m_lines empty, so next() returns
    // false at once and the caller sees an empty file.
    Source(QString folder, QString relative, QStringList *errors)
        : m_relative(std::move(relative)), m_errors(errors)
    {
        QFile f(QDir(folder).filePath(m_relative));
        if (!f.open(QIODevice::ReadOnly)) {
            m_errors->append(QStringLiteral("%1: cannot be read").arg(m_relative));
            return;
        }
        QByteArray bytes = f.readAll();
        // A UTF-8 byte order mark is dropped so that the first line's '@' or '#' is seen at its
        // start.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        // Splitting on '\n' alone leaves the '\r' of CRLF files at the line ends; next() removes
        // it.
        m_lines = QString::fromUtf8(bytes).split(u'\n');
    }

    /// Next line that is neither blank nor a comment; false at the end.
    bool next(QString *line)
    {
        while (m_index < m_lines.size()) {
            // m_index is advanced before the line is checked, so after next() returns it holds the
            // 1-based number of the line just returned, which error() prints. Example: the first
            // line is index 0, m_index becomes 1, and the message reads "file:1: ...".
            QString l = m_lines.at(m_index++);
            l.remove(u'\r');
            l = l.trimmed();
            // A comment is a line whose first non-blank character is '#'; a '#' later in a line is
            // kept as data.
            if (l.isEmpty() || l.startsWith(u'#'))
                continue;
            *line = l;
            return true;
        }
        return false;
    }

    void error(const QString &message)
    {
        m_errors->append(QStringLiteral("%1:%2: %3").arg(m_relative).arg(m_index).arg(message));
    }

private:
    QString m_relative;
    QStringList *m_errors;
    QStringList m_lines;
    qsizetype m_index = 0;
};

// Splits "@name value" at the first space: name is the text between '@' and that space, and value
// is the trimmed rest. With no space, as in "@book", mid(1, -1) takes the whole rest as the name
// and value stays empty. Example: "@lesson  L1" gives name "lesson" and value "L1".
bool directive(const QString &line, QString *name, QString *value)
{
    if (!line.startsWith(u'@'))
        return false;
    const qsizetype space = line.indexOf(u' ');
    *name = line.mid(1, space < 0 ? -1 : space - 1);
    *value = space < 0 ? QString() : line.mid(space + 1).trimmed();
    return true;
}

// Each field is trimmed and empty fields are kept, so "a||c" gives three fields with an empty
// middle one, and a line without '|' gives one field.
QStringList fields(const QString &line)
{
    QStringList parts = line.split(u'|');
    for (QString &p : parts)
        p = p.trimmed();
    return parts;
}

// The combining acute accent (U+0301), the stress mark: stored words and sentences must not
// contain it, while their speech fields may.
const QChar kStress(0x0301);

bool validDbFileName(const QString &name)
{
    // The first character must be a letter, digit or '_', and later ones may also be '.'. Example:
    // "words_1.dat" passes, ".dat" fails at its first character and "a..b" fails the ".." check.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.]*$"));
    return re.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

// Reads an HTML document relative to folder. A path containing ".." is refused before anything is
// opened. On failure it returns empty with an error; a file that is empty after trimming is also
// reported.
QString readDocument(const QString &folder, const QString &relative, Source &src)
{
    const QString path = QDir(folder).filePath(relative);
    QFile f(path);
    if (relative.contains(QLatin1String("..")) || !f.open(QIODevice::ReadOnly)) {
        src.error(QStringLiteral("document %1 cannot be read").arg(relative));
        return {};
    }
    const QString html = QString::fromUtf8(f.readAll()).trimmed();
    if (html.isEmpty())
        src.error(QStringLiteral("document %1 is empty").arg(relative));
    return html;
}

/// The book-unit-lesson frame shared by word and sentence books. Returns true when the
/// line was a directive (handled here).
template <typename Book>
bool bookDirective(const QString &line, Book &book, Source &src, QSet<QString> &lessons)
{
    QString name, value;
    if (!directive(line, &name, &value))
        return false;
    // A directive with an empty value is reported but still consumed, so the line is never taken
    // as data.
    if (value.isEmpty()) {
        src.error(QStringLiteral("@%1 needs a value").arg(name));
    } else if (name == QLatin1String("book")) {
        if (!book.name.isEmpty())
            src.error(QStringLiteral("one book per file"));
        book.name = value;
    } else if (name == QLatin1String("file")) {
        if (!validDbFileName(value))
            src.error(QStringLiteral("@file may hold letters, digits, '_' and '.' only"));
        book.file = value;
    } else if (name == QLatin1String("unit")) {
        // A unit name is not checked here; read() checks every name against all books of the same
        // kind, which also catches a name used twice in one file.
        book.units.append(Unit{value, {}});
    } else if (name == QLatin1String("lesson")) {
        if (book.units.isEmpty())
            src.error(QStringLiteral("@lesson before any @unit"));
        else if (lessons.contains(value))
            src.error(QStringLiteral("lesson %1 appears twice in the book").arg(value));
        else
            book.units.last().lessons.append(value);
        // The name is recorded even after an error, so lesson names must be unique across the
        // whole book, not just within one unit.
        lessons.insert(value);
    } else {
        src.error(QStringLiteral("unknown directive @%1").arg(name));
    }
    return true;
}

/// Reads one book file: the book-unit-lesson frame here, each data line through
/// readLine(fields, unit, lesson, book, src), which reports its own faults.
template <typename Book, typename ReadLine>
Book readBook(const QString &folder, const QString &relative, QStringList *errors, ReadLine readLine)
{
    // Each data line is credited to the last unit and its last lesson so far. A missing @book or
    // @file is only reported after the whole file is read, with the number of its last line.
    Source src(folder, relative, errors);
    Book book;
    QSet<QString> lessons;
    QString line;
    while (src.next(&line)) {
        if (bookDirective(line, book, src, lessons))
            continue;
        // A data line right after a new @unit, before that unit's first @lesson, is refused even
        // when an earlier unit had lessons.
        if (book.units.isEmpty() || book.units.last().lessons.isEmpty()) {
            src.error(QStringLiteral("data line before any @lesson"));
            continue;
        }
        readLine(fields(line), book.units.last().name, book.units.last().lessons.last(), book, src);
    }
    if (book.name.isEmpty())
        src.error(QStringLiteral("no @book"));
    if (book.file.isEmpty())
        src.error(QStringLiteral("no @file"));
    return book;
}

WordBook readWordBook(const QString &folder, const QString &relative, QStringList *errors)
{
    return readBook<WordBook>(folder, relative, errors,
                              [](const QStringList &f, const QString &unit, const QString &lesson,
                                 WordBook &book, Source &src) {
        // A fifth field is optional: f.value(4) gives an empty speech when it is absent. Content
        // faults found below are reported, but the word is still kept.
        if (f.size() < 4 || f.size() > 5) {
            src.error(QStringLiteral("a word line has 4 or 5 fields: DanCi | YinBiao | CiXing | "
                                     "CiYi | speech"));
            return;
        }
        Word w{f[0], f[1], f[2], f[3], f.value(4), unit, lesson};
        if (w.danCi.isEmpty() || w.ciYi.isEmpty())
            src.error(QStringLiteral("the word and its meaning must not be empty"));
        if (w.danCi.contains(kStress))
            src.error(QStringLiteral("DanCi must not carry stress marks"));
        book.words.append(w);
    });
}

SentenceBook readSentenceBook(const QString &folder, const QString &relative, QStringList *errors)
{
    return readBook<SentenceBook>(folder, relative, errors,
                                  [](const QStringList &f, const QString &unit, const QString &lesson,
                                     SentenceBook &book, Source &src) {
        // The third field, the speech, is optional; f.value(2) gives an empty string when it is
        // absent.
        if (f.size() < 2 || f.size() > 3) {
            src.error(QStringLiteral("a sentence line has 2 or 3 fields: JuZi | JuYi | speech"));
            return;
        }
        Sentence s{f[0], f[1], f.value(2), unit, lesson};
        if (s.juZi.isEmpty() || s.juYi.isEmpty())
            src.error(QStringLiteral("the sentence and its translation must not be empty"));
        if (s.juZi.contains(kStress))
            src.error(QStringLiteral("the stored sentence must not carry stress marks"));
        book.sentences.append(s);
    });
}

QList<Letter> readLetters(const QString &folder, QStringList *errors)
{
    Source src(folder, QStringLiteral("letters.txt"), errors);
    QList<Letter> letters;
    QString line;
    while (src.next(&line)) {
        const QStringList f = fields(line);
        // Both fields must be non-empty. Letters are not checked for duplicates.
        if (f.size() != 2 || f[0].isEmpty() || f[1].isEmpty()) {
            src.error(QStringLiteral("a letter line is: letter | speech"));
            continue;
        }
        letters.append(Letter{f[0], f[1]});
    }
    return letters;
}

// A @symbol line opens a new symbol whose speech starts out as the symbol itself. @speech and @doc
// change the last opened symbol, and other lines are its samples.
QList<Symbol> readSymbols(const QString &folder, QStringList *errors)
{
    Source src(folder, QStringLiteral("symbols.txt"), errors);
    QList<Symbol> symbols;
    QSet<QString> seen;
    QString line;
    while (src.next(&line)) {
        QString name, value;
        if (directive(line, &name, &value)) {
            if (name == QLatin1String("symbol")) {
                // A duplicate is reported but still appended, so later lines attach to the new
                // copy.
                if (value.isEmpty() || seen.contains(value))
                    src.error(QStringLiteral("@symbol is empty or appears twice"));
                seen.insert(value);
                symbols.append(Symbol{value, value, {}, {}});
            } else if (symbols.isEmpty()) {
                src.error(QStringLiteral("@%1 before any @symbol").arg(name));
            } else if (name == QLatin1String("speech")) {
                symbols.last().speech = value;
            } else if (name == QLatin1String("doc")) {
                // The @doc path is taken relative to the content folder itself, not to a
                // subfolder.
                symbols.last().html = readDocument(folder, value, src);
            } else {
                src.error(QStringLiteral("unknown directive @%1").arg(name));
            }
            continue;
        }
        if (symbols.isEmpty()) {
            src.error(QStringLiteral("sample line before any @symbol"));
            continue;
        }
        const QStringList f = fields(line);
        if (f.size() < 2 || f.size() > 3 || f[0].isEmpty() || f[1].isEmpty()) {
            src.error(QStringLiteral("a sample line is: Word | Chinese | speech"));
            continue;
        }
        symbols.last().samples.append(Sample{f[0], f[1], f.value(2)});
    }
    // This runs after the whole file, so a @doc anywhere after its @symbol counts. The message has
    // no line number.
    for (const Symbol &s : symbols) {
        if (s.html.isEmpty())
            errors->append(QStringLiteral("symbols.txt: symbol %1 has no document").arg(s.symbol));
    }
    return symbols;
}

// Reads subfolder/tree.txt. The documents named in its fourth field are read relative to that
// subfolder.
QList<TreeNode> readTree(const QString &folder, const QString &subfolder, QStringList *errors)
{
    const QString treeFolder = QDir(folder).filePath(subfolder);
    Source src(folder, subfolder + QStringLiteral("/tree.txt"), errors);
    QList<TreeNode> nodes;
    // Key 0 is seeded as present so that parent 0 is accepted as the root; a node's own key must
    // still be positive.
    QSet<int> keys{0};
    QSet<QString> titles;
    QString line;
    while (src.next(&line)) {
        const QStringList f = fields(line);
        bool okKey = false, okParent = false;
        TreeNode n;
        // A line with the wrong number of fields leaves okKey false, so it gets the same error as
        // an unparsable key.
        if (f.size() >= 3 && f.size() <= 4) {
            n.key = f[0].toInt(&okKey);
            n.parent = f[1].toInt(&okParent);
            n.title = f[2];
        }
        if (!okKey || !okParent || n.key <= 0 || n.title.isEmpty()) {
            src.error(QStringLiteral("a tree line is: Key | Parent | title | document"));
            continue;
        }
        if (keys.contains(n.key) || titles.contains(n.title))
            src.error(QStringLiteral("key or title appears twice"));
        // A parent must already be in keys, so a node listed before its parent is refused, and so
        // is a node naming its own key. Example: "3 | 5 | title" before any line with key 5 is an
        // error.
        if (!keys.contains(n.parent))
            src.error(QStringLiteral("parent %1 must come before its children").arg(n.parent));
        keys.insert(n.key);
        titles.insert(n.title);
        // The fourth field is optional; without it, or when it is empty, html stays empty and no
        // data row is written for the node.
        if (f.size() == 4 && !f[3].isEmpty())
            n.html = readDocument(treeFolder, f[3], src);
        nodes.append(n);
    }
    return nodes;
}

} // namespace

// Scans runs of letters and stress marks. Each run whose lower-cased form is a key is replaced by
// its entry, and all other text is copied as it is. last marks the end of the previous
// replacement. Example: "Это замо́к." with an entry "замо́к" → "[[x]]" gives "Это [[x]].". A word
// written without its stress mark is a different key and is not replaced.
QString applyPronunciations(const QString &speech, const QHash<QString, QString> &pronunciations)
{
    if (pronunciations.isEmpty())
        return speech;
    // \p{L} does not match combining marks, so U+0301 is added; without it a stressed word would
    // split at its mark.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\u0301]+"));
    QString out;
    qsizetype last = 0;
    auto it = word.globalMatch(speech);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // read() stores the keys in lower case, so the run is lower-cased before the lookup.
        const auto found = pronunciations.constFind(m.captured().toLower());
        if (found == pronunciations.constEnd())
            continue;
        out += speech.mid(last, m.capturedStart() - last) + *found;
        last = m.capturedEnd();
    }
    return out + speech.mid(last);
}

QString speechText(const Word &word)
{
    if (!word.speech.isEmpty())
        return word.speech;
    // Removes each bracketed note, in ASCII or full-width parentheses, together with the
    // whitespace before it. Example: "дом (n.)" gives "дом".
    static const QRegularExpression note(QStringLiteral("\\s*[（(][^)）]*[)）]"));
    return QString(word.danCi).remove(note).trimmed();
}

// A missing folder gives one error and an empty Course. Book files are read in name order, so the
// book order is the same on every run.
Course read(const QString &folder, QStringList *errors)
{
    Course c;
    const QDir dir(folder);
    if (!dir.exists()) {
        errors->append(QStringLiteral("%1: no such folder").arg(folder));
        return c;
    }
    const auto txtFiles = [&](const QString &sub) {
        QStringList names = QDir(dir.filePath(sub)).entryList({QStringLiteral("*.txt")}, QDir::Files,
                                                             QDir::Name);
        for (QString &n : names)
            n = sub + u'/' + n;
        return names;
    };
    QSet<QString> books, files;
    // @file names are compared in lower case, so two names that differ only in case count as the
    // same file.
    const auto claim = [&](const QString &book, const QString &file, const QString &where) {
        if (books.contains(book))
            errors->append(QStringLiteral("%1: book %2 appears twice").arg(where, book));
        if (files.contains(file.toLower()))
            errors->append(QStringLiteral("%1: @file %2 is used twice").arg(where, file));
        books.insert(book);
        files.insert(file.toLower());
    };
    // The menus find a unit's lessons by the unit's name among all books of a kind, so a
    // name used twice would merge two units.
    QSet<QString> wordUnits, sentenceUnits;
    // Unit names are checked per kind: a word unit and a sentence unit may share a name.
    const auto claimUnits = [&](const auto &book, QSet<QString> &units, const QString &where) {
        for (const Unit &u : book.units) {
            if (units.contains(u.name))
                errors->append(QStringLiteral("%1: unit %2 appears twice").arg(where, u.name));
            units.insert(u.name);
        }
    };
    for (const QString &f : txtFiles(QStringLiteral("words"))) {
        c.wordBooks.append(readWordBook(folder, f, errors));
        claim(c.wordBooks.last().name, c.wordBooks.last().file, f);
        claimUnits(c.wordBooks.last(), wordUnits, f);
    }
    for (const QString &f : txtFiles(QStringLiteral("sentences"))) {
        c.sentenceBooks.append(readSentenceBook(folder, f, errors));
        claim(c.sentenceBooks.last().name, c.sentenceBooks.last().file, f);
        claimUnits(c.sentenceBooks.last(), sentenceUnits, f);
    }
    c.letters = readLetters(folder, errors);
    c.symbols = readSymbols(folder, errors);
    c.introduction = readTree(folder, QStringLiteral("introduction"), errors);
    c.grammar = readTree(folder, QStringLiteral("grammar"), errors);

    // test-sentences.txt is required: Source reports it when it is missing. The last ru or zh line
    // wins, and a kind with no line stays empty.
    Source tests(folder, QStringLiteral("test-sentences.txt"), errors);
    QString line;
    while (tests.next(&line)) {
        const QStringList f = fields(line);
        if (f.size() == 2 && f[0] == QLatin1String("ru"))
            c.testRussian = f[1];
        else if (f.size() == 2 && f[0] == QLatin1String("zh"))
            c.testChinese = f[1];
        else
            tests.error(QStringLiteral("a test sentence line is: ru | text or zh | text"));
    }
    // pronunciation.txt is optional; its existence is checked first so that a missing file gives
    // no "cannot be read" error.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("pronunciation.txt")))) {
        Source pron(folder, QStringLiteral("pronunciation.txt"), errors);
        while (pron.next(&line)) {
            const QStringList f = fields(line);
            // The value must be wrapped in [[ ]]. The key is lower-cased to match the lookup in
            // applyPronunciations.
            if (f.size() != 2 || f[0].isEmpty() || !f[1].startsWith(QLatin1String("[[")) || !f[1].endsWith(QLatin1String("]]")))
                pron.error(QStringLiteral("a pronunciation line is: stress-marked word | [[phonemes]]"));
            else
                c.pronunciations.insert(f[0].toLower(), f[1]);
        }
    }
    // helpFolder is set only when help is a directory; otherwise it stays empty and no help is
    // copied.
    if (QFileInfo(dir.filePath(QStringLiteral("help"))).isDir())
        c.helpFolder = dir.absoluteFilePath(QStringLiteral("help"));
    return c;
}

} // namespace Content
