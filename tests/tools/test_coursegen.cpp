/*
 * Tests the course generator in two ways: as a child process through runCoursegen (generate,
 * --verify, --check-speech, --phonemes) and in process through Content::read, Generator and
 * DataStore. The helpers in the anonymous namespace do two jobs. copyTree and appendLine build a
 * changed copy of the fixture content. folderContent and writtenAt fingerprint an output folder so
 * that two runs can be compared. Most process tests copy the fixture into a temporary folder,
 * append one line, run the tool, and check its exit code and printed text. The in-process tests
 * open the written databases with the runtime keys and decipher the stored text to compare it with
 * the sources.
 */
#include "content.h"
#include "datastore.h"
#include "descrypt.h"
#include "generator.h"
#include "runtimekeys.h"
#include "speechcheck.h"
#include "sounddecoder.h"
#include "speech.h"
#include "verifier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

// An absolute path under the source tree, built from a compile-time definition. Tests that change
// content copy this folder first and then edit the copy.
const QString kFixture = QStringLiteral(ZHUXI_SOURCE_DIR "/tests/fixtures/content");
// The tool binary in the build tree. Tests start it as a separate process rather than calling its
// code.
const QString kCoursegen = QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen");

// Returns the tool's exit code, or -1 when the tool runs past two minutes or does not exit
// normally. A crash therefore gives -1, which matches neither the 0 nor the 1 that the tests
// expect.
int runCoursegen(const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    // Errors, warnings and the summary all end up in one string, in the order they were printed,
    // so a test can search that one string for any of them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A relative --content path such as tests/fixtures/content resolves from here as it does from
    // the project root.
    p.setWorkingDirectory(QStringLiteral(ZHUXI_SOURCE_DIR));
    p.start(kCoursegen, args);
    // On a timeout, output is left untouched and the caller gets -1.
    if (!p.waitForFinished(120000))
        return -1;
    // Output is only read once the process has finished, so it holds everything the tool printed.
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Copies a folder recursively and ignores any copy that fails. QFile::copy refuses to overwrite an
// existing file, so the target should be empty, such as a new QTemporaryDir.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Hidden entries are skipped because QDir::Hidden is not in the filter.
    for (const QFileInfo &e : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (e.isDir())
            copyTree(e.filePath(), QDir(to).filePath(e.fileName()));
        else
            QFile::copy(e.filePath(), QDir(to).filePath(e.fileName()));
    }
}

// Appends the line and a newline. If the file does not already end in a newline, the new text
// joins its last line.
void appendLine(const QString &file, const QByteArray &line)
{
    QFile f(file);
    // On failure, QVERIFY returns from this helper only. The calling test records the failure and
    // carries on with its next statement.
    QVERIFY(f.open(QIODevice::Append));
    f.write(line + '\n');
}

/// Every file of a program folder by its relative path: a database as the rows of each of its
/// tables (its bytes differ from run to run by its random salt), any other file as its bytes.
QMap<QString, QString> folderContent(const QString &folder)
{
    QMap<QString, QString> out;
    // The walk includes subfolders, so keys keep their folder, as in data/cw_test.dat.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = QDir(folder).relativeFilePath(file);
        // Any name that does not end in .dat, in any case, is fingerprinted by the SHA-256 of its
        // bytes. VoiceName.Dat is treated as a database.
        if (!name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
            QFile f(file);
            // An unreadable file maps to a fixed marker instead of being left out, so the key
            // still exists for comparison.
            out[name] = f.open(QIODevice::ReadOnly)
                ? QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
                : QStringLiteral("unreadable");
            continue;
        }
        SqlDatabase db(QStringLiteral("compared"));
        // The file is opened with the runtime password, so the rows are compared as the program
        // reads them, not as stored bytes.
        db.configure(file, RuntimeKeys::databasePassword());
        // Ordering by name makes the hash independent of the order in which the tables were
        // created.
        const auto tables = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        // A database that cannot be queried maps to its error text, so a damaged file differs from
        // a good one.
        if (!tables) {
            out[name] = db.lastError();
            continue;
        }
        // A single hash covers all tables. For each table it adds the table name on its own line,
        // then each row as tab-ended values followed by a newline.
        QCryptographicHash rows(QCryptographicHash::Sha256);
        for (int t = 0; t < tables->RecordCount(); ++t) {
            const QString table = tables->value(t, u"name").toString();
            const auto all = db.readTable(table);
            rows.addData(table.toUtf8() + '\n');
            // A table whose read fails contributes only its name.
            for (const QVariantList &row : all ? all->rows() : QList<QVariantList>()) {
                for (const QVariant &v : row)
                    rows.addData((v.isNull() ? QByteArray("NULL") : v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8()) + '\t');
                rows.addData("\n");
            }
        }
        out[name] = QString::fromLatin1(rows.result().toHex());
    }
    return out;
}

