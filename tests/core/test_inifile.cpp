/*
 * Exercises IniFile on a real Config.ini in one temporary directory. Reads are lenient: damaged
 * lines are skipped, integers must be plain decimal, names match in any case, and the first
 * duplicate wins. Writes change one line and keep the rest. They convert GB18030 lines to UTF-8
 * and keep the original as a numbered .bak, keep the file mode, and on failure leave the file as
 * it was and report through lastError() and the handler. A Batch keeps writes private to its
 * object until one commit, while write-behind lets other objects read new values before the disk
 * has them. Permission tests fork a child that drops root.
 */
#include "fullfilesystem.h"
#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readFromFile_data();
    void readFromFile();
    void writeThenReadAcrossObjects();
    void writeKeepsEverythingElse();
    void missingFileIsCreatedOnFirstWrite();
    void failedWriteLosesNothing();
    void longValueRoundTrips();
    void legacyEncodingIsConvertedOnce();
    void unreadableFileIsNeverReplaced();
    void readsReuseTheParsedFileUntilItChanges();
    void encodingIsDecidedPerLine_data();
    void encodingIsDecidedPerLine();
    void backupsAreNumberedNeverOverwritten();
    void batchWritesOnceAndKeepsEveryKey();
    void fileModeIsKept_data();
    void fileModeIsKept();
    void unwritableFolderWritesTheFileInPlace();
    void writeBehindIsReadAtOnceAndLandsWhole_data();
    void writeBehindIsReadAtOnceAndLandsWhole();
    void writeBehindFailureIsReportedAfterwards();

private:
    // Replaces Config.ini with exactly these bytes, bypassing IniFile, so tests can plant damaged
    // or legacy content. A failing QVERIFY here returns only from this helper, not from the
    // calling test.
    void writeRaw(const QByteArray &bytes);
    QString path() const { return m_dir.filePath(QStringLiteral("Config.ini")); }
    // Deleted together with its contents when the test object goes away. Tests that create .bak
    // files remove them themselves, because init() clears only Config.ini.
    QTemporaryDir m_dir;
};

// QTest calls this before every test function and before every data row, so no row sees the file
// left by the previous one.
void TestIniFile::init()
{
    QFile::remove(path());
}

void TestIniFile::writeRaw(const QByteArray &bytes)
{
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The int rows show that ReadInteger accepts surrounding blanks and a sign but rejects hex, empty
// values and anything outside the int range (99999999999), returning the default 42 instead.
void TestIniFile::readFromFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // what the read returns, as text

    const QByteArray head("[WordSteno]\n");
    // Integers: decimal only, everything else reads as the default (42).
    QTest::newRow("decimal") << head + "JGTime=5\n" << "int" << "5";
    QTest::newRow("negative") << head + "JGTime=-3\n" << "int" << "-3";
    QTest::newRow("blanks around") << head + "  JGTime = 7  \n" << "int" << "7";
    QTest::newRow("abc") << head + "JGTime=abc\n" << "int" << "42";
    QTest::newRow("hex") << head + "JGTime=0x10\n" << "int" << "42";
    QTest::newRow("empty value") << head + "JGTime=\n" << "int" << "42";
    QTest::newRow("overflow") << head + "JGTime=99999999999\n" << "int" << "42";
    QTest::newRow("missing key") << head + "Other=1\n" << "int" << "42";
    QTest::newRow("other section") << QByteArray("[Sentence]\nJGTime=9\n") << "int" << "42";
    QTest::newRow("key and section case") << QByteArray("[wordsteno]\njgtime=8\n") << "int" << "8";
    QTest::newRow("first of two keys") << head + "JGTime=1\nJGTime=2\n" << "int" << "1";
    // Booleans read as integers; any non-zero value is true (default false here).
    QTest::newRow("bool 2") << head + "JGTime=2\n" << "bool" << "true";
    QTest::newRow("bool 0") << head + "JGTime=0\n" << "bool" << "false";
    QTest::newRow("bool abc") << head + "JGTime=abc\n" << "bool" << "false";
    // Damaged files still read what can be read.
    QTest::newRow("CRLF") << QByteArray("[WordSteno]\r\nJGTime=6\r\n") << "int" << "6";
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[WordSteno]\nJGTime=4\n") << "int" << "4";
    QTest::newRow("garbage lines") << QByteArray("\x01\x02garbage\n[\n]]\n=x\n[WordSteno]\nno equals\nJGTime=3\n")
                                   << "int" << "3";
    // A key above every section header belongs to no section, so it is never found.
    QTest::newRow("key before any section") << QByteArray("JGTime=5\n") << "int" << "42";
    // The value bytes are not valid UTF-8; the read must still succeed and fall back to the
    // default instead of failing the whole file.
    QTest::newRow("invalid UTF-8") << QByteArray("[WordSteno]\nJGTime=\xff\xfe\n") << "int" << "42";
    // Text values come back unchanged, Chinese included; no quoting is removed.
    QTest::newRow("chinese text") << QByteArray("[WordSteno]\nJGTime=俄语高频词汇(一)第1组\n") << "text"
                                  << QStringLiteral("俄语高频词汇(一)第1组");
    QTest::newRow("quotes stay") << QByteArray("[WordSteno]\nJGTime=\"a\"\n") << "text" << "\"a\"";
    // An empty file gives the supplied default for text as well.
    QTest::newRow("missing text") << QByteArray() << "text" << "默认";
}

