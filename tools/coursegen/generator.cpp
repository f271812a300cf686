/*
 * Writes a parsed course into a program folder: a menu database, one database per word and
 * sentence book, the user database (only when it is missing), the letter and symbol sound
 * database, the grammar documents, the game pictures and the voice names, then silence and effect
 * sounds, the test-sentence clips and the help pages. Every database goes through NewDatabase,
 * which hashes all of its statements and leaves alone a file whose stamp shows the same digest.
 * Speech comes from the SoundMaker: makeSoundsAhead may first make every needed text in parallel,
 * and sound() then looks each text up in m_madeAhead before calling the maker. write() returns
 * true only when it adds no errors.
 */
#include "generator.h"
#include "outputstamps.h"

#include "descrypt.h"
#include "lessondefaults.h"
#include "programpaths.h"
#include "runtimekeys.h"
#include "schema.h"
#include "sounds.h"
#include "sqldatabase.h"
#include "stressmarks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Each letter and symbol sound in write() is compared against this length through
// Sounds::voicedMs.
constexpr int kShortestModelSoundMs = 100; // a stressed vowel said alone lasts 110–160 ms

/// A database file under construction. The statements are gathered first, with a digest of
/// everything they write; finish() then writes the file under a temporary name and renames
/// it into place, unless the file there already holds what the same digest wrote.
class NewDatabase
{
public:
    NewDatabase(const QString &finalPath, const QString &schema, const OutputStamps &stamps,
                QStringList *errors)
        : m_final(finalPath)
        , m_schema(schema)
        , m_stamps(stamps)
        , m_errors(errors)
        , m_digest(QCryptographicHash::Sha256)
    {
        // A file written with another password would have to be written again.
        addToDigest(QCryptographicHash::hash(RuntimeKeys::databasePassword(), QCryptographicHash::Sha256));
        // Because the schema text is hashed, a schema change also changes the digest even when the
        // statements are the same.
        addToDigest(schema.toUtf8());
    }

    // Each parameter adds its name, its type id (-1 for null) and its value. The type id keeps a
    // null apart from an empty string or an empty blob. QVariantMap iterates in key order, so the
    // digest does not depend on the order in which the parameters were listed.
    void insert(const QString &sql, const QVariantMap &params)
    {
        addToDigest(sql.toUtf8());
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            addToDigest(it.key().toUtf8());
            const QVariant &v = it.value();
            addToDigest(QByteArray::number(v.isNull() ? -1 : v.typeId()));
            // Blobs are hashed as their bytes; all other values are hashed through their string
            // form.
            addToDigest(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
        }
        m_statements.append({sql, params});
    }

    /// False with the reason in the errors when the file could not be written.
    bool finish()
    {
        const QByteArray digest = m_digest.result();
        // When the stamps show the final file already holds what this digest wrote, nothing is
        // opened or written.
        if (m_stamps.unchanged(m_final, digest))
            return true;
        // The database is built under a ".part" name and renamed into place only after the commit,
        // so a failed run leaves the previous file. A stale .part from an earlier run is removed
        // first.
        const QString temp = m_final + QStringLiteral(".part");
        QFile::remove(temp);
        SqlDatabase db;
        db.configure(temp, RuntimeKeys::databasePassword());
        // Each step runs only when the previous one succeeded. The first failed statement ends the
        // loop, and its message comes from lastError().
        bool ok = db.connect(true) && db.exec(m_schema) && db.transaction();
        for (qsizetype i = 0; ok && i < m_statements.size(); ++i)
            ok = db.exec(m_statements[i].first, m_statements[i].second);
        ok = ok && db.commit();
        if (!ok)
            m_errors->append(db.lastError());
        // The connection is closed before the temporary file is moved over the final one.
        db.disconnect();
        QString reason;
        if (ok && !ProgramPaths::replaceFile(temp, m_final, &reason)) {
            m_errors->append(QStringLiteral("%1: cannot be written: %2").arg(m_final, reason));
            ok = false;
        }
        if (!ok) {
            QFile::remove(temp);
            return false;
        }
        // The stamp is recorded only after success, so a failed write leaves no stamp and the next
        // run writes the file again.
        m_stamps.record(m_final, digest);
        return true;
    }

private:
    void addToDigest(const QByteArray &bytes)
    {
        // Lengths first, so that no two different lists of parts hash the same bytes.
        m_digest.addData(QByteArray::number(bytes.size()) + ':');
        m_digest.addData(bytes);
    }

