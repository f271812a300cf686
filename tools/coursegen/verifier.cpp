/*
 * Reads a program folder's data the way the program reads it and records each problem as a text in
 * a VerifyReport, together with counts of what it saw. verifyProgramFolder() checks that the
 * folder exists and runs one Verifier. The Verifier connects the standard databases through a
 * DataStore and stops at once if any of them fails. Otherwise it checks the word and sentence
 * courses, the voice tables, two grammar document tables, the picture tables and the program's own
 * sound files, then disconnects. Sounds are only decoded when a SoundCheck is given, and each
 * sound that passes adds one to the report's sound count.
 */
#include "verifier.h"

#include "coursecatalog.h"
#include "datastore.h"
#include "descrypt.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "runtimekeys.h"

#include <QFile>
#include <QFileInfo>

namespace {

class Verifier
{
public:
    // The report is held by reference, so every check appends straight to the caller's
    // VerifyReport.
    Verifier(const QString &programFolder, SoundCheck soundCheck, VerifyReport &report)
        : m_soundCheck(soundCheck), m_r(report), m_store(programFolder)
    {
    }

    void run()
    {
        m_store.configureStandard();
        for (const QString &name : {DbName::kMenuData, DbName::kUserData, DbName::kRussianVoice,
                                    DbName::kGrammar, DbName::kResourceData, DbName::kVoicesName}) {
            if (!m_store.database(name).connect())
                fault(m_store.database(name).lastError());
        }
        // Every later check reads from these databases, so any failed connection ends the run
        // here.
        if (!m_r.faults.isEmpty())
            return;
        course(true);
        course(false);
        voice();
        documents(QStringLiteral("Introduction_TV"), QStringLiteral("Introduction_Data"));
        documents(QStringLiteral("ZvSpanish_TV"), QStringLiteral("QuendaCJ_Data"));
        pictures();
        programSounds();
        m_store.disconnectAll();
    }

private:
    void fault(const QString &text) { m_r.faults.append(text); }

    // Reads a whole table, or only the rows whose field equals value. A failure is recorded as a
    // fault and the empty optional is still returned, so the caller skips that part.
    std::optional<ResultSet> read(const QString &db, const QString &table, const QString &field = {},
                                  const QString &value = {})
    {
        auto rows = m_store.database(db).readTable(table, field, value);
        if (!rows)
            fault(m_store.database(db).lastError());
        return rows;
    }

    // An empty blob is a fault only when required. With no SoundCheck, nothing is checked or
    // counted.
    void sound(const QVariant &blob, const QString &where, bool required)
    {
        if (!m_soundCheck)
            return;
        const QByteArray bytes = blob.toByteArray();
        if (bytes.isEmpty()) {
            if (required)
                fault(QStringLiteral("%1: no sound").arg(where));
            return;
        }
        const QString error = m_soundCheck(bytes);
        if (!error.isEmpty())
            fault(QStringLiteral("%1: %2").arg(where, error));
        else
            ++m_r.sounds;
    }

