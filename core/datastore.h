#pragma once

#include "sqldatabase.h"

#include <QString>

#include <map>
#include <memory>

/// The names under which the program knows its databases.
namespace DbName {
inline const QString kMenuData = QStringLiteral("Menu_Data");
inline const QString kUserData = QStringLiteral("User_Data");
inline const QString kRussianVoice = QStringLiteral("RussianVoice");
inline const QString kGrammar = QStringLiteral("Grammar");
inline const QString kResourceData = QStringLiteral("Resource_Data");
inline const QString kWordData = QStringLiteral("Word_Data");
inline const QString kSentenceData = QStringLiteral("Sentence_Data");
inline const QString kVoicesName = QStringLiteral("VoicesName");
} // namespace DbName

/// Every database of the run, by database name. Owned by the application context; the
/// databases it hands out live as long as the store. Called on the UI thread only.
class DataStore
{
public:
    /// A store whose files are found in programFolder (by default the program's own folder,
    /// ProgramPaths::programFolder()).
    explicit DataStore(QString programFolder = {});

    /// A file of this store's program folder, named as ProgramPaths::file names it.
    QString file(const QString &relative) const;

    /// The database of that name, made (unconfigured) on first use.
    SqlDatabase &database(const QString &name);

    /// Points a database at a file, relative to the program folder in the Windows form the
    /// data uses ("data\m_Data.dat"), with the run-time database password.
    void configureFile(const QString &name, const QString &relativeFile);

    /// Configures the fixed databases that the main window opens at creation, and the
    /// voice-name database.
    void configureStandard();

    void disconnectAll();

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<SqlDatabase>> m_databases;
};

/// Points Word_Data (kind "Word") or Sentence_Data (kind "Sentence") at the file of a course
/// book found through the catalogue, and opens it. Returns an empty string on success, and
/// otherwise the one message to show; the database then stays on its previous file. Any
/// other kind does nothing.
QString OpenCourseDatabase(DataStore &store, const QString &kind, const QString &book);

/// The path of a book's database file (TB_cBook/TB_jBook DBFileName) in the data folder;
/// empty when the name is empty or could lead out of the folder.
QString courseDataFile(DataStore &store, const QString &dbFileName);

/// True when the connection for `kind` ("Word" or "Sentence") is on the book's own file. After
/// OpenCourseDatabase failed for a book, it is still on the previous book's.
bool isCourseDatabaseOpen(DataStore &store, const QString &kind, const QString &book);

/// The message shown when a book or its file is missing.
QString missingCourseMessage(const QString &book);
