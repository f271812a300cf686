/*
 * Keeps one SqlDatabase per name in a map, made on first request, and resolves file names against
 * one program folder. configureStandard points the six fixed databases at their files with the
 * run-time password. A course book is found through the catalogue in Menu_Data: its row gives a
 * file name, which must stay inside the data folder and exist before Word_Data or Sentence_Data is
 * pointed at it. OpenCourseDatabase puts the previous file back when the new one does not connect,
 * and isCourseDatabaseOpen repeats the same lookup without changing anything.
 */
#include "datastore.h"

#include "lessondefaults.h"
#include "programpaths.h"
#include "runtimekeys.h"

#include <QFileInfo>

#include <optional>

// An empty folder falls back to the program's own folder; a given one is moved in, since it was
// taken by value.
DataStore::DataStore(QString programFolder)
    : m_folder(programFolder.isEmpty() ? ProgramPaths::programFolder() : std::move(programFolder))
{
}

QString DataStore::file(const QString &relative) const
{
    return ProgramPaths::file(m_folder, relative);
}

SqlDatabase &DataStore::database(const QString &name)
{
    // operator[] inserts an empty pointer for a new name, so the first call makes the database and
    // later calls return the same object; map nodes do not move on insert and nothing here erases
    // them, so returned references stay valid.
    auto &slot = m_databases[name];
    if (!slot)
        slot = std::make_unique<SqlDatabase>(name);
    return *slot;
}

void DataStore::configureFile(const QString &name, const QString &relativeFile)
{
    database(name).configure(file(relativeFile), RuntimeKeys::databasePassword());
}

void DataStore::configureStandard()
{
    // The password is fetched once for all six files, where configureFile fetches it on each call.
    const QByteArray password = RuntimeKeys::databasePassword();
    for (const auto &[name, relative] :
        { std::pair { DbName::kMenuData, "data\\m_Data.dat" },
            { DbName::kUserData, "data\\u_Data.dat" },
            { DbName::kRussianVoice, "data\\VoiceDB.dat" }, { DbName::kGrammar, "data\\GData.dat" },
            { DbName::kResourceData, "data\\Resource.dat" },
            { DbName::kVoicesName, "data\\VoiceName.Dat" } })
        database(name).configure(file(QString::fromLatin1(relative)), password);
}

void DataStore::disconnectAll()
{
    // Only databases already made through database() have an entry, so names never asked for are
    // not touched.
    for (auto &[name, db] : m_databases)
        db->disconnect();
}

QString missingCourseMessage(const QString &book)
{
    return book + QStringLiteral(" 数据库文件不存在，请重新安装『") + LessonDefaults::kProductTitle
        + QStringLiteral("』软件");
}

QString courseDataFile(DataStore &store, const QString &dbFileName)
{
    // Trimming keeps spaces around the table cell out of the name: " B1.dat " becomes
    // "data\B1.dat", while "..\B1.dat" is refused for its backslash.
    const QString name = dbFileName.trimmed();
    // The file name comes from data; it may only name a file inside the data folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')
        || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return store.file(QStringLiteral("data\\") + name);
}

namespace {

/// The file of a book's course database, or nullopt with the message to show.
std::optional<QString> courseDatabaseFile(
    DataStore &store, bool word, const QString &book, QString *message)
{
    SqlDatabase &menu = store.database(DbName::kMenuData);
    const auto rows
        = menu.select(word ? QStringLiteral("select *\nFrom TB_cBook\nWhere Book=:dept1")
                           : QStringLiteral("select *\nFrom TB_jBook\nWhere Book=:dept1"),
            { { QStringLiteral("dept1"), book } });
    // A failed query reports the catalogue's own error rather than the missing-course message.
    if (!rows) {
        *message = menu.lastError();
        return std::nullopt;
    }
    // A missing book, an empty file name and a missing file are one fault for the learner:
    // one message, and the previous book stays in use.
    if (rows->RecordCount() == 0) {
        *message = missingCourseMessage(book);
        return std::nullopt;
    }
    // When a book has several rows, only the first row's file name is used.
    const QString path = courseDataFile(store, rows->value(0, u"DBFileName").toString());
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *message = missingCourseMessage(book);
        return std::nullopt;
    }
    return path;
}

} // namespace

bool isCourseDatabaseOpen(DataStore &store, const QString &kind, const QString &book)
{
    // The kind is compared case-sensitively, so "word" matches neither kind and gives false.
    const bool word = kind == QLatin1String("Word");
    if (!word && kind != QLatin1String("Sentence"))
        return false;
    QString message;
    const auto path = courseDatabaseFile(store, word, book, &message);
    SqlDatabase &target = store.database(word ? DbName::kWordData : DbName::kSentenceData);
    return path && target.isConnected() && target.fileName() == *path;
}

QString OpenCourseDatabase(DataStore &store, const QString &kind, const QString &book)
{
    const bool word = kind == QLatin1String("Word");
    if (!word && kind != QLatin1String("Sentence"))
        return {};
    QString message;
    const auto found = courseDatabaseFile(store, word, book, &message);
    if (!found)
        return message;
    const QString &path = *found;

    SqlDatabase &target = store.database(word ? DbName::kWordData : DbName::kSentenceData);
    // Every lesson choice comes here; the book's connection is kept rather than paying the
    // key derivation again.
    if (target.isConnected() && target.fileName() == path)
        return {};
    // The file and connection state are captured before configure: if book A is open and book B's
    // file fails to connect, the database is pointed back at A, reconnected, and B's error is
    // returned.
    const QString previous = target.fileName();
    const bool wasConnected = target.isConnected();
    const QByteArray password = RuntimeKeys::databasePassword();
    target.configure(path, password);
    if (target.connect())
        return {};
    const QString error = target.lastError();
    // The result of reconnecting is ignored; the caller gets the error of the new file.
    target.configure(previous, password);
    if (wasConnected)
        target.connect();
    return error;
}