    // word selects the word course (word text key) or the sentence course. The user's own book may
    // have units without lessons, lessons without rows and rows without sound. Its absence from
    // the catalogue is still a fault.
    void course(bool word)
    {
        const QString userBook = word ? LessonDefaults::kUserWordBook : LessonDefaults::kUserSentenceBook;
        const QByteArray key = word ? RuntimeKeys::wordTextKey() : RuntimeKeys::sentenceTextKey();
        // The tree and the lessons are read by the program's own readers, so that what is
        // checked here is what the menus and the study screens will see.
        const CourseTree tree = readCourseTree(word ? CourseKind::Word : CourseKind::Sentence,
                                               m_store.database(DbName::kMenuData).fileName(),
                                               m_store.database(DbName::kUserData).fileName(),
                                               RuntimeKeys::databasePassword());
        if (!tree.error.isEmpty())
            fault(tree.error);
        bool sawUserBook = false;
        for (const CourseBook &book : tree.books) {
            const bool user = book.name == userBook;
            sawUserBook = sawUserBook || user;
            ++m_r.books;
            // Each book's database is opened before its lessons are queried. A book that fails to
            // open is skipped whole, and its units and lessons are not counted.
            const QString message = OpenCourseDatabase(m_store, word ? QStringLiteral("Word")
                                                                     : QStringLiteral("Sentence"),
                                                       book.name);
            if (!message.isEmpty()) {
                fault(message);
                continue;
            }
            SqlDatabase &rowsDb = m_store.database(word ? DbName::kWordData : DbName::kSentenceData);
            for (const CourseUnit &unit : book.units) {
                ++m_r.units;
                if (unit.lessons.isEmpty() && !user)
                    fault(QStringLiteral("%1/%2: a unit without lessons").arg(book.name, unit.name));
                for (const QString &lesson : unit.lessons) {
                    ++m_r.lessons;
                    const auto rows = queryLesson(rowsDb, lesson, !word);
                    if (!rows) {
                        fault(rowsDb.lastError());
                        continue;
                    }
                    if (rows->RecordCount() == 0 && !user)
                        fault(QStringLiteral("%1/%2: the menu lists a lesson without rows").arg(book.name, lesson));
                    rowsOf(*rows, word, key, book.name + u'/' + lesson, !user);
                }
            }
        }
        if (!sawUserBook)
            fault(QStringLiteral("the catalogue has no book %1").arg(userBook));
    }

    // Each row's Russian and Chinese columns are deciphered with the course key, and either one
    // coming out empty is a fault. Both sound columns are checked and labelled with the deciphered
    // Russian text. Row numbers in faults start from 1.
    void rowsOf(const ResultSet &rows, bool word, const QByteArray &key, const QString &where,
                bool soundRequired)
    {
        for (int i = 0; i < rows.RecordCount(); ++i) {
            const QString ru = rows.value(i, word ? u"DanCi" : u"JuZi").toString();
            const QString zh = rows.value(i, word ? u"CiYi" : u"JuYi").toString();
            const QString plainRu = DESCrypt::DecryptRussianText(ru.toLatin1(), key);
            const QString plainZh = DESCrypt::DecryptChineseText(zh.toLatin1(), key);
            if (plainRu.isEmpty() || plainZh.isEmpty())
                fault(QStringLiteral("%1: row %2 does not decipher").arg(where).arg(i + 1));
            sound(rows.value(i, u"Sound_Zv"), where + QStringLiteral(" Sound_Zv ") + plainRu, soundRequired);
            sound(rows.value(i, u"Sound_Chi"), where + QStringLiteral(" Sound_Chi ") + plainRu, soundRequired);
            // Counts every row, whether it deciphered or not.
            ++(word ? m_r.words : m_r.sentences);
        }
    }

    // Every letter, symbol and sample must have a sound. Samples are read per symbol, matching
    // their Letter column to the symbol text. A failed sample read skips only that symbol's
    // samples.
    void voice()
    {
        if (const auto letters = read(DbName::kRussianVoice, QStringLiteral("RussianLetter"))) {
            m_r.letters = letters->RecordCount();
            for (int i = 0; i < letters->RecordCount(); ++i)
                sound(letters->value(i, u"Sound"), QStringLiteral("letter ") + letters->value(i, u"Letter").toString(), true);
        }
        if (const auto symbols = read(DbName::kRussianVoice, QStringLiteral("PhoneticSymbol"))) {
            m_r.symbols = symbols->RecordCount();
            for (int i = 0; i < symbols->RecordCount(); ++i) {
                const QString symbol = symbols->value(i, u"Symbol").toString();
                if (symbols->value(i, u"Explain").toByteArray().isEmpty())
                    fault(QStringLiteral("symbol %1: no explanation").arg(symbol));
                sound(symbols->value(i, u"Sound_M"), QStringLiteral("symbol ") + symbol, true);
                const auto samples = read(DbName::kRussianVoice, QStringLiteral("WordSample"),
                                          QStringLiteral("Letter"), symbol);
                if (!samples)
                    continue;
                m_r.samples += samples->RecordCount();
                for (int s = 0; s < samples->RecordCount(); ++s)
                    sound(samples->value(s, u"Sound"),
                          QStringLiteral("sample ") + samples->value(s, u"Word").toString(), true);
            }
        }
    }

