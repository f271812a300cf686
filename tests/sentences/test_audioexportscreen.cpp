/*
 * Drives AudioExportScreen through a ScreenHarness built on a test program folder and checks what
 * the export leaves on disk. The expected timeline is computed from the lesson's own recordings;
 * the MP3 is decoded and each piece is found by RMS at its computed time, and the LRC file is
 * compared line by line with lines built by the same lrc functions. initTestCase makes the program
 * folder once and registers the export screens, init removes the output root and builds a fresh
 * harness, and open() writes the root under OutPath before the screen opens so that the screen
 * reads it. Further tests cover stopping, an unwritable root, a full disk and the output-folder
 * dialog with its folder tree, with the context recording dialogs and taking answers pushed in
 * advance.
 */
#include "appcontext.h"
#include "audioexport.h"
#include "audioexportscreen.h"
#include "exportscreens.h"
#include "fullfilesystem.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "outputfolderdialog.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "screenharness.h"
#include "sounddecoder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QFileSystemModel>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <memory>

using namespace AudioExport;

namespace {

// The settings section every setting in these tests is read from and written to.
const QString kSection = QStringLiteral("VoiceOut");

double rms(const Pcm &pcm, qint64 fromMs, qint64 toMs)
{
    // Milliseconds become interleaved sample indices: at 44100 Hz stereo, 1000 ms is index 88200.
    const qsizetype from = qsizetype(fromMs * pcm.sampleRate / 1000) * pcm.channels;
    const qsizetype to = std::min<qsizetype>(
        qsizetype(toMs * pcm.sampleRate / 1000) * pcm.channels, qsizetype(pcm.samples.size()));
    // The end is clamped to the sample count, so a window past the file's end, or an empty one,
    // counts as silent with 0.0.
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = from; i < to; ++i)
        sum += double(pcm.samples[size_t(i)]) * pcm.samples[size_t(i)];
    return std::sqrt(sum / double(to - from));
}

qint64 durationOf(const QByteArray &mp3)
{
    const auto pcm = SoundDecoder::decode(mp3);
    // Undecodable or empty data gives 0, which the export test treats as a missing sound.
    return pcm ? pcm->durationMs() : 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the comparisons fail instead of the test
    // stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Calls a function when the object receives an event of the type, before the object
/// handles it.
class EventHook : public QObject
{
public:
    EventHook(QObject *target, QEvent::Type type, std::function<void()> call)
        : m_type(type)
        , m_call(std::move(call))
    {
        // Without a call the filter is never installed, so passing nullptr makes the hook do
        // nothing; the full-disk test relies on this for one of its rows.
        if (m_call)
            target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_call();
        // Returning false lets the target still handle the event, so the call runs just before it.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_call;
};

} // namespace

class TestAudioExportScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportWritesAudioAndLyricsInStep_data();
    void exportWritesAudioAndLyricsInStep();
    void itemWithoutUsableSoundIsSpoken();
    void stopMidwayClosesAPlayableFile();
    void unwritableRootStopsWithTheCreationMessage();
    void fullDiskIsAFailureAndKeepsTheOldLyrics_data();
    void fullDiskIsAFailureAndKeepsTheOldLyrics();
    void folderDialogSetsTheSharedRoot();
    void folderTreeRenamesOnlyTheFolderJustMade();
    void folderTreeIsRootedAtHome_data();
    void folderTreeIsRootedAtHome();

private:
    AudioExportScreen *open(const QMap<QString, QVariant> &settings);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<ScreenHarness> m_h;
    QString m_root;
    AudioExportScreen *m_screen = nullptr;
};

void TestAudioExportScreen::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    registerExportScreens();
}

void TestAudioExportScreen::init()
{
    m_root = m_folder->file(QStringLiteral("out"));
    // Each test starts without files or folders left by the previous one.
    QDir(m_root).removeRecursively();
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    QVERIFY(m_h->exposed);
}

void TestAudioExportScreen::cleanup()
{
    // Destroying the harness destroys the screen, so the pointer is cleared with it.
    m_h.reset();
    m_screen = nullptr;
}

AudioExportScreen *TestAudioExportScreen::open(const QMap<QString, QVariant> &settings)
{
    // The root is written before opening, since the screen reads it on entry.
    m_h->ctx->settings().WriteString(kSection, "OutPath", m_root);
    m_screen = m_h->open<AudioExportScreen>(9, kSection, settings);
    return m_screen;
}

