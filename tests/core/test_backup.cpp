/*
 * Checks the user-data backup and restore functions in a temporary program folder. Before every
 * test, init makes a new folder, sets it as both $ZHUXI_HOME and $HOME, and writes a user database
 * with two words, opened with the program's database password. The tests cover the dated backup
 * name, which start folder is offered and remembered, a backup after an interrupted write,
 * numbered names on collisions, and failed backups. They also check restores that must leave the
 * current database byte-for-byte unchanged whenever the chosen file is refused. userWords reads
 * TB_Word back so that checks compare content rather than bytes, and restoreAfterAsking is driven
 * by a question callback that answers yes or no.
 */
#include "backup.h"
#include "datastore.h"
#include "inifile.h"
#include "runtimekeys.h"
#include "schema.h"
#include "sqldatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A missing or unreadable file reads as an empty array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failing QVERIFY here returns only from this helper; the calling test keeps running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The old file is removed first so the SQL runs on a new database. Passing a password other than
// the program's makes a file the program cannot open.
void makeDatabase(const QString &path, const QString &sql,
    const QByteArray &password = RuntimeKeys::databasePassword())
{
    QFile::remove(path);
    SqlDatabase db(QStringLiteral("fixture"));
    db.configure(path, password);
    QVERIFY2(db.connect(true), qPrintable(db.lastError()));
    QVERIFY2(db.exec(sql), qPrintable(db.lastError()));
}