    // A document passes when a parameterised query on its title finds exactly one row and its Data
    // is not empty, so two documents sharing a title both fail. The tree table is only read, so
    // that a failure to read it is recorded and stops this check.
    void documents(const QString &treeTable, const QString &dataTable)
    {
        const auto tree = read(DbName::kGrammar, treeTable);
        const auto docs = read(DbName::kGrammar, dataTable);
        if (!tree || !docs)
            return;
        m_r.documents += docs->RecordCount();
        for (int i = 0; i < docs->RecordCount(); ++i) {
            const QString title = docs->value(i, u"Title").toString();
            // The reader finds a document by its node text, bound as a parameter.
            const auto found = m_store.database(DbName::kGrammar)
                                       .select(QStringLiteral("Select * From %1 Where Title=:title").arg(dataTable),
                                               {{QStringLiteral("title"), title}});
            if (!found || found->RecordCount() != 1 || docs->value(i, u"Data").toString().isEmpty())
                fault(QStringLiteral("%1: document %2 cannot be found by its title").arg(dataTable, title));
        }
    }

    // Only counts the icon and picture rows; their contents are not checked.
    void pictures()
    {
        if (const auto icons = read(DbName::kResourceData, QStringLiteral("ICO")))
            m_r.icons = icons->RecordCount();
        if (const auto pics = read(DbName::kResourceData, QStringLiteral("PIC")))
            m_r.pictures = pics->RecordCount();
    }

    void programSounds()
    {
        if (!m_soundCheck)
            return;
        // Sixteen files: two course sounds, five numbered files under MuteData and the seven
        // effect sounds. A file that does not open is reported missing. One that opens is checked
        // as required, so an empty file is also a fault.
        QStringList files{QStringLiteral("data/Rus.mp3"), QStringLiteral("data/Chi.mp3")};
        for (int s = 1; s <= 5; ++s)
            files << QStringLiteral("MuteData/%1.MP3").arg(s);
        for (const char *name : {"ok.wav", "no.wav", "click.wav", "fail.wav", "WRONG.wav", "pass.wav", "Win.wav"})
            files << QLatin1String(name);
        for (const QString &f : files) {
            QFile file(m_store.file(f));
            if (!file.open(QIODevice::ReadOnly)) {
                fault(QStringLiteral("%1: missing").arg(f));
                continue;
            }
            sound(file.readAll(), f, true);
        }
    }

    SoundCheck m_soundCheck;
    VerifyReport &m_r;
    DataStore m_store;
};

} // namespace

QString VerifyReport::summary() const
{
    return QStringLiteral("books %1, units %2, lessons %3, words %4, sentences %5, letters %6, "
                          "symbols %7, samples %8, documents %9, icons %10, pictures %11, sounds %12")
            .arg(books).arg(units).arg(lessons).arg(words).arg(sentences).arg(letters).arg(symbols)
            .arg(samples).arg(documents).arg(icons).arg(pictures).arg(sounds);
}

// A missing folder gives a report with that one fault and every count at zero. Otherwise the
// Verifier gets the absolute path, is built and run in one expression, and the report it filled is
// returned.
VerifyReport verifyProgramFolder(const QString &programFolder, SoundCheck soundCheck)
{
    VerifyReport report;
    if (!QFileInfo(programFolder).isDir()) {
        report.faults.append(QStringLiteral("%1: no such folder").arg(programFolder));
        return report;
    }
    Verifier(QFileInfo(programFolder).absoluteFilePath(), soundCheck, report).run();
    return report;
}