void TestAudioExportScreen::exportWritesAudioAndLyricsInStep_data()
{
    QTest::addColumn<int>("learn");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("items");
    QTest::newRow("words, R 2 C 1 russian first, unicode") << 0 << 0 << 0 << "俄语高频词汇-单词"
                                                           << "俄语高频词汇(一)第1组" << 4;
    QTest::newRow("sentences, chinese first, ansi") << 1 << 1 << 1 << "常用俄语会话-句子"
                                                    << "招呼与问候—对话1" << 2;
}

void TestAudioExportScreen::exportWritesAudioAndLyricsInStep()
{
    QFETCH(int, learn);
    QFETCH(int, order);
    QFETCH(int, encoding);
    QFETCH(QString, folder);
    QFETCH(QString, lesson);
    QFETCH(int, items);
    // Two Russian repeats, one Chinese repeat and a 1 s pause; SpeakChinese 0 opens the screen
    // with the Chinese box unchecked.
    const int R = 2, C = 1, pause = 1;
    QVERIFY(open({ { "DefLearn", learn }, { "ZvSpeakCiShu", R }, { "ChiSpeakCiShu", C },
        { "JGTime", pause }, { "SpeakChinese", 0 }, { "LrcOutputFormat", encoding } }));
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(), lesson);
    QVERIFY(!findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked());
    findWidget<QComboBox>(m_screen, "speakOrderBox")->setCurrentIndex(order);
    // Chinese first always includes the Chinese sound.
    QCOMPARE(findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked(), order == 1);
    // Changing the order box writes FirstSpeak at once.
    QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "FirstSpeak", 0), order);
    // For Russian first the box is checked by hand, so both rows include Chinese pieces.
    if (order == 0)
        findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->setChecked(true);

    // The expected timeline, from the lesson's own sounds.
    LessonTable *table = m_screen->workingTable();
    QCOMPARE(table->RecordCount(), items);
    struct Piece
    {
        qint64 start, length;
        bool russian;
        QString text;
    };
    QList<Piece> pieces;
    // t starts after the leading second of silence and moves by each piece's length plus the
    // pause: a 600 ms Russian sound starts at 1000 and the next piece at 2600.
    qint64 t = 1000;
    for (int row = 0; row < items; ++row) {
        const qint64 ru = durationOf(table->value(row, u"Sound_Zv").toByteArray());
        const qint64 zh = durationOf(table->value(row, u"Sound_Chi").toByteArray());
        QVERIFY(ru > 0 && zh > 0);
        const QString text = table->value(row, learn == 0 ? u"DanCi" : u"JuZi").toString();
        const auto add = [&](bool russian, int count) {
            for (int i = 0; i < count; ++i) {
                pieces.append({ t, russian ? ru : zh, russian, text });
                t += (russian ? ru : zh) + pause * 1000;
            }
        };
        // The same order as the piece sequence: R Russian then C Chinese for Russian first, the
        // reverse otherwise.
        if (order == 0) {
            add(true, R);
            add(false, C);
        } else {
            add(false, C);
            add(true, R);
        }
    }

    findWidget<QToolButton>(m_screen, "startButton")->click();
    // While exporting, the button shows its stop label, the settings are disabled and AutoPlaying
    // is set.
    QCOMPARE(findWidget<QToolButton>(m_screen, "startButton")->text(), QStringLiteral("停 止"));
    QVERIFY(!findWidget<QWidget>(m_screen, "settingsPanel")->isEnabled());
    QVERIFY(m_h->ctx->AutoPlaying);
    // The export runs on timers, so events are polled for up to 60 s until it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->exporting(), 60000);
    QCOMPARE(findWidget<QToolButton>(m_screen, "startButton")->text(), QStringLiteral("开 始"));
    QVERIFY(findWidget<QWidget>(m_screen, "settingsPanel")->isEnabled());
    QVERIFY(!m_h->ctx->AutoPlaying);

    const QString mp3 = m_root + u'/' + folder + u'/' + lesson + QStringLiteral(".mp3");
    const QString lrc = m_root + u'/' + folder + u'/' + lesson + QStringLiteral(".lrc");
    // The end says where the files are; its second button opens the folder.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    const Dialogs::Shown end = m_h->ctx->dialogs().shown().first();
    QCOMPARE(end.caption, QStringLiteral("提示"));
    QCOMPARE(end.text,
        QStringLiteral("输出完成！\n%1.mp3\n%1.lrc\n保存在文件夹：%2/%3")
            .arg(lesson, m_root, folder));
    // No answer was pushed, so the end message does not open the folder.
    QVERIFY(m_h->ctx->dialogs().openedUrls().isEmpty());
    QCOMPARE(m_screen->outputFile(), mp3);
    const auto pcm = SoundDecoder::decodeFile(mp3);
    QVERIFY(pcm);
    QCOMPARE(pcm->sampleRate, 44100);
    QCOMPARE(pcm->channels, 2);
    // After the loop t includes the last pause and is the expected length of the file.
    QVERIFY2(qAbs(pcm->durationMs() - t) <= 50,
        qPrintable(QStringLiteral("%1 ms, expected %2").arg(pcm->durationMs()).arg(t)));
    // Every piece is heard where it belongs and every pause is silent.
    for (const Piece &p : pieces) {
        QVERIFY2(rms(*pcm, p.start, p.start + p.length) > 300,
            qPrintable(QStringLiteral("piece at %1 ms: %2")
                           .arg(p.start)
                           .arg(rms(*pcm, p.start, p.start + p.length))));
        // The pause window is trimmed by 50 ms at each end so the edges of the neighbouring pieces
        // are not counted.
        QVERIFY2(rms(*pcm, p.start + p.length + 50, p.start + p.length + pause * 1000 - 50) < 30,
            qPrintable(QStringLiteral("pause after %1 ms").arg(p.start)));
    }
    // The leading second stays silent.
    QVERIFY(rms(*pcm, 0, 950) < 30);

    const QByteArray bytes = readAll(lrc);
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), encoding == 0);
    const QStringList lines = lrcLinesFromBytes(bytes);
    QCOMPARE(lines.mid(0, 7),
        lrcHeader(lesson, lines.at(2).mid(4).chopped(1), lines.at(5).mid(4).chopped(1)));
    QCOMPARE(lines.at(2),
        QStringLiteral("[al:") + (learn == 0 ? "俄语高频词汇" : "常用俄语会话") + u']');
    QStringList expected;
    for (const Piece &p : pieces) {
        if (p.russian)
            expected << lrcLine(p.start, p.text);
    }
    // Only Russian pieces become lyric lines, R of them per item, at the time each was heard.
    QCOMPARE(expected.size(), R * items);
    QCOMPARE(lines.mid(7, expected.size()), expected);
    QCOMPARE(lines.size(), 7 + expected.size() + 3);
    // The closing lines start 1 s after the end of the audio.
    QCOMPARE(lines.at(7 + expected.size()), lrcLine(t + 1000, QStringLiteral("竹溪俄语")));

    // Pressing Start again overwrites both files.
    QFile::resize(lrc, 5);
    // Answering the end message with Open opens the output folder.
    m_h->ctx->dialogs().pushAnswer(int(QMessageBox::Open));
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->exporting(), 60000);
    QCOMPARE(m_h->ctx->dialogs().openedUrls(),
        QList<QUrl> { QUrl::fromLocalFile(m_root + u'/' + folder) });
    QCOMPARE(lrcLinesFromBytes(readAll(lrc)), lines);
    QVERIFY(qAbs(SoundDecoder::decodeFile(mp3)->durationMs() - t) <= 50);
}