// kind selects the reader. Each result is turned into text so that one expected column serves all
// three readers.
void TestIniFile::readFromFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    writeRaw(file);
    const IniFile ini(path());
    const QString section = QStringLiteral("WordSteno");
    const QString key = QStringLiteral("JGTime");
    QString actual;
    if (kind == QLatin1String("int"))
        actual = QString::number(ini.ReadInteger(section, key, 42));
    else if (kind == QLatin1String("bool"))
        actual = ini.ReadBool(section, key, false) ? QStringLiteral("true") : QStringLiteral("false");
    else
        actual = ini.ReadString(section, key, QStringLiteral("默认"));
    QCOMPARE(actual, expected);
}

// Two objects share one path, and reader exists before any write yet sees each one, so reads must
// notice changes made through another object. Booleans are stored as 0 or 1 (Mute=0), and lines
// end in a bare LF.
void TestIniFile::writeThenReadAcrossObjects()
{
    IniFile writer(path());
    IniFile reader(path());
    QVERIFY(writer.WriteString(QStringLiteral("WordSteno"), QStringLiteral("ZvSpeakCiShu"), QStringLiteral("5")));
    QVERIFY(writer.WriteBool(QStringLiteral("WordSteno"), QStringLiteral("Mute"), false));
    QVERIFY(writer.WriteString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                               QStringLiteral("俄语高频词汇(二)第3组")));
    QVERIFY(writer.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 3));
    QCOMPARE(reader.ReadInteger(QStringLiteral("WordSteno"), QStringLiteral("ZvSpeakCiShu"), 1), 5);
    QCOMPARE(reader.ReadBool(QStringLiteral("WordSteno"), QStringLiteral("Mute"), true), false);
    QCOMPARE(reader.ReadString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"), {}),
             QStringLiteral("俄语高频词汇(二)第3组"));
    QCOMPARE(reader.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0), 3);
    // Overwriting replaces the line rather than adding a second one.
    QVERIFY(writer.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 4));
    QCOMPARE(reader.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0), 4);
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QCOMPARE(text.count("SkinColor="), 1);
    QVERIFY(text.contains("ZvSpeakCiShu=5\n"));
    QVERIFY(text.contains("Mute=0\n"));
    QVERIFY(QString::fromUtf8(text).contains(QStringLiteral("LessonName=俄语高频词汇(二)第3组")));
}