/// When a file was last written: its inode and modification time (a rename into place gives
/// another inode, a write in place another time).
QString writtenAt(const QString &file)
{
    // The inode and the nanosecond modification time are read through POSIX stat, since both are
    // needed to tell a rename from a rewrite in place.
    struct stat st;
    // A file that stat cannot reach reads as "missing", so deleting a file also changes the
    // result.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1 %2.%3").arg(qulonglong(st.st_ino)).arg(qlonglong(st.st_mtim.tv_sec)).arg(qlonglong(st.st_mtim.tv_nsec));
}

} // namespace

// Each private slot is one test. A slot with a _data partner runs once per row that the partner
// adds.
class TestCoursegen : public QObject
{
    Q_OBJECT
private slots:
    void generatesAndVerifies();
    void dataReadsBackDeciphered();
    void neverOverwritesUserData();
    void shippedContentIsComplete();
    void pronunciationsReplaceMarkedWords_data();
    void pronunciationsReplaceMarkedWords();
    void rejectsBadContent_data();
    void rejectsBadContent();
    void speechCheckFindsWrongSounds_data();
    void speechCheckFindsWrongSounds();
    void speechCheckSeesEveryFaultOfTheVoiceAlone();
    void phonemesShowsEachPhrase();
    void soundsMadeAheadGoToTheirRows();
    void clipCacheMakesOnlyWhatChanged();
    void runAfterAChangeRewritesOnlyWhatChanged();
};

// Exercises the whole path a user takes. It generates into a temporary folder, checks the files
// that should exist, runs --verify, and decodes some sounds. Then it damages one database and
// expects --verify to fail.
void TestCoursegen::generatesAndVerifies()
{
    QTemporaryDir out;
    QString output;
    // A relative content folder, as ./run.sh passes it.
    QCOMPARE(runCoursegen({"--content", "tests/fixtures/content", "--out", out.path()}, &output), 0);
    // Each name is checked on its own, so a failure message names the missing file.
    for (const char *name : {"m_Data.dat", "u_Data.dat", "VoiceDB.dat", "GData.dat", "Resource.dat",
                             "VoiceName.Dat", "cw_test.dat", "cw_second.dat", "cj_test.dat"})
        QVERIFY2(QFile::exists(out.filePath(QStringLiteral("data/") + name)), name);
    QVERIFY(QFile::exists(out.filePath(QStringLiteral("help/Main.htm"))));
    // No temporary file is left behind.
    QCOMPARE(QDir(out.filePath(QStringLiteral("data"))).entryList({"*.part"}, QDir::Files), QStringList());

    // --verify exits 0 on a good folder and prints what it counted. The exact string fixes the
    // fixture's sizes.
    QCOMPARE(runCoursegen({"--verify", out.path()}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("books 5, units 4, lessons 6, words 8, sentences 3, letters 2, "
                                            "symbols 2, samples 2, documents 4")),
             qPrintable(output));
    // Every word, sentence, letter, symbol and sample has both its sounds, plus the 14 files of
    // silences, effects and test sentences.
    QVERIFY2(output.contains(QStringLiteral("sounds 42")), qPrintable(output));

    // Silences are exactly as long as their names say.
    for (int s = 1; s <= 5; ++s) {
        // The silence files are named 1 to 5 after their length in seconds.
        const auto pcm = SoundDecoder::decodeFile(out.filePath(QStringLiteral("MuteData/%1.MP3").arg(s)));
        QVERIFY(pcm);
        QCOMPARE(pcm->sampleRate, 44100);
        QCOMPARE(pcm->channels, 2);
        // The 30 ms of leeway is 0.03 × 44100 = 1323 frames. For 3.MP3, anything from 2970 to 3030
        // ms passes.
        QVERIFY2(qAbs(pcm->durationMs() - s * 1000) <= 30, qPrintable(QString::number(pcm->durationMs())));
    }
    // The effect sounds are all different.
    QSet<QByteArray> effects;
    // Seven names go into a set. Two files with identical bytes would collapse into one entry and
    // fail the count of 7.
    for (const char *name : {"ok.wav", "no.wav", "click.wav", "fail.wav", "WRONG.wav", "pass.wav", "Win.wav"}) {
        QFile f(out.filePath(QLatin1String(name)));
        QVERIFY2(f.open(QIODevice::ReadOnly), name);
        effects.insert(f.readAll());
    }
    QCOMPARE(effects.size(), 7);
    // A word's Russian sound is speech: a plausible length and clearly not silence.
    {
        // Row 2 of TB_Word is read straight from the generated file with the runtime database
        // password.
        SqlDatabase words(DbName::kWordData);
        words.configure(out.filePath(QStringLiteral("data/cw_test.dat")), RuntimeKeys::databasePassword());
        const auto rows = words.readTable(QStringLiteral("TB_Word"));
        QVERIFY(rows);
        // Sound_Zv holds encoded clip bytes, which decode turns into PCM.
        const auto pcm = SoundDecoder::decode(rows->value(2, u"Sound_Zv").toByteArray());
        QVERIFY(pcm);
        QVERIFY2(pcm->durationMs() > 250 && pcm->durationMs() < 3000, qPrintable(QString::number(pcm->durationMs())));
        double energy = 0;
        for (qint16 v : pcm->samples)
            energy += double(v) * v;
        // Checks the RMS on the 16-bit scale. Silence gives 0, while a sine at half amplitude
        // gives about 16383 / √2 ≈ 11585. An empty decode gives 0/0, a NaN, which also fails the
        // comparison.
        QVERIFY(std::sqrt(energy / pcm->samples.size()) > 500);
    }

    // A damaged file makes --verify fail, naming the file.
    QFile broken(out.filePath(QStringLiteral("data/GData.dat")));
    // Truncating the file and writing seven bytes leaves something that is no longer a database.
    // --verify must then exit 1 and name that file.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("garbage");
    broken.close();
    QCOMPARE(runCoursegen({"--verify", out.path()}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("GData.dat")), qPrintable(output));
}