void TestAudioExportScreen::itemWithoutUsableSoundIsSpoken()
{
    QVERIFY(open({ { "ZvSpeakCiShu", 1 }, { "ChiSpeakCiShu", 1 }, { "JGTime", 1 } }));
    LessonTable *table = m_screen->workingTable();
    // As a learner's own lesson may be: one word without a recording, one with a broken one.
    table->setRecNo(1);
    table->setFieldByName(u"Sound_Zv", QByteArray());
    table->setRecNo(2);
    table->setFieldByName(u"Sound_Chi", QByteArray(4000, 'x'));
    // The table is moved back to its first record before the export starts.
    table->First();
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->exporting(), 60000);
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QVERIFY(m_h->ctx->dialogs().shown().first().text.startsWith(QStringLiteral("输出完成！")));
    const auto pcm = SoundDecoder::decodeFile(m_screen->outputFile());
    QVERIFY(pcm);
    // The first piece (the word spoken in place of its recording) follows the leading second.
    QVERIFY(rms(*pcm, 1000, 1400) > 300);
    const QStringList lines = lrcLinesFromBytes(readAll(m_screen->lyricsFile()));
    QCOMPARE(lines.size(), 7 + 4 + 3);
    QCOMPARE(lines.at(7), lrcLine(1000, table->value(0, u"DanCi").toString()));
}