// The planted file has a BOM, CRLF endings, a comment, a line with no equals sign and a blank
// line; both writes must keep all of them.
void TestIniFile::writeKeepsEverythingElse()
{
    writeRaw("\xEF\xBB\xBF; a comment\r\n[SystemSet]\r\nSkinColor=2\r\nmystery line\r\n\r\n"
             "[WordSteno]\r\nJGTime=3\r\n");
    IniFile ini(path());
    QVERIFY(ini.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 5));
    QVERIFY(ini.WriteString(QStringLiteral("WordSteno"), QStringLiteral("Note"), QStringLiteral("line1\nline2")));
    QCOMPARE(ini.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0), 2);
    QCOMPARE(ini.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0), 5);
    QCOMPARE(ini.ReadInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 0), 3);
    // A line break in a value would turn its second half into a line of its own.
    QCOMPARE(ini.ReadString(QStringLiteral("WordSteno"), QStringLiteral("Note"), {}),
             QStringLiteral("line1 line2"));
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("; a comment"));
    QVERIFY(text.contains("mystery line"));
    // The new key lands inside its section, before the next one.
    QVERIFY(text.indexOf("Hint_TS=5") < text.indexOf("[WordSteno]"));
}

// Reading a file that is not there neither creates it nor fails. The first write creates it with
// just the section and key, LF endings and no BOM.
void TestIniFile::missingFileIsCreatedOnFirstWrite()
{
    IniFile ini(path());
    QCOMPARE(ini.ReadBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), true), true);
    QVERIFY(!QFile::exists(path()));
    QVERIFY(ini.WriteBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false));
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[SystemSet]\nFirstRun=0\n"));
}

// A failed write must not leak into reads: the value given to it never appears and the default 7
// comes back. lastError() has to name the path.
void TestIniFile::failedWriteLosesNothing()
{
    // A folder where the file should be: the write cannot replace it.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Config.ini")));
    IniFile blocked(path());
    QVERIFY(!blocked.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 1));
    QVERIFY(blocked.lastError().contains(path()));
    QCOMPARE(blocked.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 7), 7);
    QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("Config.ini")));

    // A folder that does not exist.
    IniFile nowhere(m_dir.filePath(QStringLiteral("missing/Config.ini")));
    // The handler receives exactly one message for the failed write, the same text as lastError().
    QStringList told;
    nowhere.setWriteFailureHandler([&told](const QString &e) { told << e; });
    QVERIFY(!nowhere.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 1));
    QVERIFY(!nowhere.lastError().isEmpty());
    QCOMPARE(told, QStringList{nowhere.lastError()});
}

// A value of a million characters (three bytes each in UTF-8) checks that long lines are not cut
// short, and that a key written after it in the same section is still found.
void TestIniFile::longValueRoundTrips()
{
    const QString big(1024 * 1024, QChar(u'俄'));
    IniFile ini(path());
    QVERIFY(ini.WriteString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), big));
    QVERIFY(ini.WriteInteger(QStringLiteral("VoiceOut"), QStringLiteral("JGTime"), 2));
    QCOMPARE(ini.ReadString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), {}), big);
    QCOMPARE(ini.ReadInteger(QStringLiteral("VoiceOut"), QStringLiteral("JGTime"), 0), 2);
}

// The first write converts the whole file to UTF-8 and saves the untouched GB18030 bytes as
// Config.ini.bak. Reads before and after that write return the same book name.
void TestIniFile::legacyEncodingIsConvertedOnce()
{
    // A settings file carried over from a Chinese Windows system.
    const QString book = QStringLiteral("俄语高频词汇(一)第1组");
    QStringEncoder gb("GB18030");
    const QByteArray original = gb.encode(QStringLiteral("[WordSteno]\r\nBookName=%1\r\nJGTime=3\r\n").arg(book));
    writeRaw(original);

    IniFile ini(path());
    QCOMPARE(ini.ReadString(QStringLiteral("WordSteno"), QStringLiteral("BookName"), QString()), book);
    QVERIFY(ini.WriteInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 4));
    QCOMPARE(ini.ReadString(QStringLiteral("WordSteno"), QStringLiteral("BookName"), QString()), book);
    QCOMPARE(ini.ReadInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 0), 4);

    QFile bak(path() + QStringLiteral(".bak"));
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QCOMPARE(bak.readAll(), original);
    QFile now(path());
    QVERIFY(now.open(QIODevice::ReadOnly));
    const QByteArray converted = now.readAll();
    QVERIFY(converted.contains(book.toUtf8()));

    // Once converted, a later write leaves the kept original alone.
    QVERIFY(bak.remove());
    QVERIFY(ini.WriteInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 5));
    QVERIFY(!QFile::exists(path() + QStringLiteral(".bak")));
}