// Runs everything in process: Content::read, then Generator::write, then the program's own
// DataStore opens the result.
void TestCoursegen::dataReadsBackDeciphered()
{
    QTemporaryDir out;
    QStringList errors;
    const Content::Course course = Content::read(kFixture, &errors);
    // Any reading errors make the later checks meaningless, so the error list must be empty first.
    QCOMPARE(errors, QStringList());
    Generator generator;
    QVERIFY(generator.write(course, out.path(), &errors));

    // ZHUXI_HOME points the standard configuration at the output folder. It is unset again at the
    // end of the test.
    qputenv("ZHUXI_HOME", out.path().toUtf8());
    DataStore store;
    store.configureStandard();
    const auto books = store.database(DbName::kMenuData).readTable(QStringLiteral("TB_cBook"));
    QVERIFY(books);
    // Three word books, with the user book in row 2, the last of the three.
    QCOMPARE(books->RecordCount(), 3);
    QCOMPARE(books->value(2, u"Book").toString(), QStringLiteral("用户词库"));
    QCOMPARE(books->value(2, u"DBFileName").toString(), QStringLiteral("u_Data.dat"));
    const auto jbooks = store.database(DbName::kMenuData).readTable(QStringLiteral("TB_jBook"));
    QVERIFY(jbooks);
    QCOMPARE(jbooks->value(jbooks->RecordCount() - 1, u"Book").toString(), QStringLiteral("用户句子"));

    // An empty string from OpenCourseDatabase means the course database opened. The lesson is then
    // selected with a named :dept1 parameter.
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Word"), QStringLiteral("俄语高频词汇")), QString());
    const auto words = store.database(DbName::kWordData)
                               .select(QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1"),
                                       {{QStringLiteral("dept1"), QStringLiteral("俄语高频词汇(一)第1组")}});
    QVERIFY(words);
    QCOMPARE(words->RecordCount(), 4);
    const QByteArray key = RuntimeKeys::wordTextKey();
    // Stored text is enciphered hexadecimal, and deciphers to the source text.
    QVERIFY(!words->value(2, u"DanCi").toString().contains(QStringLiteral("молоко")));
    // toLatin1 is enough here because the stored form is hexadecimal digits.
    QCOMPARE(DESCrypt::DecryptRussianText(words->value(2, u"DanCi").toString().toLatin1(), key),
             QStringLiteral("молоко"));
    QCOMPARE(DESCrypt::DecryptChineseText(words->value(2, u"CiYi").toString().toLatin1(), key),
             QStringLiteral("牛奶"));
    QCOMPARE(DESCrypt::DecryptRussianText(words->value(3, u"DanCi").toString().toLatin1(), key),
             QStringLiteral("стол (м.)"));
    // The phonetic and part-of-speech columns are stored as plain text and compared directly.
    QCOMPARE(words->value(2, u"YinBiao").toString(), QStringLiteral("[məlɐˈko]"));
    QCOMPARE(words->value(2, u"CiXing").toString(), QStringLiteral("名"));

    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Sentence"), QStringLiteral("常用俄语会话")), QString());
    const auto sentences = store.database(DbName::kSentenceData)
                                   .select(QStringLiteral("select *\nFrom TB_Sentence\nWhere Lesson=:dept1"),
                                           {{QStringLiteral("dept1"), QStringLiteral("招呼与问候—对话1")}});
    QVERIFY(sentences);
    QCOMPARE(sentences->RecordCount(), 2);
    // Sentences are deciphered with their own key, separate from the word key.
    const QByteArray skey = RuntimeKeys::sentenceTextKey();
    QCOMPARE(DESCrypt::DecryptRussianText(sentences->value(1, u"JuZi").toString().toLatin1(), skey),
             QStringLiteral("Как дела?"));
    QCOMPARE(DESCrypt::DecryptChineseText(sentences->value(1, u"JuYi").toString().toLatin1(), skey),
             QStringLiteral("你好吗？"));

    const auto docs = store.database(DbName::kGrammar)
                              .select(QStringLiteral("Select * From Introduction_Data Where Title=:t"),
                                      {{QStringLiteral("t"), QStringLiteral("元音'弱化")}});
    QVERIFY(docs);
    QCOMPARE(docs->RecordCount(), 1);
    // Symbols written with an apostrophe are keys of their own in WordSample.
    const auto symbol = store.database(DbName::kRussianVoice)
                                .select(QStringLiteral("select *\nFrom WordSample\nWhere Letter=:dept1"),
                                        {{QStringLiteral("dept1"), QStringLiteral("б'")}});
    QVERIFY(symbol);
    QCOMPARE(symbol->text(u"Word"), QStringLiteral("бить"));
    qunsetenv("ZHUXI_HOME");
}

