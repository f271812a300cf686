#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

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

/// The default backup folder: "竹溪俄语备份" in the learner's home, where a file manager
/// shows it (the program folder of an installed program is hidden under ~/.local/share).
QString defaultFolder();

/// Start folder of both dialogs: `BackupPath` of `SystemSet`, by default defaultFolder()
/// (no trailing separator); an empty value gives it with one. A stored value that is not an
/// absolute path of this system (relative, "C:\\...") or that cannot be created gives the
/// default, so no stray folder appears in the working folder. The folder returned exists,
/// except when even the default cannot be created.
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

/// What a backup file holds, read before anything is replaced.
struct Contents
{
    bool ok = false;
    QString error; ///< why the file is no backup of ours (when not ok)
    QDateTime date; ///< when the backup was written (the file's time)
    int words = 0;
    int sentences = 0;
};
Contents describe(const QString &backupFile, const QByteArray &password);

/// Where the user database is kept before a restore replaces it: in folder,
/// "恢复前的用户资料(yyyyMMdd-hhmmss).dat", renamed when that name is taken.
QString replacedCopyName(const QString &folder, const QDateTime &now);

/// The question asked before a restore: the backup's name, date and counts, and where the
/// current data will be kept.
QString restoreQuestion(const QString &backupFile, const Contents &contents, const QString &copy);

/// The whole restore as the learner meets it: the backup is read and described, ask() gets
/// the question (false ends here, nothing changed), the current user database is copied to
/// replacedCopyName(copyFolder, now) and only then replaced. A backup that is no backup of
/// ours, or a copy that cannot be written, ends with the message and nothing changed. On
/// success the message names the copy as well. An empty message means the learner said No.
Result restoreAfterAsking(const QString &backupFile, const QString &userDataFile,
    const QString &copyFolder, const QByteArray &password, const QDateTime &now,
    const std::function<bool(const QString &question)> &ask);

} // namespace Backup