// A file that its owner can write but not read must not be rewritten: the write fails and the
// bytes on disk stay as they were.
void TestIniFile::unreadableFileIsNeverReplaced()
{
    const QByteArray content("[SystemSet]\nSkinColor=3\n[WordSteno]\nBookName=x\n");
    writeRaw(content);
    // Write-only for its owner: readable by nobody but a privileged user, so as root the
    // check runs in a child that gives up root first.
    QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    // The exit codes tell the parent what went wrong: 10 dropping root failed, 11 chmod failed, 12
    // the write succeeded, 13 the message did not name the file or differed from lastError().
    // _exit skips the destructors and exit handlers that the forked copy of the test process would
    // otherwise run.
    if (child == 0) {
        if (geteuid() == 0) {
            if (::chown(QFile::encodeName(path()).constData(), 65534, 65534) != 0 || setgid(65534) != 0
                || setuid(65534) != 0)
                _exit(10);
        }
        if (::chmod(QFile::encodeName(path()).constData(), 0200) != 0)
            _exit(11);
        IniFile ini(path());
        QString told;
        ini.setWriteFailureHandler([&told](const QString &e) { told = e; });
        const bool wrote = ini.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 5);
        _exit(wrote ? 12 : (told.contains(path()) && told == ini.lastError() ? 0 : 13));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // The mode is restored before any check that could fail, so the content check can read the
    // file and nothing stays unreadable if the test stops early.
    QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0644) == 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

// Twenty reads parse the file only once. The writer's new value keeps the file the same size and
// arrives immediately, yet the reader must notice it and parse exactly once more.
void TestIniFile::readsReuseTheParsedFileUntilItChanges()
{
    writeRaw("[WordSteno]\nJGTime=1\n");
    IniFile reader(path());
    IniFile writer(path());
    for (int i = 0; i < 20; ++i)
        QCOMPARE(reader.ReadInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 0), 1);
    QCOMPARE(reader.parseCount(), 1);
    // Another object's write of a value of the same length, at once, is still seen.
    QVERIFY(writer.WriteInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 2));
    QCOMPARE(reader.ReadInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 0), 2);
    QCOMPARE(reader.parseCount(), 2);
}

namespace {

// Encodes text as GB18030, the legacy encoding these tests plant in files.
QByteArray gb18030(const QString &text)
{
    QStringEncoder gb("GB18030");
    return gb.encode(text);
}

// Returns <missing> for a file that cannot be opened, so one comparison can tell an absent file
// from an empty one.
QByteArray contentOf(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// Runs check in a child process that has given up root (uid and gid 65534), so that the
/// file modes mean what they mean for a learner; the child's exit code is returned.
int asUnprivilegedUser(const std::function<int()> &check)
{
    // Returns -1 when fork fails, -2 when waitpid fails or the child does not exit normally, 100
    // when dropping root fails, and otherwise the check's own code. When not root, the check runs
    // as the current user.
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status);
}

} // namespace

