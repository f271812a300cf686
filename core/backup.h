#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class IniFile;

/// Backup and restore of the learner's database file (data/u_Data.dat): whole-file copies,
/// no merging. The functions do the file work and return the text to show; the UI asks
/// the questions. UI thread (they touch the settings file and the user database, whose
/// connections must all be closed first).
namespace Backup {

inline const QString kBackupTitle = QStringLiteral("竹溪俄语资料备份");
inline const QString kRestoreTitle = QStringLiteral("竹溪俄语资料恢复");
inline const QString kOverwriteQuestion = QStringLiteral("备份文件已经存在，是否进行覆盖？");
inline const QString kBackupDone = QStringLiteral("用户单词、句子资料已经备份完");
inline const QString kRestoreDone
    = QStringLiteral("用户单词、句子资料已经恢复完，重新打开学习页面即可使用。");

/// "竹溪俄语资料备份(yyyymmdd).dat".
QString suggestedFileName(const QDate &date);

/// Start folder of both dialogs: `BackupPath` of `SystemSet`, by default the program
/// folder's "Backup" (no trailing separator); an empty value gives "Backup" with one. A
/// stored value that is not an absolute path of this system (relative, "C:\\...") or that
/// cannot be created gives the default, so no stray folder appears in the working folder.
/// The folder returned exists, except when even the default cannot be created.
QString startFolder(const IniFile &settings);
/// Writes the start folder back as `BackupPath`, unchanged.
bool rememberStartFolder(IniFile &settings, const QString &startFolder);

/// path itself when nothing is there, else the first free "name (2).ext", "name (3).ext", ...
/// in the same folder.
QString freeFileName(const QString &path);

struct Result
{
    bool ok = false;
    QString file; ///< the file written (backup: maybe a renamed one; restore: the user file)
    QString message; ///< the text to show, success or failure
    explicit operator bool() const { return ok; }
};

/// What to do when the backup file already exists.
enum class Collision {
    Overwrite, ///< replace it (atomically: the old backup stays if the copy fails)
    KeepBoth, ///< leave it and write to freeFileName(target)
};

/// Writes a consistent copy of the user database to target: through the database itself
/// (so a journal left by an interrupted write is rolled back, not copied), into a temporary
/// file that must open with the password and pass an integrity check before it is renamed
/// into place. On success message is kBackupDone, followed by the file's name when it had
/// to be written under another name.
Result backupUserData(const QString &userDataFile, const QString &target, Collision collision,
                      const QByteArray &password);

/// Replaces the user database with a backup, but only when the backup opens with the
/// password and holds the six user tables and passes an integrity check; otherwise the
/// message says why and the user database is untouched. The backup is copied to a
/// temporary file beside the user database, checked there, and renamed over it, so a
/// failure at any step leaves the old file in place. On success message is kRestoreDone.
Result restoreUserData(
    const QString &backupFile, const QString &userDataFile, const QByteArray &password);

} // namespace Backup