// A row added to the user database between two generator runs must still be there after the second
// run.
void TestCoursegen::neverOverwritesUserData()
{
    QTemporaryDir out;
    QCOMPARE(runCoursegen({"--content", kFixture, "--out", out.path()}), 0);
    const QString user = out.filePath(QStringLiteral("data/u_Data.dat"));
    {
        SqlDatabase db(DbName::kUserData);
        db.configure(user, RuntimeKeys::databasePassword());
        // This unit stands in for data the user made in the application.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TB_cUnit (Book, Unit) VALUES ('用户词库', '我的单元')")));
        const auto tables = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                                     "AND name LIKE 'TB_%' ORDER BY name"));
        QVERIFY(tables);
        QStringList names;
        for (const QVariantList &row : tables->rows())
            names << row.value(0).toString();
        // SQLite sorts names by byte value, so upper-case S and W (0x53, 0x57) sort before the
        // lower-case c (0x63) of TB_cLesson.
        QCOMPARE(names, QStringList({"TB_Sentence", "TB_Word", "TB_cLesson", "TB_cUnit", "TB_jLesson", "TB_jUnit"}));
    }
    QCOMPARE(runCoursegen({"--content", kFixture, "--out", out.path()}), 0);
    SqlDatabase db(DbName::kUserData);
    db.configure(user, RuntimeKeys::databasePassword());
    const auto rows = db.readTable(QStringLiteral("TB_cUnit"));
    QVERIFY2(rows, qPrintable(db.lastError()));
    // Exactly one row means the second run neither emptied the table nor added rows of its own.
    QCOMPARE(rows->RecordCount(), 1);
    QCOMPARE(rows->text(u"Unit"), QStringLiteral("我的单元"));
}