// legacy becomes true as soon as any line is not valid UTF-8, even one stray byte in an otherwise
// UTF-8 file. Each line is then decoded on its own, so UTF-8 and GB18030 lines can mix in one
// file, with BOM, CRLF or bare CR line ends.
void TestIniFile::encodingIsDecidedPerLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("book");   // what BookName reads as
    QTest::addColumn<QString>("lesson"); // what LessonName reads as
    QTest::addColumn<bool>("legacy");

    const QString book = QStringLiteral("俄语入门词汇");
    const QString lesson = QStringLiteral("俄语高频词汇(一)第1组");
    const QByteArray head("[WordSteno]\n");
    const QByteArray utf8Book = "BookName=" + book.toUtf8() + "\n";
    const QByteArray utf8Lesson = "LessonName=" + lesson.toUtf8() + "\n";
    const QByteArray gbBook = "BookName=" + gb18030(book) + "\n";
    const QByteArray gbLesson = "LessonName=" + gb18030(lesson) + "\n";

    QTest::newRow("all UTF-8") << head + utf8Book + utf8Lesson << book << lesson << false;
    QTest::newRow("all GB18030") << head + gbBook + gbLesson << book << lesson << true;
    QTest::newRow("UTF-8 with one GB18030 line") << head + utf8Book + gbLesson << book << lesson << true;
    QTest::newRow("GB18030 with one UTF-8 line") << head + gbBook + utf8Lesson << book << lesson << true;
    QTest::newRow("UTF-8 with a stray byte line")
        << head + utf8Book + "Note=\xff\n" + utf8Lesson << book << lesson << true;
    QTest::newRow("BOM, CRLF and a GB18030 line")
        << "\xEF\xBB\xBF[WordSteno]\r\n" + gbBook.chopped(1) + "\r\n" + utf8Lesson.chopped(1) + "\r\n"
        << book << lesson << true;
    QTest::newRow("bare CR and a GB18030 line")
        << "[WordSteno]\r" + utf8Book.chopped(1) + "\r" + gbLesson.chopped(1) + "\r" << book << lesson << true;
}

void TestIniFile::encodingIsDecidedPerLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(bool, legacy);
    // It starts at the opposite of the expected value, so the comparison proves that decodeLines
    // sets the flag in both directions.
    bool wasLegacy = !legacy;
    IniFile::decodeLines(file, &wasLegacy);
    QCOMPARE(wasLegacy, legacy);

    writeRaw(file);
    IniFile ini(path());
    const QString section = QStringLiteral("WordSteno");
    QCOMPARE(ini.ReadString(section, QStringLiteral("BookName"), {}), book);
    QCOMPARE(ini.ReadString(section, QStringLiteral("LessonName"), {}), lesson);
    // The first write stores every line as UTF-8 and keeps the names.
    QVERIFY(ini.WriteInteger(section, QStringLiteral("JGTime"), 2));
    const QByteArray written = contentOf(path());
    QVERIFY(written.contains("BookName=" + book.toUtf8() + "\n"));
    QVERIFY(written.contains("LessonName=" + lesson.toUtf8() + "\n"));
    QCOMPARE(IniFile(path()).ReadString(section, QStringLiteral("LessonName"), {}), lesson);
    // A .bak appears only when the file held legacy lines. It is removed because all rows share
    // the directory and init() clears only Config.ini.
    QCOMPARE(contentOf(path() + QStringLiteral(".bak")), legacy ? file : QByteArray("<missing>"));
    QFile::remove(path() + QStringLiteral(".bak"));
}

// An existing Config.ini.bak is never overwritten: the first conversion saves to .1.bak and the
// next to .2.bak, each with its own original bytes.
void TestIniFile::backupsAreNumberedNeverOverwritten()
{
    const QString bak = path() + QStringLiteral(".bak");
    const QByteArray earlier("an earlier backup of the learner\n");
    QFile(bak).remove();
    {
        QFile f(bak);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    const QByteArray first = gb18030(QStringLiteral("[WordSteno]\nBookName=俄语一\n"));
    const QByteArray second = gb18030(QStringLiteral("[WordSteno]\nBookName=俄语二\n"));
    for (const QByteArray &original : {first, second}) {
        writeRaw(original);
        IniFile ini(path());
        QVERIFY(ini.WriteInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 1));
    }
    QCOMPARE(contentOf(bak), earlier);
    QCOMPARE(contentOf(path() + QStringLiteral(".1.bak")), first);
    QCOMPARE(contentOf(path() + QStringLiteral(".2.bak")), second);
    QVERIFY(contentOf(path()).contains(QStringLiteral("俄语二").toUtf8()));
    for (const QString &name : {bak, path() + QStringLiteral(".1.bak"), path() + QStringLiteral(".2.bak")})
        QFile::remove(name);
}