void TestAudioExportScreen::stopMidwayClosesAPlayableFile()
{
    // Nine Russian repeats and 5 s pauses make the export long enough to stop in the middle.
    QVERIFY(open({ { "ZvSpeakCiShu", 9 }, { "JGTime", 5 } }));
    findWidget<QToolButton>(m_screen, "startButton")->click();
    // Wait until part of the lesson is in the file, then stop in the middle.
    QTRY_VERIFY(m_screen->workingTable()->RecNo() >= 2
        || QFileInfo(m_screen->outputFile()).size() > 100000);
    QVERIFY(m_screen->exporting());
    // The second click stops at once: exporting is already false on the next line.
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QVERIFY(!m_screen->exporting());
    QVERIFY(!m_h->ctx->AutoPlaying);
    QCOMPARE(findWidget<QToolButton>(m_screen, "startButton")->text(), QStringLiteral("开 始"));
    const auto pcm = SoundDecoder::decodeFile(m_screen->outputFile());
    QVERIFY(pcm);
    QVERIFY(pcm->durationMs() > 1000);
    const QStringList lines = lrcLinesFromBytes(readAll(m_screen->lyricsFile()));
    QVERIFY(lines.size() > 10);
    QVERIFY(lines.last().endsWith(QStringLiteral("]") + lines.at(5).mid(4).chopped(1)));

    // Without lyrics an existing lyric file is left alone.
    QFile::resize(m_screen->lyricsFile(), 5);
    // Unchecking the box writes OutLrc false.
    findWidget<QCheckBox>(m_screen, "lyricsBox")->setChecked(false);
    QVERIFY(!m_h->ctx->settings().ReadBool(kSection, "OutLrc", true));
    findWidget<QToolButton>(m_screen, "startButton")->click();
    // The export runs for 300 ms before it is stopped again.
    QTest::qWait(300);
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QCOMPARE(QFileInfo(m_screen->lyricsFile()).size(), 5);
}

void TestAudioExportScreen::unwritableRootStopsWithTheCreationMessage()
{
    // A file stands where the output root should be.
    QFile blocker(m_root);
    // An empty regular file at the root path keeps the screen from making the folder there.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(open({}));
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QTRY_VERIFY(!m_screen->exporting());
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    const Dialogs::Shown box = m_h->ctx->dialogs().shown().first();
    QCOMPARE(box.caption, QStringLiteral("提示"));
    // The message is the output path followed by the creation-failure text.
    QCOMPARE(box.text, m_screen->outputFile() + QStringLiteral(" 文件建立失败！"));
    QCOMPARE(findWidget<QToolButton>(m_screen, "startButton")->text(), QStringLiteral("开 始"));
    QVERIFY(!m_h->ctx->AutoPlaying);
    // The blocker is removed so that the next test starts with no root.
    QFile::remove(m_root);
}

void TestAudioExportScreen::fullDiskIsAFailureAndKeepsTheOldLyrics_data()
{
    QTest::addColumn<bool>("atTheLastItem");
    // Filled as the last item starts: its pieces cannot be written.
    QTest::newRow("while writing") << false;
    // Filled once everything is appended: only the close and the lyric file meet it.
    QTest::newRow("at the close") << true;
}