// Reads the real content folder, not the fixture, and checks the names and sizes that the default
// lessons and tables need.
void TestCoursegen::shippedContentIsComplete()
{
    QStringList errors;
    const Content::Course course = Content::read(QStringLiteral(ZHUXI_SOURCE_DIR "/content"), &errors);
    QCOMPARE(errors, QStringList());

    // The default word lesson exists, and the high-frequency book has full lessons of 20.
    const Content::WordBook *gaopin = nullptr;
    // Leaves the pointer on the last book with that name. It points into course.wordBooks and is
    // valid while course lives.
    for (const Content::WordBook &b : course.wordBooks)
        gaopin = b.name == QStringLiteral("俄语高频词汇") ? &b : gaopin;
    QVERIFY(gaopin);
    QCOMPARE(gaopin->units.first().name, QStringLiteral("俄语高频词汇(一)"));
    QCOMPARE(gaopin->units.first().lessons.first(), QStringLiteral("俄语高频词汇(一)第1组"));
    QVERIFY(gaopin->units.size() >= 4);
    QMap<QString, int> perLesson;
    for (const Content::Word &w : gaopin->words)
        ++perLesson[w.lesson];
    // Every lesson of every unit must hold exactly 20 words. value() gives 0 for a lesson with no
    // words, which fails too.
    for (const Content::Unit &u : gaopin->units) {
        QVERIFY(u.lessons.size() >= 3);
        for (const QString &l : u.lessons)
            QVERIFY2(perLesson.value(l) == 20, qPrintable(l));
    }
    QVERIFY(course.wordBooks.size() >= 2);

    // The default sentence lesson.
    QVERIFY(!course.sentenceBooks.isEmpty());
    QCOMPARE(course.sentenceBooks.first().name, QStringLiteral("常用俄语会话"));
    QCOMPARE(course.sentenceBooks.first().units.first().name, QStringLiteral("招呼与问候"));
    QCOMPARE(course.sentenceBooks.first().units.first().lessons.first(), QStringLiteral("招呼与问候—对话1"));

    // The alphabet and every key of the symbol table.
    QCOMPARE(course.letters.size(), 33);
    QCOMPARE(course.letters.first().letter, QStringLiteral("а"));
    QCOMPARE(course.letters.last().letter, QStringLiteral("я"));
    QStringList symbols;
    for (const Content::Symbol &s : course.symbols) {
        symbols << s.symbol;
        QVERIFY2(s.samples.size() >= 2 && s.samples.size() <= 5, qPrintable(s.symbol));
    }
    const QStringList expected = QStringLiteral(
            "а о у э ы и я ё ю е б в г д з к л м н п р с т ф х ж ш ц ъ б' в' г' д' з' к' л' м' н' п' р' "
            "с' т' ф' х' j' ч' ш' ь").split(u' ');
    // The comparison is between sets, so the order in the content and any repeated symbol do not
    // matter.
    QCOMPARE(QSet<QString>(symbols.begin(), symbols.end()), QSet<QString>(expected.begin(), expected.end()));
    QVERIFY(course.introduction.size() >= 10);
    QVERIFY(course.grammar.size() >= 12);
    QVERIFY(!course.testRussian.isEmpty() && !course.testChinese.isEmpty());
}

void TestCoursegen::pronunciationsReplaceMarkedWords_data()
{
    QTest::addColumn<QString>("speech");
    QTest::addColumn<QString>("spoken");
    // A pronunciation replaces a word only when its letters and stress mark match. A capital first
    // letter still matches. A different stress, or the same letters inside a longer word, are left
    // as written.
    QTest::newRow("word") << QStringLiteral("пото́м") << QStringLiteral("[[pVt'om]]");
    QTest::newRow("capitalised in a sentence") << QStringLiteral("Пото́м пое́дем.") << QStringLiteral("[[pVt'om]] пое́дем.");
    QTest::newRow("other stress is another word") << QStringLiteral("по́том") << QStringLiteral("по́том");
    QTest::newRow("inside a longer word") << QStringLiteral("потомо́к") << QStringLiteral("потомо́к");
}

void TestCoursegen::pronunciationsReplaceMarkedWords()
{
    QFETCH(QString, speech);
    QFETCH(QString, spoken);
    // One entry, keyed by the stressed spelling.
    const QHash<QString, QString> pron{{QStringLiteral("пото́м"), QStringLiteral("[[pVt'om]]")}};
    QCOMPARE(Content::applyPronunciations(speech, pron), spoken);
}

void TestCoursegen::rejectsBadContent_data()
{
    // Each row gives a file, a line to append to it, and a piece of text that the error output
    // must contain.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");
    // Here the message only needs to name the file followed by a colon.
    QTest::newRow("too few fields") << "words/tiny.txt" << QByteArray("слово | [x]") << "words/tiny.txt:";
    QTest::newRow("stress mark in DanCi") << "words/tiny.txt" << QByteArray("до\xcc\x81м | [dom] | 名 | 房子")
                                          << "stress";
    QTest::newRow("Chinese in a Russian field") << "words/tiny.txt" << QByteArray("вид (完) | [vit] | 名 | 样子")
                                                << "866";
    QTest::newRow("lesson named twice") << "words/tiny.txt" << QByteArray("@lesson 俄语高频词汇(一)第1组")
                                        << "twice";
    // The unit name is already used in another book, so adding it to the second word file repeats
    // it across books.
    QTest::newRow("unit named in two books") << "words/z_second.txt" << QByteArray("@unit 俄语高频词汇(一)")
                                             << "unit 俄语高频词汇(一) appears twice";
    // A path that climbs out of the data folder must be rejected with a message about @file.
    QTest::newRow("unsafe file name") << "sentences/tiny.txt" << QByteArray("@file ../evil.dat") << "@file";
    // The voice clips a lone [i] to a blip: a letter's model sound must last a syllable.
    QTest::newRow("letter sound a blip") << "letters.txt" << QByteArray("и | [['i]]")
                                         << "letter и: the model sound \"[['i]]\" lasts";
    // A tree row whose parent is not defined anywhere in the file.
    QTest::newRow("tree parent unknown") << "grammar/tree.txt" << QByteArray("9 | 8 | 孤儿") << "parent";
}