// Writes inside a Batch return true but touch no file (writeCount() stays 0) until a commit or the
// end of the batch. A nested Batch adds its writes to the outer one.
void TestIniFile::batchWritesOnceAndKeepsEveryKey()
{
    writeRaw("[SystemSet]\nSkinColor=2\n[Sentence]\nBookIdx=9\nJGTime=1\n");
    IniFile ini(path());
    IniFile other(path());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Sentence"), QStringLiteral("BookIdx"), 0), 9);
    const int parses = ini.parseCount();
    const QString s = QStringLiteral("Sentence");
    const QStringList names{QStringLiteral("常用俄语会话"), QStringLiteral("招呼与问候"),
                            QStringLiteral("招呼与问候—对话1")};
    {
        IniFile::Batch batch(ini);
        QVERIFY(ini.WriteInteger(s, QStringLiteral("BookIdx"), 0));
        QVERIFY(ini.WriteString(s, QStringLiteral("BookName"), names[0]));
        {
            // A batch inside another one writes with the outer one.
            IniFile::Batch inner(ini);
            QVERIFY(ini.WriteInteger(s, QStringLiteral("UnitIdx"), 1));
            QVERIFY(ini.WriteString(s, QStringLiteral("UnitName"), names[1]));
        }
        QCOMPARE(ini.writeCount(), 0);
        QVERIFY(ini.WriteInteger(s, QStringLiteral("LessonIdx"), 2));
        QVERIFY(ini.WriteString(s, QStringLiteral("LessonName"), names[2]));
        // Our own reads see the batch; the file does not have it yet.
        QCOMPARE(ini.ReadString(s, QStringLiteral("UnitName"), {}), names[1]);
        // The other object still reads the file, so it sees the old 9 until the commit.
        QCOMPARE(other.ReadInteger(s, QStringLiteral("BookIdx"), -1), 9);
        QVERIFY(batch.commit());
        QVERIFY(batch.commit()); // a second commit writes nothing more
    }
    // The whole batch, nested writes included, cost a single file write.
    QCOMPARE(ini.writeCount(), 1);
    for (IniFile *reader : {&ini, &other}) {
        QCOMPARE(reader->ReadInteger(s, QStringLiteral("BookIdx"), -1), 0);
        QCOMPARE(reader->ReadString(s, QStringLiteral("BookName"), {}), names[0]);
        QCOMPARE(reader->ReadInteger(s, QStringLiteral("UnitIdx"), -1), 1);
        QCOMPARE(reader->ReadString(s, QStringLiteral("UnitName"), {}), names[1]);
        QCOMPARE(reader->ReadInteger(s, QStringLiteral("LessonIdx"), -1), 2);
        QCOMPARE(reader->ReadString(s, QStringLiteral("LessonName"), {}), names[2]);
        QCOMPARE(reader->ReadInteger(s, QStringLiteral("JGTime"), -1), 1);
        QCOMPARE(reader->ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), -1), 2);
    }
    // Our own write left the parse valid: no reading back what we wrote.
    QCOMPARE(ini.parseCount(), parses);
    QVERIFY(ini.WriteInteger(s, QStringLiteral("JGTime"), 3));
    QCOMPARE(ini.ReadInteger(s, QStringLiteral("JGTime"), -1), 3);
    // A plain write outside a batch also keeps the parse, since the object already knows the text
    // it wrote.
    QCOMPARE(ini.parseCount(), parses);

    // A batch that cannot be written says so once, and the file keeps what it had.
    const QByteArray before = contentOf(path());
    IniFile blocked(m_dir.filePath(QStringLiteral("missing/Config.ini")));
    QStringList told;
    blocked.setWriteFailureHandler([&told](const QString &e) { told << e; });
    {
        IniFile::Batch batch(blocked);
        // These writes are only queued, so they succeed; the missing folder surfaces at commit,
        // which returns false.
        QVERIFY(blocked.WriteInteger(s, QStringLiteral("BookIdx"), 1));
        QVERIFY(blocked.WriteInteger(s, QStringLiteral("UnitIdx"), 1));
        QVERIFY(!batch.commit());
    }
    // The failure is reported once; leaving the batch scope after a failed commit does not report
    // it again.
    QCOMPARE(told.size(), 1);
    QCOMPARE(contentOf(path()), before);
}

// After the write the mode bits must be exactly what they were, for read-only, owner-only and
// group-readable files alike.
void TestIniFile::fileModeIsKept_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("read-only") << 0444;
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group readable") << 0640;
}

