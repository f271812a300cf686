/*
 * Backs up and restores the user database as whole-file copies. Each new file is first staged as a
 * temporary in the destination's folder. It must then open with the password, pass SQLite's
 * integrity check and hold the six user tables before ProgramPaths::replaceFile swaps it in.
 * Backup copies through SqlDatabase::backupTo and restore through a plain sliced copy. describe
 * reads a candidate's counts for the confirmation question, and restoreAfterAsking runs describe,
 * the question, a saved copy of the current data and restoreUserData in that order.
 */
#include "backup.h"

#include "atomicfile.h"

#include "inifile.h"
#include "programpaths.h"
#include "sqldatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace Backup {
namespace {

const QString kSection = QStringLiteral("SystemSet");
const QString kKey = QStringLiteral("BackupPath");
// 1 << 20 is 1,048,576 bytes: copyInto reads at most this much per call, so a large file is never
// held whole in memory.
constexpr qint64 kChunk = 1 << 20;

// Compared case-insensitively with the names in sqlite_master; a file lacking any one of them is
// refused by checkUserDatabase.
const char *const kUserTables[]
    = { "TB_cUnit", "TB_cLesson", "TB_jUnit", "TB_jLesson", "TB_Word", "TB_Sentence" };

bool exists(const QString &path)
{
    const QFileInfo info(path);
    // isSymLink also counts a dangling link, whose exists() is false because it follows the link,
    // so freeFileName never picks a name a broken link occupies.
    return info.exists() || info.isSymLink();
}

/// Copies src into out in slices; false with a message on any read or write failure.
bool copyInto(const QString &src, QIODevice &out, QString *error)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件“%1”：%2").arg(src, in.errorString());
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kChunk);
        // read() returns empty both at the end and on failure; only the device error tells them
        // apart, so a failed read is not mistaken for a finished copy.
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(src, in.errorString());
            return false;
        }
        // A short write counts as a failure, so a full disk cannot yield a truncated copy reported
        // as complete.
        if (out.write(buffer) != buffer.size()) {
            *error = QStringLiteral("无法写入：%1").arg(out.errorString());
            return false;
        }
    }
    return true;
}

/// Empty when file is a user database we can open; else why not.
QString checkUserDatabase(const QString &file, const QByteArray &password)
{
    SqlDatabase db(QStringLiteral("User_Data"));
    db.configure(file, password);
    if (!db.connect())
        return QStringLiteral("文件已损坏、不是数据库文件或密码不符");
    // integrity_check answers with a single row "ok" only when the file is sound; otherwise its
    // rows list problems, and an empty result is treated as damage too.
    const auto check = db.select(QStringLiteral("PRAGMA integrity_check"));
    if (!check || check->RecordCount() == 0
        || check->value(0, check->fieldNames().value(0)).toString() != QLatin1String("ok"))
        return QStringLiteral("数据库文件已损坏");
    const auto tables
        = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    if (!tables)
        return QStringLiteral("文件已损坏、不是数据库文件或密码不符");
    for (const char *table : kUserTables) {
        bool found = false;
        // The inner scan stops at the first match; the outer loop returns at the first required
        // table not found.
        for (int i = 0; i < tables->RecordCount() && !found; ++i)
            found = tables->value(i, u"name")
                        .toString()
                        .compare(QLatin1String(table), Qt::CaseInsensitive)
                == 0;
        if (!found)
            return QStringLiteral("缺少数据表 %1").arg(QLatin1String(table));
    }
    return {};
}

} // namespace

QString suggestedFileName(const QDate &date)
{
    return QStringLiteral("竹溪俄语资料备份(") + date.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(").dat");
}

QString defaultFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral("竹溪俄语备份"));
}

QString startFolder(const IniFile &settings)
{
    const QString backup = defaultFolder();
    // The default applies only when the key is absent; a key present but empty returns the empty
    // string.
    const QString value = settings.ReadString(kSection, kKey, backup);
    // An empty stored value gives the default with a trailing '/', any other unusable value gives
    // it without one.
    const QString fallback = value.isEmpty() ? backup + u'/' : backup;
    // A Windows path ("C:\\备份", "\\\\server\\share") or a relative one would be created
    // below whatever the working folder happens to be.
    const bool usable = !value.isEmpty() && QDir::isAbsolutePath(value) && !value.contains(u'\\')
        && QDir().mkpath(value) && QFileInfo(value).isDir();
    // The default is created only when the stored value is rejected; the result of mkpath is
    // ignored, so the returned default may not exist.
    if (!usable)
        QDir().mkpath(backup);
    return usable ? value : fallback;
}

bool rememberStartFolder(IniFile &settings, const QString &startFolder)
{
    return settings.WriteString(kSection, kKey, startFolder);
}