    QString m_final;
    QString m_schema;
    const OutputStamps &m_stamps;
    QStringList *m_errors;
    QCryptographicHash m_digest;
    QList<QPair<QString, QVariantMap>> m_statements;
};

/// Enciphers a field and checks that it deciphers to the same text, so that a character
/// the code page cannot hold is caught here and not shown to a learner as "?".
QString encipher(const QString &text, bool russian, const QByteArray &key, const QString &where,
    QStringList *errors)
{
    // The text is normalized to composed form first, and the round trip is compared with that
    // form. A decomposed input therefore passes when its composed form survives. The hex is
    // returned even when the check fails; the error is already listed.
    const QString nfc = text.normalized(QString::NormalizationForm_C);
    const QByteArray hex
        = russian ? DESCrypt::EncryptRussianText(nfc, key) : DESCrypt::EncryptChineseText(nfc, key);
    const QString back
        = russian ? DESCrypt::DecryptRussianText(hex, key) : DESCrypt::DecryptChineseText(hex, key);
    if (back != nfc)
        errors->append(
            QStringLiteral("%1: \"%2\" does not survive code page %3 (reads back as "
                           "\"%4\")")
                .arg(where, text, russian ? QStringLiteral("866") : QStringLiteral("936"), back));
    return QString::fromLatin1(hex);
}