// Each row works on its own fresh copy of the fixture, so no row affects another or the fixture.
// The exit code must be exactly 1.
void TestCoursegen::rejectsBadContent()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QTemporaryDir content;
    QTemporaryDir out;
    copyTree(kFixture, content.path());
    appendLine(content.filePath(file), line);
    QString output;
    QCOMPARE(runCoursegen({"--content", content.path(), "--out", out.path()}, &output), 1);
    QVERIFY2(output.contains(message), qPrintable(output));
}

void TestCoursegen::speechCheckFindsWrongSounds_data()
{
    // Each text is paired with the phoneme string the voice produces for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("fault"); // the kind found; empty when the text is said right
    // What espeak-ng says for these texts from their letters, against what the rules require.
    QTest::newRow("к said as its letter name") << "к нам" << "k'A n'Am" << "letter name";
    QTest::newRow("в said as its letter name") << "в па́рке" << "v'E p'ark;e" << "letter name";
    // Rows with an empty fault demand no faults at all. They show readings the check accepts.
    QTest::newRow("к joined to its host") << "к нам" << "kn'Am" << "";
    QTest::newRow("до stressed") << "До свида́ния!" << "d'o sv;id'An;ija" << "clitic";
    QTest::newRow("без stressed") << "без га́за" << "b;'es g'Aza#" << "clitic";
    QTest::newRow("stress on another vowel") << "пода́рок" << "p'odVrVk" << "stress";
    QTest::newRow("д not devoiced") << "мла́дший" << "ml'AdSyj" << "voicing";
    QTest::newRow("с not voiced") << "с бра́том" << "zb@-r'AtVm" << "";
    QTest::newRow("с not voiced before б") << "с бра́том" << "s b@-r'AtVm" << "voicing";
    QTest::newRow("я not reduced") << "язы́к" << "jaz'yk" << "reduction";
    QTest::newRow("а after ч not reduced") << "часы́" << "tS;as'y" << "reduction";
    QTest::newRow("г of немного said в") << "немно́го" << "n;imn'ovV" << "sound";
    QTest::newRow("нн said twice") << "оди́ннадцать" << "Vd;'in:VttsVt;" << "double";
    QTest::newRow("silent в said") << "здра́вствуйте" << "zd@-r'Avstvujt;i" << "silent";
    QTest::newRow("soft end lost") << "конь" << "k'on" << "soft";
    QTest::newRow("soft end kept") << "конь" << "k'on;I^" << "";
}

// russianReading gives what the rules require for the text, and faults compares that with the
// voice's string.
void TestCoursegen::speechCheckFindsWrongSounds()
{
    QFETCH(QString, text);
    QFETCH(QString, said);
    QFETCH(QString, fault);
    const QStringList faults = SpeechCheck::faults(Speech::russianReading(text), said);
    // An empty expectation needs an empty list. Otherwise any one fault beginning with the kind
    // and a colon passes, and extra faults are allowed.
    if (fault.isEmpty())
        QCOMPARE(faults, QStringList());
    else
        QVERIFY2(std::any_of(faults.cbegin(), faults.cend(),
                             [&](const QString &f) { return f.startsWith(fault + u':'); }),
                 qPrintable(faults.join(u'\n')));
}