QString freeFileName(const QString &path)
{
    // Example: with "a.dat" taken the loop tries "a (2).dat", then "a (3).dat", and returns the
    // first free one; there is no upper bound.
    if (!exists(path))
        return path;
    const QFileInfo info(path);
    // completeBaseName stops at the last dot, so "x.tar.gz" becomes "x.tar (2).gz".
    const QString base = info.completeBaseName();
    // A name without suffix gets no trailing dot: "notes" becomes "notes (2)".
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate
            = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (!exists(candidate))
            return candidate;
    }
}

Result backupUserData(const QString &userDataFile, const QString &target, Collision collision,
                      const QByteArray &password)
{
    Result result;
    if (!QFileInfo(userDataFile).isFile()) {
        result.message = QStringLiteral("备份失败：用户资料文件“%1”不存在。").arg(userDataFile);
        return result;
    }
    // Overwrite keeps target even when it exists; replaceFile then replaces it only after the
    // staged copy has passed every check.
    result.file = collision == Collision::KeepBoth ? freeFileName(target) : target;
    const QFileInfo targetInfo(result.file);
    // QTemporaryFile fills XXXXXX with a unique pattern; the file lies in the target's folder, and
    // with auto-remove on, every early return below deletes it.
    QTemporaryFile staged(
        targetInfo.dir().filePath(targetInfo.fileName() + QStringLiteral(".part.XXXXXX")));
    if (!staged.open()) {
        result.message = QStringLiteral("备份失败：无法在“%1”中写入文件：%2")
                             .arg(targetInfo.absolutePath(), staged.errorString());
        return result;
    }
    // Closed so backupTo can write the file through its name; the object still owns the name and
    // its removal.
    staged.close();
    {
        SqlDatabase source(QStringLiteral("User_Data"));
        source.configure(userDataFile, password);
        if (!source.backupTo(staged.fileName())) {
            result.message = QStringLiteral("备份失败：") + source.lastError();
            return result;
        }
    }
    // A copy is only a backup once it opens and reads whole.
    const QString why = checkUserDatabase(staged.fileName(), password);
    if (!why.isEmpty()) {
        result.message = QStringLiteral("备份失败：用户资料文件“%1”已损坏（%2），建议从以前的备份恢复。")
                             .arg(userDataFile, why);
        return result;
    }
    QString reason;
    if (!ProgramPaths::replaceFile(staged.fileName(), result.file, &reason)) {
        result.message = QStringLiteral("备份失败：无法写入文件“%1”：%2").arg(result.file, reason);
        return result;
    }
    // Turned off only after replaceFile succeeded; every earlier return leaves it on so the
    // partial copy is removed.
    staged.setAutoRemove(false);
    result.ok = true;
    result.message = kBackupDone;
    // The learner declined to overwrite: say where the backup went instead.
    if (result.file != target)
        result.message += QStringLiteral("，保存为“%1”。").arg(QFileInfo(result.file).fileName());
    return result;
}

Result restoreUserData(
    const QString &backupFile, const QString &userDataFile, const QByteArray &password)
{
    Result result;
    result.file = userDataFile;
    // Appended to every failure message, since no failure path here touches the user file.
    const QString unchanged = QStringLiteral("用户资料没有改变。");
    if (!QFileInfo(backupFile).isFile()) {
        result.message = QStringLiteral("找不到备份文件“%1”，%2").arg(backupFile, unchanged);
        return result;
    }

    const QFileInfo target(userDataFile);
    QTemporaryFile staged(
        target.dir().filePath(target.fileName() + QStringLiteral(".restore.XXXXXX")));
    if (!staged.open()) {
        result.message = QStringLiteral("恢复失败：无法在“%1”中写入临时文件：%2。%3")
                             .arg(target.absolutePath(), staged.errorString(), unchanged);
        return result;
    }
    QString error;
    // flush pushes buffered data out so a late write error is caught here; when only flush failed,
    // error is still empty and the device's message is used.
    if (!copyInto(backupFile, staged, &error) || !staged.flush()) {
        if (error.isEmpty())
            error = staged.errorString();
        result.message = QStringLiteral("恢复失败：%1。%2").arg(error, unchanged);
        return result;
    }
    staged.close();

    // Check the copy that will be installed, not the file the learner picked.
    const QString why = checkUserDatabase(staged.fileName(), password);
    if (!why.isEmpty()) {
        result.message
            = QStringLiteral("“%1”不是『竹溪俄语』用户资料的备份文件（%2），无法恢复。%3")
                  .arg(backupFile, why, unchanged);
        return result;
    }

    // QTemporaryFile creates its file for the owner only, so the existing file's permissions are
    // copied onto the copy that replaces it.
    if (target.exists())
        QFile::setPermissions(staged.fileName(), QFile::permissions(userDataFile));
    QString reason;
    if (!ProgramPaths::replaceFile(staged.fileName(), userDataFile, &reason)) {
        result.message
            = QStringLiteral("恢复失败：无法替换“%1”：%2。%3").arg(userDataFile, reason, unchanged);
        return result;
    }
    staged.setAutoRemove(false);
    // A journal left by a crash belongs to the old file; replayed into the restored one it
    // would corrupt it.
    for (const char *suffix : { "-journal", "-wal", "-shm" })
        QFile::remove(userDataFile + QLatin1String(suffix));

    result.ok = true;
    result.message = kRestoreDone;
    return result;
}