QStringList userWords(const QString &path)
{
    SqlDatabase db(QStringLiteral("User_Data"));
    db.configure(path, RuntimeKeys::databasePassword());
    const auto rows = db.readTable(QStringLiteral("TB_Word"));
    // A failed read comes back as a one-item list starting with "error: ", so a failing QCOMPARE
    // prints the SQL error instead of only a mismatch.
    if (!rows)
        return { QStringLiteral("error: ") + db.lastError() };
    QStringList out;
    for (int r = 0; r < rows->RecordCount(); ++r)
        out.append(rows->value(r, u"DanCi").toString());
    return out;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void suggestedName();
    void startFolderRules();
    void unusableStartFolderFallsBack_data();
    void unusableStartFolderFallsBack();
    void backupAfterInterruptedWrite();
    void backupAndCollisions();
    void backupFailureSaysSo();
    void restoreBringsOldWordsBack();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreAsksAndKeepsTheReplacedFile();

private:
    QStringList dataFolderEntries() const
    {
        // Hidden files are listed too, so a leftover journal or scratch file would make the
        // comparison fail.
        return QDir(m_home->filePath(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_user;
};

void TestBackup::init()
{
    // init runs before every test function, so each test starts from its own folder and the
    // two-word database.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("ZHUXI_HOME", m_home->path().toUtf8());
    // The default backup folder is in the learner's home.
    qputenv("HOME", m_home->path().toUtf8());
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("data")));
    DataStore store;
    store.configureStandard();
    m_user = store.database(DbName::kUserData).fileName();
    // The store must resolve the user database to data/u_Data.dat under $ZHUXI_HOME.
    QCOMPARE(m_user, m_home->filePath(QStringLiteral("data/u_Data.dat")));
    makeDatabase(m_user,
        Schema::userData()
            + QStringLiteral("INSERT INTO TB_Word (DanCi, Book) VALUES ('旧词1', "
                             "'用户词库'), ('旧词2', '用户词库');"));
}

void TestBackup::suggestedName()
{
    // The date goes into the parentheses as yyyyMMdd with zero padding; 5 September 2014 gives
    // 20140905.
    QCOMPARE(Backup::suggestedFileName(QDate(2014, 9, 5)),
        QStringLiteral("竹溪俄语资料备份(20140905).dat"));
    QCOMPARE(Backup::suggestedFileName(QDate(2025, 12, 31)),
        QStringLiteral("竹溪俄语资料备份(20251231).dat"));
}

void TestBackup::startFolderRules()
{
    IniFile ini(m_home->filePath(QStringLiteral("Config.ini")));
    const QString backup = m_home->filePath(QStringLiteral("竹溪俄语备份"));

    QString folder = Backup::startFolder(ini);
    // With no BackupPath stored, the folder offered is 竹溪俄语备份 under $HOME, without a trailing
    // separator.
    QCOMPARE(folder, backup);
    QVERIFY(Backup::rememberStartFolder(ini, folder));
    QCOMPARE(ini.ReadString("SystemSet", "BackupPath", "?"), backup); // no trailing separator

    QVERIFY(ini.WriteString("SystemSet", "BackupPath", ""));
    // An empty stored BackupPath gives the same folder but with a trailing '/', unlike the missing
    // key above.
    QCOMPARE(Backup::startFolder(ini), backup + u'/');

    const QString elsewhere = m_home->filePath(QStringLiteral("somewhere/else"));
    QVERIFY(ini.WriteString("SystemSet", "BackupPath", elsewhere));
    // A stored absolute folder that does not exist yet is returned unchanged and is created on the
    // way.
    folder = Backup::startFolder(ini);
    QCOMPARE(folder, elsewhere);
    QVERIFY(QFileInfo(elsewhere).isDir());
    QVERIFY(Backup::rememberStartFolder(ini, folder));
    QCOMPARE(ini.ReadString("SystemSet", "BackupPath", "?"), elsewhere);
}

void TestBackup::unusableStartFolderFallsBack_data()
{
    QTest::addColumn<QString>("stored");
    // None of these can be used here: a relative path, a Windows drive, a Windows share, and a
    // path under a regular file. @home is replaced by the temporary home before writing.
    QTest::newRow("relative") << QStringLiteral("备份/旧");
    QTest::newRow("windows drive") << QStringLiteral("C:\\竹溪俄语\\Backup");
    QTest::newRow("windows share") << QStringLiteral("\\\\server\\share");
    QTest::newRow("below a file") << QStringLiteral("@home/Config.ini/sub");
}

void TestBackup::unusableStartFolderFallsBack()
{
    QFETCH(QString, stored);
    stored.replace(QStringLiteral("@home"), m_home->path());
    IniFile ini(m_home->filePath(QStringLiteral("Config.ini")));
    QVERIFY(ini.WriteString("SystemSet", "BackupPath", stored));
    // The working folder is where a relative or Windows path would land.
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    // An empty working folder shows whether anything was created relative to it. The old folder is
    // set back before any check can end the test.
    QVERIFY(QDir::setCurrent(work.path()));
    const QString folder = Backup::startFolder(ini);
    QDir::setCurrent(before);
    // Every unusable value falls back to the default folder under $HOME, which must exist
    // afterwards.
    QCOMPARE(folder, m_home->filePath(QStringLiteral("竹溪俄语备份")));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestBackup::backupAfterInterruptedWrite()
{
    // A writer killed in the middle of a long transaction leaves a hot journal and a
    // half-written database file.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    // The child opens the user database on its own connection, starts a transaction and inserts
    // 400 rows of 4000 characters. With a cache of only 8 pages, SQLite must write pages to the
    // file before commit, which is what leaves the hot journal.
    if (child == 0) {
        SqlDatabase db(QStringLiteral("writer"));
        db.configure(m_user, RuntimeKeys::databasePassword());
        bool ok = db.connect() && db.exec(QStringLiteral("PRAGMA cache_size=8")) && db.transaction();
        const QString big(4000, QChar(u'x'));
        for (int i = 0; ok && i < 400; ++i)
            ok = db.exec(QStringLiteral("INSERT INTO TB_Word (DanCi, Book) VALUES (:w, '用户词库')"),
                         {{QStringLiteral("w"), big}});
        if (!ok)
            qWarning("writer: %s", qPrintable(db.lastError()));
        // _exit skips destructors and atexit handlers, so neither SqlDatabase nor Qt can roll back
        // or close the database.
        _exit(ok ? 0 : 1); // no commit, no close: as a power cut would leave it
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The journal beside the file shows that the write really was cut off mid-transaction.
    QVERIFY(QFile::exists(m_user + QStringLiteral("-journal")));

    const QString target = m_home->filePath(QStringLiteral("after-crash.dat"));
    const Backup::Result r = Backup::backupUserData(m_user, target, Backup::Collision::Overwrite,
                                                    RuntimeKeys::databasePassword());
    QVERIFY2(r, qPrintable(r.message));
    // The backup must hold the committed state: the two original words and none of the 400
    // uncommitted rows.
    QCOMPARE(userWords(target), (QStringList{QStringLiteral("旧词1"), QStringLiteral("旧词2")}));

    // And the backup restores cleanly.
    makeDatabase(m_user, Schema::userData());
    const Backup::Result back = Backup::restoreUserData(target, m_user, RuntimeKeys::databasePassword());
    QVERIFY2(back, qPrintable(back.message));
    QCOMPARE(userWords(m_user), (QStringList{QStringLiteral("旧词1"), QStringLiteral("旧词2")}));
}

void TestBackup::backupAndCollisions()
{
    const QString folder = m_home->filePath(QStringLiteral("Backup"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + u'/' + Backup::suggestedFileName(QDate(2020, 1, 2));
    const QStringList original = userWords(m_user);

    Backup::Result r = Backup::backupUserData(m_user, target, Backup::Collision::KeepBoth, RuntimeKeys::databasePassword());
    QVERIFY2(r, qPrintable(r.message));
    // With no file in the way, KeepBoth writes to the exact target and gives the short message.
    QCOMPARE(r.file, target);
    QCOMPARE(r.message, QStringLiteral("用户单词、句子资料已经备份完"));
    QCOMPARE(userWords(target), original);

    // Declining to overwrite keeps the old file and writes numbered copies beside it.
    writeFile(target, "older backup");
    r = Backup::backupUserData(m_user, target, Backup::Collision::KeepBoth, RuntimeKeys::databasePassword());
    QVERIFY(r);
    // On a collision, KeepBoth puts " (2)" before the extension. The next collision gives " (3)",
    // and the message names the file actually written.
    QCOMPARE(r.file, folder + QStringLiteral("/竹溪俄语资料备份(20200102) (2).dat"));
    QCOMPARE(r.message,
        QStringLiteral(
            "用户单词、句子资料已经备份完，保存为“竹溪俄语资料备份(20200102) (2).dat”。"));
    QCOMPARE(readAll(target), QByteArray("older backup"));
    QCOMPARE(userWords(r.file), original);
    r = Backup::backupUserData(m_user, target, Backup::Collision::KeepBoth, RuntimeKeys::databasePassword());
    QCOMPARE(r.file, folder + QStringLiteral("/竹溪俄语资料备份(20200102) (3).dat"));

    // Overwrite replaces the text file at the target itself.
    r = Backup::backupUserData(m_user, target, Backup::Collision::Overwrite, RuntimeKeys::databasePassword());
    QVERIFY(r);
    QCOMPARE(r.file, target);
    QCOMPARE(userWords(target), original);

    // freeFileName returns a free path unchanged, and on a taken name without an extension it
    // appends " (2)".
    QCOMPARE(
        Backup::freeFileName(folder + QStringLiteral("/plain")), folder + QStringLiteral("/plain"));
    writeFile(folder + QStringLiteral("/plain"), "x");
    QCOMPARE(Backup::freeFileName(folder + QStringLiteral("/plain")),
        folder + QStringLiteral("/plain (2)"));
    // The four files are the target, its (2) and (3) copies, and plain.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4); // no temporary files left behind
}

void TestBackup::backupFailureSaysSo()
{
    const QString target = m_home->filePath(QStringLiteral("no/such/folder/b.dat"));
    // A missing target folder makes the backup fail with a message other than the success text and
    // leaves no file.
    Backup::Result r = Backup::backupUserData(m_user, target, Backup::Collision::Overwrite, RuntimeKeys::databasePassword());
    QVERIFY(!r);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(r.message != Backup::kBackupDone);
    QVERIFY(!QFile::exists(target));

    // A missing source database also fails, without creating the target.
    r = Backup::backupUserData(m_home->filePath(QStringLiteral("data/none.dat")),
        m_home->filePath(QStringLiteral("b.dat")), Backup::Collision::Overwrite, RuntimeKeys::databasePassword());
    QVERIFY(!r);
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("b.dat"))));
}

void TestBackup::restoreBringsOldWordsBack()
{
    const QString backup = m_home->filePath(QStringLiteral("saved.dat"));
    QVERIFY(Backup::backupUserData(m_user, backup, Backup::Collision::Overwrite, RuntimeKeys::databasePassword()));

    {
        // The block ends this connection's life before the words are read back and the restore
        // replaces the file.
        SqlDatabase db(QStringLiteral("User_Data"));
        db.configure(m_user, RuntimeKeys::databasePassword());
        QVERIFY(db.exec(QStringLiteral("DELETE FROM TB_Word WHERE DanCi='旧词1';"
                                       "INSERT INTO TB_Word (DanCi) VALUES ('新词');")));
    }
    QCOMPARE(userWords(m_user), QStringList({ "旧词2", "新词" }));
    // A journal left beside the current file must not be replayed into the restored one.
    writeFile(m_user + QStringLiteral("-journal"), QByteArray(512, '\0'));

    // A zero-filled journal sits beside the current file. After the restore, the data folder must
    // hold only u_Data.dat and the backup's two words.
    const Backup::Result r
        = Backup::restoreUserData(backup, m_user, RuntimeKeys::databasePassword());
    QVERIFY2(r, qPrintable(r.message));
    QCOMPARE(r.message, Backup::kRestoreDone);
    QCOMPARE(userWords(m_user), QStringList({ "旧词1", "旧词2" }));
    QCOMPARE(dataFolderEntries(), QStringList({ "u_Data.dat" }));
    // Restoring leaves the backup file in place.
    QVERIFY(QFile::exists(backup));

    // Restoring onto a missing user database works as well.
    QVERIFY(QFile::remove(m_user));
    QVERIFY(Backup::restoreUserData(backup, m_user, RuntimeKeys::databasePassword()));
    QCOMPARE(userWords(m_user), QStringList({ "旧词1", "旧词2" }));
}

void TestBackup::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("not a database") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("wrong password") << "password";
    QTest::newRow("catalogue, not user data") << "catalogue";
    QTest::newRow("truncated backup") << "truncated";
}

void TestBackup::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    const QString chosen = m_home->filePath(QStringLiteral("chosen.dat"));
    // For "missing", nothing is written, so chosen.dat does not exist.
    if (kind == "text") {
        writeFile(chosen, "这不是数据库\n");
    } else if (kind == "empty") {
        writeFile(chosen, "");
    } else if (kind == "password") {
        makeDatabase(chosen, Schema::userData(), QByteArray("somebody else's password"));
    } else if (kind == "catalogue") {
        // This file opens with the right password but has the menuData schema instead of user
        // data.
        makeDatabase(chosen, Schema::menuData());
    } else if (kind == "truncated") {
        const QString full = m_home->filePath(QStringLiteral("full.dat"));
        QString rows;
        // 400 rows with 60-character meanings make the file larger than 16384 bytes, so its first
        // half keeps the start of the file but loses pages.
        for (int i = 0; i < 400; ++i)
            rows += QStringLiteral("INSERT INTO TB_Word (DanCi, CiYi) VALUES ('词%1', '%2');")
                        .arg(i)
                        .arg(QString(u'义').repeated(60));
        makeDatabase(full, Schema::userData() + rows);
        const QByteArray bytes = readAll(full);
        QVERIFY(bytes.size() > 16384);
        writeFile(chosen, bytes.left(bytes.size() / 2));
    }
    const QByteArray before = readAll(m_user);

    const Backup::Result r
        = Backup::restoreUserData(chosen, m_user, RuntimeKeys::databasePassword());
    // Each refusal must name the chosen file, say that the user data is unchanged, keep the user
    // database's bytes and leave no other file in data.
    QVERIFY(!r);
    QVERIFY2(r.message.contains(chosen), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("用户资料没有改变")), qPrintable(r.message));
    QCOMPARE(readAll(m_user), before);
    QCOMPARE(userWords(m_user), QStringList({ "旧词1", "旧词2" }));
    QCOMPARE(dataFolderEntries(), QStringList({ "u_Data.dat" }));
}

