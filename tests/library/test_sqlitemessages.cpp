/*
 * Each data row picks one failure: a full database, a lock held by another connection, or a
 * duplicate key. The test causes that failure on a fresh file in a temporary directory and reads
 * lastError() from the connection that failed. The message must begin with the quoted connection
 * name, and it must contain the Chinese text, then a newline, a fixed detail label and the English
 * reason.
 */
#include "sqldatabase.h"

#include <QTemporaryDir>
#include <QTest>

/// Database failures reach the learner in Chinese, SQLite's English reason on a detail line.
class TestSqliteMessages : public QObject
{
    Q_OBJECT
private slots:
    void failuresAreChineseWithTheReasonBelow_data();
    void failuresAreChineseWithTheReasonBelow();
};

void TestSqliteMessages::failuresAreChineseWithTheReasonBelow_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("full") << "full"
                          << "磁盘已满，无法写入"
                          << "database or disk is full";
    QTest::newRow("locked") << "locked"
                            << "数据库正被另一个程序使用，请稍后再试"
                            << "database is locked";
    QTest::newRow("duplicate") << "duplicate"
                               << "数据与已有的记录冲突"
                               << "UNIQUE constraint failed";
}

void TestSqliteMessages::failuresAreChineseWithTheReasonBelow()
{
    QFETCH(QString, failure);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("u_Data.dat"));
    SqlDatabase db(QStringLiteral("User_Data"));
    db.configure(file, "secret");
    // connect(true) creates the file, and the table gives each failure something to write into.
    QVERIFY2(db.connect(true), qPrintable(db.lastError()));
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)")));
    bool ok = true;
    // Constructed for every row but configured and used only for the locked case.
    SqlDatabase other(QStringLiteral("User_Data"));
    if (failure == u"full") {
        // The page limit stands in for a full disk: SQLite reports both the same way.
        QVERIFY(db.exec(QStringLiteral("PRAGMA max_page_count = 8")));
        // The loop stops at the first failed insert, so ok stays false; a hundred 4000-byte blobs
        // are far more than the page limit lets the file hold.
        for (int i = 0; ok && i < 100; ++i)
            ok = db.exec(QStringLiteral("INSERT INTO t (v) VALUES (:v)"),
                { { QStringLiteral("v"), QByteArray(4000, 'x') } });
    } else if (failure == u"locked") {
        // BEGIN IMMEDIATE takes the write lock and keeps it, so the insert through the second
        // connection on the same file fails as locked.
        QVERIFY(db.exec(QStringLiteral("BEGIN IMMEDIATE")));
        other.configure(file, "secret");
        ok = other.exec(QStringLiteral("INSERT INTO t (v) VALUES (1)"));
    } else {
        QVERIFY(db.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)")));
        // Reusing key 1 breaks the primary key, which SQLite reports as a UNIQUE constraint
        // failure.
        ok = db.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
    }
    QVERIFY(!ok);
    // Only in the locked case is the error read from the second connection.
    const SqlDatabase &failed = failure == u"locked" ? other : db;
    const QString message = failed.lastError();
    QVERIFY2(message.contains(chinese + QStringLiteral("\n详细信息：") + english),
        qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("数据库“User_Data”")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestSqliteMessages)
#include "test_sqlitemessages.moc"