void TestIniFile::fileModeIsKept()
{
    QFETCH(int, mode);
    writeRaw("[SystemSet]\nSkinColor=1\n");
    const QByteArray name = QFile::encodeName(path());
    QVERIFY(::chmod(name.constData(), mode) == 0);
    IniFile ini(path());
    const bool wrote = ini.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 4);
    // Only root may write a read-only file; it stays read-only for everyone else.
    QCOMPARE(wrote, geteuid() == 0 || (mode & 0200));
    struct stat st;
    QVERIFY(::stat(name.constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), mode);
    QVERIFY(::chmod(name.constData(), 0644) == 0);
}

// When the learner may write the file but not its folder, the write still succeeds. The same inode
// and mode afterwards show the file was rewritten where it is.
void TestIniFile::unwritableFolderWritesTheFileInPlace()
{
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + QStringLiteral("/Config.ini");
    const QByteArray original("[SystemSet]\nSkinColor=1\n[WordSteno]\nBookName=x\n");
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray fileName = QFile::encodeName(name);
    // The temporary directory is opened so others can enter it, and the folder is made read-only,
    // so no new file can be created beside Config.ini.
    QVERIFY(::chmod(m_dir.path().toLocal8Bit().constData(), 0755) == 0);
    QVERIFY(::chmod(folderName.constData(), 0555) == 0);
    // Only root can hand the file to uid 65534. When not root, the chown failure is accepted: the
    // child keeps the current user, who already owns the file.
    QVERIFY(::chown(fileName.constData(), 65534, 65534) == 0 || geteuid() != 0);
    struct stat before;
    QVERIFY(::stat(fileName.constData(), &before) == 0);

    // The learner owns the file but not the folder: the file is written where it is.
    const int inPlace = asUnprivilegedUser([&name] {
        IniFile ini(name);
        if (!ini.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 3))
            return 1;
        if (!ini.WriteString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"), QStringLiteral("第2组")))
            return 2;
        return IniFile(name).ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0) == 3 ? 0 : 3;
    });
    QCOMPARE(inPlace, 0);
    struct stat after;
    QVERIFY(::stat(fileName.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    const QByteArray now = contentOf(name);
    QVERIFY(now.contains("SkinColor=3\n"));
    QVERIFY(now.contains("BookName=x\n"));
    QVERIFY(now.contains(QStringLiteral("LessonName=第2组\n").toUtf8()));

    // Neither the folder nor the file: the write fails and the file is as it was.
    QVERIFY(::chmod(fileName.constData(), 0444) == 0);
    const int refused = asUnprivilegedUser([&name] {
        IniFile ini(name);
        return ini.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 4) ? 1
            : ini.lastError().contains(name)                                                 ? 0
                                                                                             : 2;
    });
    QCOMPARE(refused, 0);
    QCOMPARE(contentOf(name), now);
    // The folder is made writable again so that the temporary directory and its contents can be
    // removed.
    QVERIFY(::chmod(folderName.constData(), 0755) == 0);
}

void TestIniFile::writeBehindIsReadAtOnceAndLandsWhole_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::newRow("UTF-8 file") << QByteArray("[SystemSet]\nSkinColor=2\n");
    // GB18030 from an old system: the background write converts it and keeps the original.
    QTest::newRow("legacy file") << QByteArray("[Word]\nLessonName=\xB5\xDA\xD2\xBB\xBF\xCE\n");
}