void TestAudioExportScreen::fullDiskIsAFailureAndKeepsTheOldLyrics()
{
    QFETCH(bool, atTheLastItem);
    FullFilesystem disk(4096);
    // When the disk cannot be set up the test is skipped.
    if (!disk.ok())
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    // The root moves onto that disk; the first export there succeeds and provides the old lyrics.
    m_root = disk.file(QStringLiteral("out"));
    QVERIFY(open({ { "ZvSpeakCiShu", 1 }, { "ChiSpeakCiShu", 1 }, { "JGTime", 1 } }));
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->exporting(), 60000);
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1); // the end message
    m_h->ctx->dialogs().clearShown();
    const QString lrc = m_screen->lyricsFile();
    const QByteArray oldLyrics = readAll(lrc);
    QVERIFY(oldLyrics.size() > 100);

    LessonTable *table = m_screen->workingTable();
    auto *nextRow = m_screen->findChild<QTimer *>(QStringLiteral("nextRowTimer"));
    QVERIFY(nextRow);
    bool filled = false;
    const auto fill = [&] {
        // The disk is filled only once, and only when the table stands at its last record.
        if (!filled && table->RecNo() == table->RecordCount())
            filled = disk.fill();
    };
    // The advance timer's event comes before its timeout, so the disk fills before the
    // export ends.
    EventHook hook(nextRow, QEvent::Timer, atTheLastItem ? std::function<void()>(fill) : nullptr);
    QMetaObject::Connection moved;
    // For the while-writing row the disk fills as the table moves to the last item; the connection
    // is dropped afterwards so that no later scroll runs the lambda.
    if (!atTheLastItem)
        moved = connect(table, &LessonTable::afterScroll, this, fill);
    findWidget<QToolButton>(m_screen, "startButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->exporting(), 60000);
    disconnect(moved);
    QVERIFY(filled);

    // One box, the creation message of the file that met the full disk; no success.
    const QList<Dialogs::Shown> shown = m_h->ctx->dialogs().shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text == m_screen->outputFile() + QStringLiteral(" 文件建立失败！")
            || shown.first().text == lrc + QStringLiteral(" 文件建立失败！"),
        qPrintable(shown.first().text));
    QCOMPARE(findWidget<QToolButton>(m_screen, "startButton")->text(), QStringLiteral("开 始"));
    // The lyric file of the earlier export is still whole.
    QCOMPARE(readAll(lrc), oldLyrics);
    // Only the MP3 and the lyric file are in the folder: no other file is left behind.
    QCOMPARE(QDir(QFileInfo(lrc).path()).entryList(QDir::Files).size(), 2);
    m_screen = nullptr;
    m_h.reset(); // the screen lets go of the disk before it is unmounted
}

void TestAudioExportScreen::folderDialogSetsTheSharedRoot()
{
    QVERIFY(open({}));
    // The edit shows the root with a trailing slash.
    QCOMPARE(findWidget<QLineEdit>(m_screen, "outputFolderEdit")->text(), m_root + u'/');
    QVERIFY(QFileInfo(m_root).isDir()); // created on entry
    const QString other = m_folder->file(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));

    // The callback hands the chosen root to the screen.
    OutputFolderDialog form(
        *m_h->ctx, findWidget<QLineEdit>(m_screen, "outputFolderEdit"),
        [this](const QString &root) { m_screen->setOutputRoot(root); }, m_screen);
    form.prepare();
    QCOMPARE(form.selectedFolder(), m_root);
    QVERIFY(!form.selectionChanged());
    // Confirming the unchanged start path does nothing.
    findWidget<QPushButton>(&form, "confirmButton")->click();
    // Confirming the unchanged path leaves the dialog Rejected.
    QCOMPARE(form.result(), int(QDialog::Rejected));

    form.selectPath(other);
    QVERIFY(form.selectionChanged());
    findWidget<QPushButton>(&form, "newFolderButton")->click();
    // The new folder takes the first free default name and becomes the selection, so the second
    // click nests a folder inside it.
    QVERIFY(QFileInfo(other + QStringLiteral("/新建文件夹1")).isDir());
    QCOMPARE(form.selectedFolder(), other + QStringLiteral("/新建文件夹1"));
    findWidget<QPushButton>(&form, "newFolderButton")->click(); // from inside the new folder
    QVERIFY(QFileInfo(other + QStringLiteral("/新建文件夹1/新建文件夹1")).isDir());
    form.selectPath(other);
    findWidget<QPushButton>(&form, "confirmButton")->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The new root lands in the edit, the screen and the settings, each with a trailing slash.
    QCOMPARE(findWidget<QLineEdit>(m_screen, "outputFolderEdit")->text(), other + u'/');
    QCOMPARE(m_screen->outputRoot(), other + u'/');
    QCOMPARE(m_h->ctx->settings().ReadString(kSection, "OutPath", {}), other + u'/');

    findWidget<QToolButton>(m_screen, "openFolderButton")->click();
    // The open button opens the folder without the trailing slash.
    QCOMPARE(m_h->ctx->dialogs().openedUrls().last(), QUrl::fromLocalFile(other));
}