void TestBackup::restoreAsksAndKeepsTheReplacedFile()
{
    const QString backup = m_home->filePath(QStringLiteral("saved.dat"));
    makeDatabase(backup,
        Schema::userData()
            + QStringLiteral("INSERT INTO TB_Word (DanCi) VALUES ('a'), ('b'), ('c');"
                             "INSERT INTO TB_Sentence (JuZi) VALUES ('s1'), ('s2');"));
    // A fixed modification time makes the backup date in the question predictable.
    const QDateTime written(QDate(2026, 3, 8), QTime(9, 5));
    {
        QFile f(backup);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const QByteArray before = readAll(m_user);
    const QString folder = m_home->filePath(QStringLiteral("竹溪俄语备份"));
    const QDateTime now(QDate(2026, 12, 14), QTime(4, 30, 7));
    // The safety copy's name is built from now as yyyyMMdd-HHmmss: 14 December 2026 04:30:07 gives
    // 20261214-043007.
    const QString copy = folder + QStringLiteral("/恢复前的用户资料(20261214-043007).dat");

    // No: nothing changes and nothing is written.
    QString asked;
    // The callback receives the question text and returns the answer. Declining gives ok false
    // with an empty message and writes nothing.
    Backup::Result r = Backup::restoreAfterAsking(backup, m_user, folder,
        RuntimeKeys::databasePassword(), now, [&](const QString &q) {
            asked = q;
            return false;
        });
    QVERIFY(!r.ok);
    QVERIFY(r.message.isEmpty());
    // The question names the backup's file name, its modification time, its counts of words (3)
    // and sentences (2), and the path where the current data will be saved first.
    QCOMPARE(asked,
        QStringLiteral("要用备份“saved.dat”替换现在的用户单词与句子吗？\n\n备份日期：2026年3月8日 09:05\n"
                       "其中有单词 3 个、句子 2 个。\n\n现在的资料将先另存为“%1”。")
            .arg(copy));
    QCOMPARE(readAll(m_user), before);
    QVERIFY(!QFile::exists(copy));

    // Yes: the old file is kept whole under the copy's name, then replaced.
    r = Backup::restoreAfterAsking(
        backup, m_user, folder, RuntimeKeys::databasePassword(), now, [](const QString &) { return true; });
    QVERIFY2(r, qPrintable(r.message));
    QCOMPARE(r.message, Backup::kRestoreDone + QStringLiteral("\n原来的资料已另存为“%1”。").arg(copy));
    // The safety copy must hold exactly the user database's bytes from before the restore.
    QCOMPARE(readAll(copy), before);
    QCOMPARE(userWords(m_user), QStringList({ "a", "b", "c" }));
    QCOMPARE(userWords(copy), QStringList({ "旧词1", "旧词2" }));

    // The same second again: the first copy stays, the next gets a free name.
    QVERIFY(Backup::restoreAfterAsking(
        backup, m_user, folder, RuntimeKeys::databasePassword(), now, [](const QString &) { return true; }));
    // A second restore in the same second must not overwrite the first safety copy; it gets the "
    // (2)" name.
    QCOMPARE(userWords(copy), QStringList({ "旧词1", "旧词2" }));
    QVERIFY(QFile::exists(folder + QStringLiteral("/恢复前的用户资料(20261214-043007) (2).dat")));

    // A file that is no backup is refused before any question.
    writeFile(m_home->filePath(QStringLiteral("junk.dat")), "junk");
    bool questioned = false;
    r = Backup::restoreAfterAsking(m_home->filePath(QStringLiteral("junk.dat")), m_user, folder,
        RuntimeKeys::databasePassword(), now, [&](const QString &) { return questioned = true; });
    QVERIFY(!r.ok);
    QVERIFY(!questioned);
    QVERIFY(r.message.contains(QStringLiteral("无法恢复")));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