QVariant blobOrNull(const QByteArray &bytes)
{
    // An empty sound is stored as SQL NULL rather than as an empty blob.
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

/// True when the file exists and holds exactly these bytes.
bool holds(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Sizes are compared first, so a file of another length is rejected without being read.
    return f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes, QStringList *errors)
{
    if (bytes.isEmpty()) {
        // The sound or picture behind it was not made; that error is listed already.
        errors->append(QStringLiteral("%1: nothing to write").arg(path));
        return false;
    }
    // A file that holds these bytes already is left alone: no new copy to wait for.
    if (holds(path, bytes))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the old file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        errors->append(QStringLiteral("%1: cannot be written: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

// Copies each file under from to the same relative path under to, skipping files that already hold
// the same bytes. It stops at the first failed copy. Files under to that have no source file are
// left in place.
bool copyFolder(const QString &from, const QString &to, QStringList *errors)
{
    QDir().mkpath(to);
    QDirIterator it(QDir(from).absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(QDir(from).absolutePath()).relativeFilePath(src);
        const QString dst = QDir(to).filePath(rel);
        // Contents are read and compared only when the sizes already match.
        if (QFileInfo(dst).size() == QFileInfo(src).size()) {
            QFile in(src);
            if (in.open(QIODevice::ReadOnly) && holds(dst, in.readAll()))
                continue;
        }
        QDir().mkpath(QFileInfo(dst).absolutePath());
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(dst);
        if (!QFile::copy(src, dst)) {
            errors->append(QStringLiteral("%1: cannot be copied").arg(dst));
            return false;
        }
    }
    return true;
}

// %1 takes the table name; the values are bound as parameters.
const QString kInsertBook = QStringLiteral("INSERT INTO %1 (Book, DBFileName) VALUES (:b, :f)");
const QString kInsertUnit = QStringLiteral("INSERT INTO %1 (Book, Unit) VALUES (:b, :u)");
const QString kInsertLesson
    = QStringLiteral("INSERT INTO %1 (Book, Unit, Lesson) VALUES (:b, :u, :l)");

// prefix forms the table names, for example "c" gives TB_cBook, TB_cUnit and TB_cLesson. It
// inserts one row per book, unit and lesson in course order.
template <typename Book>
void catalogue(
    NewDatabase &menu, const QList<Book> &books, const QString &prefix, const QString &userBook)
{
    const QString bookTable = QStringLiteral("TB_%1Book").arg(prefix);
    const QString unitTable = QStringLiteral("TB_%1Unit").arg(prefix);
    const QString lessonTable = QStringLiteral("TB_%1Lesson").arg(prefix);
    for (const Book &book : books) {
        menu.insert(kInsertBook.arg(bookTable), { { "b", book.name }, { "f", book.file } });
        for (const Content::Unit &unit : book.units) {
            menu.insert(kInsertUnit.arg(unitTable), { { "b", book.name }, { "u", unit.name } });
            for (const QString &lesson : unit.lessons)
                menu.insert(kInsertLesson.arg(lessonTable),
                    { { "b", book.name }, { "u", unit.name }, { "l", lesson } });
        }
    }
    // The learner's own book: its units and lessons live in the user database.
    menu.insert(
        kInsertBook.arg(bookTable), { { "b", userBook }, { "f", LessonDefaults::kUserDataFile } });
}

// Each node gets a row in the tree table. Only nodes with a document get a data row, which is
// joined to its node by title; readTree reports titles that appear twice in one tree.
void writeTree(NewDatabase &db, const QList<Content::TreeNode> &nodes, const QString &treeTable,
    const QString &dataTable)
{
    for (const Content::TreeNode &n : nodes) {
        db.insert(
            QStringLiteral("INSERT INTO %1 (Key, Parent, List) VALUES (:k, :p, :l)").arg(treeTable),
            { { "k", n.key }, { "p", n.parent }, { "l", n.title } });
        if (!n.html.isEmpty())
            db.insert(QStringLiteral("INSERT INTO %1 (Title, Data) VALUES (:t, :d)").arg(dataTable),
                { { "t", n.title }, { "d", n.html } });
    }
}

} // namespace

Generator::Generator(SoundMaker soundMaker)
    : m_soundMaker(std::move(soundMaker))
{
}

namespace {

/// What the voice is given for a text of the course.
QString spokenText(const QString &text, int language, const QHash<QString, QString> &pronunciations)
{
    // Pronunciations are applied only to language 0, the Russian texts; language 1 is passed to
    // the voice unchanged.
    return language == 0 ? Content::applyPronunciations(text, pronunciations) : text;
}

QString sentenceSpeech(const Content::Sentence &s)
{
    // The speech field when given, else the stored sentence itself.
    return s.speech.isEmpty() ? s.juZi : s.speech;
}

QString sampleSpeech(const Content::Sample &w)
{
    return w.speech.isEmpty() ? w.word : w.speech;
}

} // namespace

// No maker or a blank text gives an empty result, which blobOrNull stores as NULL. The lookup key
// is the text after pronunciations, the same key makeSoundsAhead uses. A miss calls the maker on
// this thread.
QByteArray Generator::sound(const QString &text, int language) const
{
    if (!m_soundMaker || text.trimmed().isEmpty())
        return {};
    const QString spoken = spokenText(text, language, m_pronunciations);
    const auto ahead = m_madeAhead.constFind({spoken, language});
    if (ahead != m_madeAhead.cend())
        return *ahead;
    return m_soundMaker(spoken, language);
}

// Does nothing unless more than one sound thread is set; sound() then makes each clip when it is
// asked for. Otherwise the pool may call m_soundMaker from several threads at once, so the maker
// must allow that.
void Generator::makeSoundsAhead(const Content::Course &course)
{
    m_madeAhead.clear();
    if (!m_soundMaker || m_soundThreads <= 1)
        return;
    // The same texts write() asks sound() for; one it misses is made when it is written.
    QList<QPair<QString, int>> wanted;
    const auto want = [&](const QString &text, int language) {
        if (!text.trimmed().isEmpty())
            wanted.append({spokenText(text, language, m_pronunciations), language});
    };
    for (const Content::WordBook &book : course.wordBooks) {
        for (const Content::Word &w : book.words) {
            want(Content::speechText(w), 0);
            want(w.ciYi, 1);
        }
    }
    for (const Content::SentenceBook &book : course.sentenceBooks) {
        for (const Content::Sentence &s : book.sentences) {
            want(sentenceSpeech(s), 0);
            want(s.juYi, 1);
        }
    }
    for (const Content::Letter &l : course.letters)
        want(l.speech, 0);
    for (const Content::Symbol &s : course.symbols) {
        want(s.speech, 0);
        for (const Content::Sample &w : s.samples)
            want(sampleSpeech(w), 0);
    }
    want(course.testRussian, 0);
    want(course.testChinese, 1);
    // std::unique removes only adjacent duplicates, so the list is sorted first. A text used by
    // many entries is then made once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    // The voice speaks one text at a time; the encoding of one overlaps the speech of the
    // next, which is where the second core pays.
    QThreadPool pool;
    pool.setMaxThreadCount(m_soundThreads);
    // blockingMapped keeps the input order, so made[i] belongs to wanted[i].
    const QList<QByteArray> made = QtConcurrent::blockingMapped<QList<QByteArray>>(
        &pool, wanted, [this](const QPair<QString, int> &w) { return m_soundMaker(w.first, w.second); });
    for (qsizetype i = 0; i < wanted.size(); ++i)
        m_madeAhead.insert(wanted[i], made[i]);
}

bool Generator::write(
    const Content::Course &course, const QString &programFolder, QStringList *errors)
{
    // Set before makeSoundsAhead and before any sound() call, since both read it.
    m_pronunciations = course.pronunciations;
    const QDir root(programFolder);
    const QString data = root.filePath(QStringLiteral("data"));
    // Both data and Temp are created; if either fails, nothing is written.
    if (!QDir().mkpath(data) || !QDir().mkpath(root.filePath(QStringLiteral("Temp")))) {
        errors->append(QStringLiteral("%1: cannot create the program folder").arg(programFolder));
        return false;
    }
    const auto dataFile = [&](const QString &name) { return QDir(data).filePath(name); };
    // Only errors added from here on count, so errors already in the list from reading do not make
    // write() return false.
    const int errorsBefore = static_cast<int>(errors->size());
    const OutputStamps stamps(m_stampFolder);
    makeSoundsAhead(course);

    // Catalogue.
    {
        NewDatabase menu(dataFile(QStringLiteral("m_Data.dat")), Schema::menuData(), stamps, errors);
        catalogue(menu, course.wordBooks, QStringLiteral("c"), LessonDefaults::kUserWordBook);
        catalogue(
            menu, course.sentenceBooks, QStringLiteral("j"), LessonDefaults::kUserSentenceBook);
        // The stress the speech texts mark, so that the screens can show each word with it.
        StressMarks stress;
        for (const Content::WordBook &book : course.wordBooks)
            for (const Content::Word &w : book.words)
                stress.learn(Content::speechText(w));
        for (const Content::SentenceBook &book : course.sentenceBooks)
            for (const Content::Sentence &s : book.sentences)
                stress.learn(s.speech);
        // In the order of the words, not of the hash table, which changes from run to run.
        QStringList words = stress.entries().keys();
        // A different order would change the digest and force the menu database to be rewritten on
        // every run.
        words.sort();
        for (const QString &word : std::as_const(words))
            menu.insert(QStringLiteral("INSERT INTO TB_Stress (Word, Stressed) VALUES (:w, :s)"),
                { { "w", word }, { "s", stress.entries().value(word) } });
        // The result is not checked here; a failure is already in errors, which decides the return
        // value.
        menu.finish();
    }

    // Word books.
    const QByteArray wordKey = RuntimeKeys::wordTextKey();
    for (const Content::WordBook &book : course.wordBooks) {
        NewDatabase db(dataFile(book.file), Schema::wordBook(), stamps, errors);
        for (const Content::Word &w : book.words) {
            // "book/lesson" names the place in encipher's messages.
            const QString where = book.name + u'/' + w.lesson;
            db.insert(QStringLiteral("INSERT INTO TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Zv, "
                                     "Sound_Chi, Lesson, Unit, Book) VALUES (:d, :y, :x, :c, :sz, "
                                     ":sc, :l, :u, :b)"),
                { { "d", encipher(w.danCi, true, wordKey, where, errors) }, { "y", w.yinBiao },
                    { "x", w.ciXing }, { "c", encipher(w.ciYi, false, wordKey, where, errors) },
                    { "sz", blobOrNull(sound(Content::speechText(w), 0)) },
                    { "sc", blobOrNull(sound(w.ciYi, 1)) }, { "l", w.lesson }, { "u", w.unit },
                    { "b", book.name } });
        }
        db.finish();
        // The count is logged whether or not the file was rewritten.
        m_log.append(QStringLiteral("%1: %2 words").arg(book.file).arg(book.words.size()));
    }

    // Sentence books.
    const QByteArray sentenceKey = RuntimeKeys::sentenceTextKey();
    for (const Content::SentenceBook &book : course.sentenceBooks) {
        NewDatabase db(dataFile(book.file), Schema::sentenceBook(), stamps, errors);
        for (const Content::Sentence &s : book.sentences) {
            const QString where = book.name + u'/' + s.lesson;
            const QString speech = sentenceSpeech(s);
            db.insert(QStringLiteral("INSERT INTO TB_Sentence (JuZi, JuYi, Sound_Zv, Sound_Chi, "
                                     "Lesson, Unit, Book, SoundCode) VALUES (:z, :y, :sz, :sc, :l, "
                                     ":u, :b, '')"),
                { { "z", encipher(s.juZi, true, sentenceKey, where, errors) },
                    { "y", encipher(s.juYi, false, sentenceKey, where, errors) },
                    { "sz", blobOrNull(sound(speech, 0)) }, { "sc", blobOrNull(sound(s.juYi, 1)) },
                    { "l", s.lesson }, { "u", s.unit }, { "b", book.name } });
        }
        db.finish();
        m_log.append(QStringLiteral("%1: %2 sentences").arg(book.file).arg(book.sentences.size()));
    }

    // The learner's own data is never replaced.
    const QString userFile = dataFile(LessonDefaults::kUserDataFile);
    // An existing user file is never opened or compared; only a missing one is created, with the
    // bare schema.
    if (QFileInfo::exists(userFile)) {
        m_log.append(
            QStringLiteral("%1: kept (the learner's data)").arg(LessonDefaults::kUserDataFile));
    } else {
        const OutputStamps none; // made only when missing, never compared
        NewDatabase user(userFile, Schema::userData(), none, errors);
        if (user.finish())
            m_log.append(QStringLiteral("%1: created empty").arg(LessonDefaults::kUserDataFile));
    }

    // Letters, phonetic symbols and their sample words.
    {
        NewDatabase voice(dataFile(QStringLiteral("VoiceDB.dat")), Schema::russianVoice(), stamps, errors);
        // A letter or symbol is a model the learner repeats: it must last at least as long
        // as a stressed syllable said on its own, or it is a blip nobody can imitate.
        QMultiMap<int, QString> lengths;
        // Makes the Russian sound and records its voiced length under the item's name. QMultiMap
        // keeps the lengths in ascending order for the log below. An empty sound is returned
        // without a check, since its failure is reported elsewhere. Example: 80 ms is below 100
        // ms, so it is an error.
        auto model = [&](const QString &kind, const QString &name, const QString &text) {
            const QByteArray mp3 = sound(text, 0);
            if (mp3.isEmpty())
                return mp3;
            const int ms = Sounds::voicedMs(mp3);
            lengths.insert(ms, name);
            if (ms < kShortestModelSoundMs)
                errors->append(QStringLiteral("%1 %2: the model sound \"%3\" lasts %4 ms, less "
                                              "than a stressed syllable (%5 ms)")
                        .arg(kind, name, text)
                        .arg(ms)
                        .arg(kShortestModelSoundMs));
            return mp3;
        };
        for (const Content::Letter &l : course.letters)
            voice.insert(
                QStringLiteral("INSERT INTO RussianLetter (Letter, Sound) VALUES (:l, :s)"),
                { { "l", l.letter },
                    { "s", blobOrNull(model(QStringLiteral("letter"), l.letter, l.speech)) } });
        for (const Content::Symbol &s : course.symbols) {
            voice.insert(QStringLiteral("INSERT INTO PhoneticSymbol (Symbol, Explain, Sound_M) "
                                        "VALUES (:y, :e, :s)"),
                { { "y", s.symbol }, { "e", s.html.toUtf8() },
                    { "s", blobOrNull(model(QStringLiteral("symbol"), s.symbol, s.speech)) } });
            for (const Content::Sample &w : s.samples)
                voice.insert(QStringLiteral("INSERT INTO WordSample (Letter, Word, Chinese, Sound) "
                                            "VALUES (:l, :w, :c, :s)"),
                    { { "l", s.symbol }, { "w", w.word }, { "c", w.chinese },
                        { "s", blobOrNull(sound(sampleSpeech(w), 0)) } });
        }
        voice.finish();
        if (!lengths.isEmpty()) {
            QStringList shortest;
            // Because the keys ascend, the first five entries are the five shortest sounds.
            for (auto it = lengths.cbegin(); it != lengths.cend() && shortest.size() < 5; ++it)
                shortest << QStringLiteral("%1 %2 ms").arg(it.value()).arg(it.key());
            m_log.append(QStringLiteral("VoiceDB.dat: %1 letter and symbol sounds, the shortest %2")
                    .arg(lengths.size())
                    .arg(shortest.join(QStringLiteral(", "))));
        }
    }

    // Introduction and grammar documents.
    {
        NewDatabase grammar(dataFile(QStringLiteral("GData.dat")), Schema::grammar(), stamps, errors);
        writeTree(grammar, course.introduction, QStringLiteral("Introduction_TV"),
            QStringLiteral("Introduction_Data"));
        writeTree(grammar, course.grammar, QStringLiteral("ZvSpanish_TV"),
            QStringLiteral("QuendaCJ_Data"));
        grammar.finish();
    }

    // Pictures of the word games.
    {
        NewDatabase resource(dataFile(QStringLiteral("Resource.dat")), Schema::resource(), stamps, errors);
        // One row per icon and per picture, in list order.
        for (const QByteArray &icon : m_icons)
            resource.insert(QStringLiteral("INSERT INTO ICO (ICO) VALUES (:p)"), { { "p", icon } });
        for (const QByteArray &picture : m_pictures)
            resource.insert(
                QStringLiteral("INSERT INTO PIC (PIC) VALUES (:p)"), { { "p", picture } });
        resource.finish();
    }

    // Speech voices.
    {
        NewDatabase voices(dataFile(QStringLiteral("VoiceName.Dat")), Schema::voiceName(), stamps, errors);
        voices.insert(
            QStringLiteral("INSERT INTO VoiceName (Name, Language) VALUES ('ru', 'Russian')"), {});
        voices.insert(QStringLiteral("INSERT INTO VoiceName (Name, Language) VALUES "
                                     "('cmn-latn-pinyin', 'Chinese')"),
            {});
        voices.finish();
    }

    // Silences, effect sounds and the test sentences of the settings dialog.
    if (m_soundMaker) {
        // Five files, MuteData/1.MP3 to 5.MP3, each made by Sounds::silence with its number.
        for (int s = 1; s <= 5; ++s)
            writeFile(root.filePath(QStringLiteral("MuteData/%1.MP3").arg(s)), Sounds::silence(s),
                errors);
        for (const auto &[name, wav] : Sounds::effects())
            writeFile(root.filePath(name), wav, errors);
        // writeFile reports empty bytes, so a blank or failed test sentence shows up here as an
        // error.
        writeFile(dataFile(QStringLiteral("Rus.mp3")), sound(course.testRussian, 0), errors);
        writeFile(dataFile(QStringLiteral("Chi.mp3")), sound(course.testChinese, 1), errors);
    }

    // The help pages are copied only when the content had a help folder.
    if (!course.helpFolder.isEmpty())
        copyFolder(course.helpFolder, root.filePath(QStringLiteral("help")), errors);

    // The sounds made ahead are dropped so that they are not held after the run.
    m_madeAhead.clear();
    return errors->size() == errorsBefore;
}