void TestAudioExportScreen::folderTreeRenamesOnlyTheFolderJustMade()
{
    QVERIFY(open({}));
    const QString base = m_folder->file(QStringLiteral("rename"));
    const QString existing = base + QStringLiteral("/课文");
    QVERIFY(QDir().mkpath(existing));
    QLineEdit edit(base + u'/');
    OutputFolderDialog form(*m_h->ctx, &edit, {}, m_screen);
    form.show();
    form.prepare();
    auto *tree = findWidget<QTreeView>(&form, "folderTree");
    // The lambda returns true if F2 opened an editor or the model accepted a name set directly;
    // both must fail for folders not just made.
    const auto tryRename = [&](const QString &path) {
        form.selectPath(path);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        const bool editorOpened = form.renaming();
        const QModelIndex index = tree->currentIndex();
        const bool renamed = tree->model()->setData(index, QStringLiteral("改名"));
        return editorOpened || renamed;
    };
    // F2 (or any edit) on a folder the learner did not just make renames nothing.
    QVERIFY(!tryRename(existing));
    QVERIFY(!tryRename(base));
    QVERIFY(QFileInfo(existing).isDir());
    QVERIFY(!QFileInfo::exists(base + QStringLiteral("/改名")));

    // The folder made with "新建..." is named in place right away.
    form.selectPath(existing);
    findWidget<QPushButton>(&form, "newFolderButton")->click();
    QVERIFY(form.renaming());
    auto *editor = qobject_cast<QLineEdit *>(tree->indexWidget(tree->currentIndex()));
    QVERIFY(editor);
    editor->setText(QStringLiteral("第一课"));
    // Return commits the name, renaming the folder on disk.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!form.renaming());
    QTRY_VERIFY(QFileInfo(existing + QStringLiteral("/第一课")).isDir());
    QVERIFY(!QFileInfo::exists(existing + QStringLiteral("/新建文件夹1")));
    // Once named, it is like any other folder.
    QVERIFY(!tryRename(existing + QStringLiteral("/第一课")));
    QVERIFY(QFileInfo(existing + QStringLiteral("/第一课")).isDir());
}

void TestAudioExportScreen::folderTreeIsRootedAtHome_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("root");
    QTest::newRow("output inside home") << "home/竹溪俄语MP3/" << "home";
    QTest::newRow("home itself") << "home/" << "home";
    // Another disk: the tree starts at the top so that the choice stays visible.
    QTest::newRow("output outside home") << "elsewhere/mp3/" << "/";
}

void TestAudioExportScreen::folderTreeIsRootedAtHome()
{
    QFETCH(QString, start);
    QFETCH(QString, root);
    const QString home = m_folder->file(QStringLiteral("home"));
    const QByteArray savedHome = qgetenv("HOME");
    // HOME is replaced only for prepare() and put back before any comparison, so a failed check
    // cannot leave it changed for later tests.
    qputenv("HOME", home.toUtf8());
    QVERIFY(QDir().mkpath(m_folder->file(start)));
    QLineEdit edit(m_folder->file(start));
    OutputFolderDialog form(*m_h->ctx, &edit, {}, nullptr);
    form.prepare();
    auto *tree = findWidget<QTreeView>(&form, "folderTree");
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    QVERIFY(model);
    qputenv("HOME", savedHome);
    // The tree is rooted at home when the start lies inside home or is home itself, otherwise at
    // "/".
    QCOMPARE(model->filePath(tree->rootIndex()), root == u'/' ? root : m_folder->file(root));
    // The selected folder is the start path without its trailing slash.
    QCOMPARE(form.selectedFolder() + u'/', m_folder->file(start));
}

// The screens need widgets, so a full application object is created.
QTEST_MAIN(TestAudioExportScreen)
#include "test_audioexportscreen.moc"