// With write-behind, each WriteInteger returns true at once and a second object on the path reads
// the new value immediately. The batch scope has no commit call, so its end commits it, as the
// read after it shows.
void TestIniFile::writeBehindIsReadAtOnceAndLandsWhole()
{
    QFETCH(QByteArray, original);
    writeRaw(original);
    {
        IniFile writer(path());
        writer.setWriteBehind(true);
        const IniFile reader(path());
        // A slider dragged end to end writes every step; each is read back at once, by any
        // object on the file, before the disk has it.
        for (int v = -50; v <= 50; ++v) {
            QVERIFY(writer.WriteInteger(
                QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), v));
            QCOMPARE(
                reader.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), 99),
                v);
        }
        {
            IniFile::Batch batch(writer);
            writer.WriteString(
                QStringLiteral("Word"), QStringLiteral("Unit"), QStringLiteral("第二单元"));
            writer.WriteInteger(QStringLiteral("Word"), QStringLiteral("RecNo"), 7);
        }
        QCOMPARE(reader.ReadString(QStringLiteral("Word"), QStringLiteral("Unit"), {}),
            QStringLiteral("第二单元"));
        // waitForWrites() blocks until the queued text is on disk and returns false on failure,
        // with lastError() giving the reason.
        QVERIFY2(writer.waitForWrites(), qPrintable(writer.lastError()));
        // Once written, the file is read as our own text, not parsed again.
        const int parses = reader.parseCount();
        QCOMPARE(reader.ReadInteger(QStringLiteral("Word"), QStringLiteral("RecNo"), 0), 7);
        QCOMPARE(reader.parseCount(), parses);
        QVERIFY(writer.WriteInteger(QStringLiteral("Word"), QStringLiteral("RecNo"), 8));
    } // the writer waits for its last text as it goes
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The 101 quick writes must leave a single ZvTTSSpeed_A line holding the last value, 50.
    QCOMPARE(text.count(QStringLiteral("ZvTTSSpeed_A=")), 1);
    QVERIFY(text.contains(QStringLiteral("ZvTTSSpeed_A=50\n")));
    QVERIFY(text.contains(QStringLiteral("Unit=第二单元\n")));
    QVERIFY(text.contains(QStringLiteral("RecNo=8\n")));
    // Only the legacy row's original contains byte 0xB5, which is how the checks below tell the
    // two rows apart.
    const bool legacy = original.contains('\xB5');
    QCOMPARE(text.contains(QStringLiteral("LessonName=第一课")), legacy);
    QCOMPARE(QFile::exists(path() + QStringLiteral(".bak")), legacy);
    // One original kept, however many texts followed the conversion.
    QVERIFY(!QFile::exists(path() + QStringLiteral(".1.bak")));
    if (legacy) {
        QFile bak(path() + QStringLiteral(".bak"));
        QVERIFY(bak.open(QIODevice::ReadOnly));
        QCOMPARE(bak.readAll(), original);
    }
}

void TestIniFile::writeBehindFailureIsReportedAfterwards()
{
    // What can be known before writing fails at once: a folder where the file should be.
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Config.ini")));
        IniFile ini(path());
        ini.setWriteBehind(true);
        QStringList told;
        ini.setWriteFailureHandler([&](const QString &e) { told << e; });
        // The write returns false now instead of being queued, because a folder stands where the
        // file should be.
        QVERIFY(!ini.WriteInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 1));
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(path()));
        QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("Config.ini")));
    }
    // A full disk is found only by the write itself: the learner is told afterwards, the
    // file keeps what it had, and reads go back to it.
    FullFilesystem disk(256);
    if (!disk.ok())
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    const QString file = disk.file(QStringLiteral("Config.ini"));
    const QByteArray old("[SystemSet]\nSkinColor=2\n");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    }
    // The small filesystem is filled, so the next write runs out of space only when it reaches the
    // disk.
    QVERIFY(disk.fill());
    IniFile ini(file);
    ini.setWriteBehind(true);
    QStringList told;
    ini.setWriteFailureHandler([&](const QString &e) { told << e; });
    // The 8000-character write is only queued, so it returns true.
    QVERIFY(
        ini.WriteString(QStringLiteral("SystemSet"), QStringLiteral("Note"), QString(8000, u'字')));
    // waitForWrites() is where the failure is found, after the fact.
    QVERIFY(!ini.waitForWrites());
    QVERIFY(!ini.lastError().isEmpty());
    // QTRY_COMPARE polls and processes events until its timeout, so the handler need not have run
    // by the time waitForWrites() returns.
    QTRY_COMPARE(told.size(), 1);
    // After the failure, reads drop the unwritten value and give what the file holds again.
    QCOMPARE(ini.ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0), 2);
    QCOMPARE(
        ini.ReadString(QStringLiteral("SystemSet"), QStringLiteral("Note"), QStringLiteral("无")),
        QStringLiteral("无"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