void TestCoursegen::speechCheckSeesEveryFaultOfTheVoiceAlone()
{
    // A small course of texts with one fault class each, as the voice says them from their
    // letters: the check finds every class there, and none once the rules speak.
    QTemporaryDir content;
    copyTree(kFixture, content.path());
    QFile book(content.filePath(QStringLiteral("sentences/faults.txt")));
    QVERIFY(book.open(QIODevice::WriteOnly));
    // Each line holds the Russian, the Chinese and the stressed Russian, separated by " | ". There
    // is one text per fault kind checked below.
    book.write("@book 语音检查\n@file cj_faults.dat\n@unit 语音检查\n@lesson 语音检查—1\n"
               "Иди к нам! | 到我们这儿来！ | Иди́ к нам!\n"
               "До свидания! | 再见！ | До свида́ния!\n"
               "Он младший брат. | 他是弟弟。 | Он мла́дший брат.\n"
               "Какой язык? | 什么语言？ | Како́й язы́к?\n"
               "Дай немного. | 给一点。 | Дай немно́го.\n");
    book.close();
    QString output;
    // --voice-only checks what the voice says alone. Exit code 1 shows that faults were found.
    QCOMPARE(runCoursegen({"--check-speech", content.path(), "--voice-only"}, &output), 1);
    for (const char *kind : {"letter name ", "clitic ", "voicing ", "reduction ", "sound "})
        QVERIFY2(output.contains(QLatin1String(kind)), qPrintable(QLatin1String(kind) + output));
    // Without --voice-only, the same content must exit 0 and report zero faults.
    QCOMPARE(runCoursegen({"--check-speech", content.path()}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral(" 0 faults")), qPrintable(output));
}

void TestCoursegen::phonemesShowsEachPhrase()
{
    QString output;
    // Two sentences in one argument should come back as two phrases.
    QCOMPARE(runCoursegen({"--phonemes", QStringLiteral("До свида́ния! С бра́том.")}, &output), 0);
    // One line per phrase; a warning Qt prints about the environment is not one of them.
    QStringList lines = output.trimmed().split(u'\n');
    lines.removeIf([](const QString &line) { return !line.contains(QStringLiteral(" | ")); });
    QCOMPARE(lines.size(), 2);
    // The reading is wrapped in [[ ]], with the punctuation left outside it.
    QVERIFY2(lines[0].startsWith(QStringLiteral("До свида́ния! | [[d@sv;id'An;ij@]]! | ")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QStringLiteral("[[zbr'At@m]]")), qPrintable(lines[1]));
}

// Generator is given a callable in place of a real voice. Its clip is the language number, a colon
// and the text, so each stored clip shows which text it was made for.
void TestCoursegen::soundsMadeAheadGoToTheirRows()
{
    QTemporaryDir out;
    QStringList errors;
    const Content::Course course = Content::read(kFixture, &errors);
    QCOMPARE(errors, QStringList());
    // Each clip names its text and language, so a row holding another row's clip shows.
    QMutex lock;
    QMap<QPair<QString, int>, int> calls;
    Generator generator([&](const QString &text, int language) {
        const QMutexLocker locked(&lock);
        ++calls[{text, language}];
        return (QString::number(language) + u':' + text).toUtf8();
    });
    // Two threads let clips finish out of order, so they must still reach the right rows.
    generator.setSoundThreads(2);
    generator.write(course, out.path(), &errors);

    for (auto it = calls.cbegin(); it != calls.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key().first)); // once each, however often used
    // Language 0 is read as the Russian clip and 1 as the Chinese clip, both here and in the row
    // checks below.
    QVERIFY(calls.contains({QStringLiteral("молоко́"), 0}));
    QVERIFY(calls.contains({QStringLiteral("牛奶"), 1}));

    SqlDatabase words(DbName::kWordData);
    words.configure(out.filePath(QStringLiteral("data/cw_test.dat")), RuntimeKeys::databasePassword());
    const auto rows = words.readTable(QStringLiteral("TB_Word"));
    QVERIFY(rows);
    const QByteArray key = RuntimeKeys::wordTextKey();
    for (int r = 0; r < rows->RecordCount(); ++r) {
        const QString meaning = DESCrypt::DecryptChineseText(rows->value(r, u"CiYi").toString().toLatin1(), key);
        // Each row's Chinese clip must be made from its own deciphered meaning. The Russian clip
        // is only checked for its 0: prefix, because it is made from the stressed text, not from
        // DanCi.
        QCOMPARE(rows->value(r, u"Sound_Chi").toByteArray(), (QStringLiteral("1:") + meaning).toUtf8());
        QVERIFY(rows->value(r, u"Sound_Zv").toByteArray().startsWith("0:"));
    }
}

