// Replacing a file's content: on a real full disk the old content must survive and no
// temporary file may be left behind.

#include "atomicfile.h"
#include "fullfilesystem.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void oldContentSurvivesEveryFailure_data();
    void oldContentSurvivesEveryFailure();
    void scratchFileIsWholeOrGone_data();
    void scratchFileIsWholeOrGone();
};

void TestAtomicFile::oldContentSurvivesEveryFailure_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<int>("newBytes");
    QTest::addColumn<bool>("written");
    QTest::newRow("room enough: replaced") << false << 3000 << true;
    // Small enough to stay in the write buffer until the close: the refusal comes late.
    QTest::newRow("full disk, small content") << true << 700 << false;
    QTest::newRow("full disk, large content") << true << 100000 << false;
}

void TestAtomicFile::oldContentSurvivesEveryFailure()
{
    QFETCH(bool, fill);
    QFETCH(int, newBytes);
    QFETCH(bool, written);
    FullFilesystem disk(256);
    if (!disk.ok())
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    const QString target = disk.file(QStringLiteral("课1.lrc"));
    const QByteArray old = QByteArray("[ti:old]\r\n").repeated(20);
    QVERIFY(AtomicFile::write(target, old));
    QCOMPARE(readAll(target), old);
    if (fill)
        QVERIFY(disk.fill());

    const QByteArray fresh(newBytes, 'n');
    QString error;
    QCOMPARE(AtomicFile::write(target, fresh, &error), written);
    QCOMPARE(readAll(target), written ? fresh : old);
    QCOMPARE(error.isEmpty(), written);
    // Nothing but the file and the filler is left in the folder.
    const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList { QStringLiteral("课1.lrc") });
}

void TestAtomicFile::scratchFileIsWholeOrGone_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<int>("newBytes");
    QTest::addColumn<bool>("written");
    QTest::newRow("room enough") << false << 3000 << true;
    QTest::newRow("full disk") << true << 100000 << false;
}

void TestAtomicFile::scratchFileIsWholeOrGone()
{
    QFETCH(bool, fill);
    QFETCH(int, newBytes);
    QFETCH(bool, written);
    FullFilesystem disk(256);
    if (!disk.ok())
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    const QString target = disk.file(QStringLiteral("Sound.mp3"));
    QVERIFY(ScratchFile::write(target, QByteArray(5000, 'o')));
    if (fill)
        QVERIFY(disk.fill());
    const QByteArray fresh(newBytes, 'n');
    QCOMPARE(ScratchFile::write(target, fresh), written);
    // A reader finds the whole new content or no file, never a short one.
    QCOMPARE(QFile::exists(target), written);
    if (written)
        QCOMPARE(readAll(target), fresh);
    QVERIFY(!ScratchFile::write(disk.file(QStringLiteral("no such folder/Sound.mp3")), fresh));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomicfile.moc"