Contents describe(const QString &backupFile, const QByteArray &password)
{
    Contents c;
    if (!QFileInfo(backupFile).isFile()) {
        c.error = QStringLiteral("找不到文件");
        return c;
    }
    // The structure check runs first; the counts below use a second connection of their own.
    c.error = checkUserDatabase(backupFile, password);
    if (!c.error.isEmpty())
        return c;
    SqlDatabase db(QStringLiteral("User_Data"));
    db.configure(backupFile, password);
    const auto count = [&db](const QString &table) {
        const auto rows = db.select(QStringLiteral("SELECT count(*) AS n FROM ") + table);
        // -1 when the query fails or yields no row, which the caller treats as an unreadable file.
        return rows && rows->RecordCount() > 0 ? rows->value(0, u"n").toInt() : -1;
    };
    // Short-circuit order: words is assigned before sentences is tried; on failure ok stays false
    // whatever the counts hold.
    if (!db.connect() || (c.words = count(QStringLiteral("TB_Word"))) < 0
        || (c.sentences = count(QStringLiteral("TB_Sentence"))) < 0) {
        c.error = QStringLiteral("文件已损坏、不是数据库文件或密码不符");
        return c;
    }
    // The file's modification time, not a value stored in the database.
    c.date = QFileInfo(backupFile).lastModified();
    c.ok = true;
    return c;
}

QString replacedCopyName(const QString &folder, const QDateTime &now)
{
    // Two restores within one second get the same stamp; freeFileName then adds " (2)".
    return freeFileName(QDir(folder).filePath(QStringLiteral("恢复前的用户资料(")
        + now.toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(").dat")));
}

QString restoreQuestion(const QString &backupFile, const Contents &contents, const QString &copy)
{
    // The first arg fills %1 and %2; each later single arg fills the lowest remaining marker, so
    // words, sentences and the copy land in %3, %4 and %5 in this order.
    return QStringLiteral("要用备份“%1”替换现在的用户单词与句子吗？\n\n"
                          "备份日期：%2\n其中有单词 %3 个、句子 %4 个。\n\n"
                          "现在的资料将先另存为“%5”。")
        .arg(QFileInfo(backupFile).fileName(),
            contents.date.toString(QStringLiteral("yyyy年M月d日 HH:mm")))
        .arg(contents.words)
        .arg(contents.sentences)
        .arg(QDir::toNativeSeparators(copy));
}

Result restoreAfterAsking(const QString &backupFile, const QString &userDataFile,
    const QString &copyFolder, const QByteArray &password, const QDateTime &now,
    const std::function<bool(const QString &question)> &ask)
{
    Result result;
    result.file = userDataFile;
    const QString unchanged = QStringLiteral("用户资料没有改变。");
    const Contents contents = describe(backupFile, password);
    if (!contents.ok) {
        result.message
            = QStringLiteral("“%1”不是『竹溪俄语』用户资料的备份文件（%2），无法恢复。%3")
                  .arg(backupFile, contents.error, unchanged);
        return result;
    }
    const QString copy = replacedCopyName(copyFolder, now);
    // Declining returns ok false with an empty message, which callers read as No.
    if (!ask(restoreQuestion(backupFile, contents, copy)))
        return result;

    // Without a current user file there is nothing to keep, so no copy is written.
    const bool hadData = QFileInfo(userDataFile).isFile();
    if (hadData) {
        QDir().mkpath(copyFolder);
        QString reason;
        QSaveFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || !copyInto(userDataFile, out, &reason)
            || !AtomicFile::commit(out, &reason)) {
            // reason is still empty when open failed, so the save file's own message is used.
            if (reason.isEmpty())
                reason = out.errorString();
            result.message = QStringLiteral("恢复失败：无法把现在的资料另存为“%1”：%2。%3")
                                 .arg(copy, reason, unchanged);
            return result;
        }
    }
    // The whole result is replaced; its file and message now come from the restore.
    result = restoreUserData(backupFile, userDataFile, password);
    if (result && hadData)
        result.message += QStringLiteral("\n原来的资料已另存为“%1”。").arg(QDir::toNativeSeparators(copy));
    else if (!result && hadData)
        QFile::remove(copy);
    return result;
}

} // namespace Backup