void TestCoursegen::clipCacheMakesOnlyWhatChanged()
{
    QTemporaryDir content;
    QTemporaryDir cache;
    copyTree(kFixture, content.path());
    // Runs the tool against the shared cache into a new output folder. It returns an empty string
    // on success and the tool's output otherwise, so a failing QCOMPARE shows what the tool
    // printed.
    const auto run = [&](int *made, int *kept, QByteArray *clip) {
        QTemporaryDir out;
        QString output;
        if (runCoursegen({"--content", content.path(), "--out", out.path(), "--cache", cache.path()}, &output) != 0)
            return output;
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("speech clips: (\\d+) made, (\\d+) kept")).match(output);
        // Without the summary line, the output is returned and the counts keep their previous
        // values.
        if (!m.hasMatch())
            return output;
        *made = m.captured(1).toInt();
        *kept = m.captured(2).toInt();
        SqlDatabase words(DbName::kWordData);
        words.configure(out.filePath(QStringLiteral("data/cw_test.dat")), RuntimeKeys::databasePassword());
        const auto rows = words.readTable(QStringLiteral("TB_Word"));
        *clip = rows ? rows->value(2, u"Sound_Zv").toByteArray() : QByteArray();
        return QString();
    };
    int made = -1, kept = -1;
    QByteArray first, again;
    QCOMPARE(run(&made, &kept, &first), QString());
    // An empty cache makes every clip. The exact number depends on the fixture, so it is saved in
    // all.
    QVERIFY(made > 20);
    QCOMPARE(kept, 0);
    const int all = made;
    QCOMPARE(run(&made, &kept, &again), QString());
    // With the same content a second time, nothing is made and every clip comes from the cache.
    QCOMPARE(made, 0);
    QCOMPARE(kept, all);
    QVERIFY(!again.isEmpty());
    QCOMPARE(again, first); // the kept clip is the one made

    // One new word: its Russian and its Chinese clip are made, nothing else.
    appendLine(content.filePath(QStringLiteral("words/tiny.txt")), "окно | [ɐkˈno] | 名 | 窗户 | окно́");
    QCOMPARE(run(&made, &kept, &again), QString());
    // The new word makes two clips, its Russian and its Chinese. kept stays at all because every
    // earlier clip is still in use.
    QCOMPARE(made, 2);
    QCOMPARE(kept, all);
}

void TestCoursegen::runAfterAChangeRewritesOnlyWhatChanged()
{
    // inPlace is reused across runs, while fresh gets a single run as the reference.
    QTemporaryDir content, cache, inPlace, fresh;
    copyTree(kFixture, content.path());
    const auto run = [&](const QString &out) {
        QString output;
        const int rc = runCoursegen({"--content", content.path(), "--out", out, "--cache", cache.path()}, &output);
        return rc == 0 ? QString() : output;
    };
    QCOMPARE(run(inPlace.path()), QString());
    const auto dataFile = [&](const char *name) { return inPlace.filePath(QStringLiteral("data/") + QLatin1String(name)); };
    // Fingerprints taken before the change: one file that must be rewritten and two that must be
    // left alone.
    const QString voice = writtenAt(dataFile("VoiceDB.dat"));
    const QString words = writtenAt(dataFile("cw_test.dat"));
    const QString effect = writtenAt(inPlace.filePath(QStringLiteral("ok.wav")));
    const QMap<QString, QString> before = folderContent(inPlace.path());

    // One new word, written over the previous run's folder.
    appendLine(content.filePath(QStringLiteral("words/tiny.txt")), "окно | [ɐkˈno] | 名 | 窗户 | окно́");
    QCOMPARE(run(inPlace.path()), QString());
    // The word file is rewritten, while VoiceDB.dat and ok.wav keep their inode and time, so
    // neither was touched.
    QVERIFY(writtenAt(dataFile("cw_test.dat")) != words);
    QCOMPARE(writtenAt(dataFile("VoiceDB.dat")), voice);
    QCOMPARE(writtenAt(inPlace.filePath(QStringLiteral("ok.wav"))), effect);

    // The folder holds what a run into an empty folder writes from the same sources.
    QCOMPARE(run(fresh.path()), QString());
    const QMap<QString, QString> after = folderContent(inPlace.path());
    // Databases are compared by their rows, so the two folders can match even though their
    // database bytes differ.
    QCOMPARE(after, folderContent(fresh.path()));
    // The change did reach the word file.
    QVERIFY(after.value(QStringLiteral("data/cw_test.dat")) != before.value(QStringLiteral("data/cw_test.dat")));

    // A file changed since it was written is written again.
    {
        // GData.dat is filled with junk and ok.wav is deleted. The next run must restore both to
        // exactly what it wrote before.
        QFile damaged(dataFile("GData.dat"));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
    }
    QFile::remove(inPlace.filePath(QStringLiteral("ok.wav")));
    QCOMPARE(run(inPlace.path()), QString());
    QCOMPARE(folderContent(inPlace.path()), after);
}

QTEST_GUILESS_MAIN(TestCoursegen)
#include "test_coursegen.moc"
