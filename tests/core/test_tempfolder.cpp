/*
 * Tests for TempFolder::empty, which deletes the files under a folder tree but leaves the folders.
 * It returns an EmptyResult with ok, the number removed and the first file it could not delete.
 * touch creates a one-byte file with optional permissions, and filesUnder lists a tree as sorted
 * relative paths, marking folders with a trailing slash and not entering linked folders. The cases
 * cover nested, dot-named and read-only entries, links pointing outside the folder, an undeletable
 * file and a folder that does not exist.
 */
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>


namespace {

// Creates parent folders first. Permissions are applied after writing so that read-only files can
// still be made.
void touch(const QString &path, QFile::Permissions permissions = {})
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    if (permissions)
        QVERIFY(QFile::setPermissions(path, permissions));
}

QStringList filesUnder(const QString &root)
{
    QStringList out;
    QDir dir(root);
    for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                        | QDir::NoDotAndDotDot,
                                                QDir::Name)) {
        const QString rel = QDir(root).relativeFilePath(e.filePath());
        // A link to a folder is listed as a plain entry, so the listing never leaves the root.
        if (e.isDir() && !e.isSymLink()) {
            out.append(rel + u'/');
            for (const QString &sub : filesUnder(e.filePath()))
                out.append(rel + u'/' + sub);
        } else {
            out.append(rel);
        }
    }
    return out;
}

} // namespace

class TestTempFolder : public QObject
{
    Q_OBJECT
private slots:
    void emptiesFilesKeepsFolders();
    void linksAreRemovedNotFollowed();
    void stopsAtFirstFailure();
    void missingFolderIsNotCreated();
};

void TestTempFolder::emptiesFilesKeepsFolders()
{
    QTemporaryDir home;
    const QString temp = home.filePath(QStringLiteral("Temp"));
    touch(temp + QStringLiteral("/Sound.mp3"));
    // Read-only files are still removed.
    touch(temp + QStringLiteral("/Word.MP3"), QFile::ReadOwner); // read-only
    touch(temp + QStringLiteral("/.keep"));
    touch(temp + QStringLiteral("/sub/inner.dat"));
    touch(temp + QStringLiteral("/sub/deeper/x.wav"));
    touch(temp + QStringLiteral("/sub/.hidden"));
    touch(temp + QStringLiteral("/.dotdir/kept.txt"));
    QVERIFY(QDir().mkpath(temp + QStringLiteral("/empty")));
    // A read-only folder still gets emptied.
    touch(temp + QStringLiteral("/locked/file"));
    QVERIFY(QFile::setPermissions(temp + QStringLiteral("/locked"),
                                  QFile::ReadOwner | QFile::ExeOwner));

    const TempFolder::EmptyResult result = TempFolder::empty(temp);
    QVERIFY2(result.ok, qPrintable(result.failedFile));
    // Five files go: Sound.mp3, Word.MP3, sub/inner.dat, sub/deeper/x.wav and locked/file.
    // Dot-named entries and everything inside .dotdir stay.
    QCOMPARE(result.removed, 5);
    QCOMPARE(filesUnder(temp), QStringList({".dotdir/", ".dotdir/kept.txt", ".keep", "empty/",
                                            "locked/", "sub/", "sub/.hidden", "sub/deeper/"}));
}

void TestTempFolder::linksAreRemovedNotFollowed()
{
    QTemporaryDir home;
    const QString temp = home.filePath(QStringLiteral("Temp"));
    const QString outside = home.filePath(QStringLiteral("outside"));
    touch(outside + QStringLiteral("/precious.txt"), QFile::ReadOwner);
    QVERIFY(QDir().mkpath(temp));
    // Both links are removed as links. The read-only target stays with its permissions unchanged.
    QVERIFY(QFile::link(outside, temp + QStringLiteral("/dirlink")));
    QVERIFY(QFile::link(outside + QStringLiteral("/precious.txt"), temp + QStringLiteral("/filelink")));

    const TempFolder::EmptyResult result = TempFolder::empty(temp);
    QVERIFY(result.ok);
    QCOMPARE(filesUnder(temp), QStringList());
    QVERIFY(QFile::exists(outside + QStringLiteral("/precious.txt")));
    QCOMPARE(QFile::permissions(outside + QStringLiteral("/precious.txt")) & QFile::WriteOwner,
             QFile::Permissions());
}

void TestTempFolder::stopsAtFirstFailure()
{
    QTemporaryDir home;
    const QString temp = home.filePath(QStringLiteral("Temp"));
    touch(temp + QStringLiteral("/a.mp3"));
    touch(temp + QStringLiteral("/b.mp3"));
    touch(temp + QStringLiteral("/c.mp3"));
    touch(temp + QStringLiteral("/sub/d.mp3"));
    // An immutable file cannot be deleted even by root; it needs chattr and a file system
    // that supports the flag.
    const QString stuck = temp + QStringLiteral("/b.mp3");
    // chattr +i makes b.mp3 undeletable; the test is skipped where the flag cannot be set.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) != 0)
        QSKIP("cannot make an undeletable file here");
    // Clears the flag on exit so QTemporaryDir can delete the tree.
    const auto release = qScopeGuard(
            [&] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck}); });

    const TempFolder::EmptyResult result = TempFolder::empty(temp);
    QVERIFY(!result.ok);
    QCOMPARE(result.failedFile, stuck);
    // Files are taken in name order: a.mp3 goes, b.mp3 fails, and nothing after it is touched.
    QCOMPARE(result.removed, 1);
    QCOMPARE(filesUnder(temp), QStringList({"b.mp3", "c.mp3", "sub/", "sub/d.mp3"}));
}

void TestTempFolder::missingFolderIsNotCreated()
{
    QTemporaryDir home;
    const QString temp = home.filePath(QStringLiteral("Temp"));
    const TempFolder::EmptyResult result = TempFolder::empty(temp);
    QVERIFY(result.ok);
    QCOMPARE(result.removed, 0);
    // A missing folder counts as success with nothing removed and is not created.
    QVERIFY(!QFileInfo::exists(temp));
}

QTEST_GUILESS_MAIN(TestTempFolder)
#include "test_tempfolder.moc"
