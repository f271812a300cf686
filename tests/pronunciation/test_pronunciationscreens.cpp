/*
 * Widget tests for the pronunciation screens: the introduction and grammar readers, the alphabet
 * and the phonetic-symbol grid, all run inside a ScreenHarness built on one PronunciationFolder.
 * The folder is generated and the screen factories are registered once, in initTestCase. init then
 * builds a fresh harness (main window, context, player and recorder) for every test function, and
 * cleanup destroys it, so no screen state carries over between tests. Each test opens screens
 * through the main window by activity kind and finds widgets by object name. Results are checked
 * through the shared player, the recorder and the context's scripted dialog list.
 */
#include "alphabetscreen.h"
#include "appcontext.h"
#include "fullscreenwindow.h"
#include "grammarscreen.h"
#include "mainwindow.h"
#include "phoneticsymbolsscreen.h"
#include "playbackservice.h"
#include "pronunciationfolder.h"
#include "pronunciationintroscreen.h"
#include "pronunciationscreens.h"
#include "recordtools.h"
#include "screenharness.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "screenshots.h"
#include "voicecompareview.h"
#include "waveformpanel.h"
#include "widgetlookup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMediaDevices>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

// Root mean square of the samples, 0 for an empty sound; the recording test uses it to tell a
// captured sound from silence.
double rms(const Pcm &pcm)
{
    double sum = 0;
    // Each sample is squared in double, so summing many full-scale samples cannot overflow an
    // integer.
    for (qint16 s : pcm.samples)
        sum += double(s) * s;
    return pcm.samples.empty() ? 0 : std::sqrt(sum / double(pcm.samples.size()));
}

WaveformPanel *modelWave(const QWidget *screen)
{
    return findWidget<WaveformPanel>(screen, QStringLiteral("modelWave"));
}

WaveformPanel *recordingWave(const QWidget *screen)
{
    return findWidget<WaveformPanel>(screen, QStringLiteral("recordingWave"));
}

/// The record button and the recording's gauge keep the names the playback service finds
/// them by.
QPushButton *recordButton(const QWidget *screen)
{
    return findWidget<QPushButton>(screen, QStringLiteral("recordButton"));
}

QProgressBar *recordingGauge(const QWidget *screen)
{
    return findWidget<QProgressBar>(screen, QStringLiteral("recordingGauge"));
}

// Looks up any push button by object name, such as Small01, h32 or replayButton.
QPushButton *button(const QWidget *screen, const char *name)
{
    return findWidget<QPushButton>(screen, QLatin1String(name));
}

// Searches the whole tree, not only the top level, and returns the first exact match or null.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

class TestPronunciationScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readerOpensDocumentsByLevel_data();
    void readerOpensDocumentsByLevel();
    void readerTreeButtons();
    void alphabetButtonsShareOneLetter();
    void alphabetRecordingStopsItselfAndIsDrawn();
    void symbolShowsExamplesAndPlays();
    void symbolWithoutSoundPlaysNothing();
    void screensGrowWithTheWindow_data();
    void screensGrowWithTheWindow();
    void gridFitsASmallScreen_data() { screensGrowWithTheWindow_data(); }
    void gridFitsASmallScreen();

private:
    // Opens a screen by activity kind and returns the context's current screen cast to T; the
    // result is null if that screen is not a T, so callers check it with QVERIFY.
    template <typename T> T *open(int kind)
    {
        m_h->main->openScreen(kind);
        return qobject_cast<T *>(m_h->ctx->CurrentScreen.data());
    }
    void clickTopic(DocumentReaderScreen *reader, const QString &text);

    // Built once for all test functions; its temporary folder outlives every harness.
    std::unique_ptr<PronunciationFolder> m_folder;
    // Rebuilt in init for every test function and reset in cleanup.
    std::unique_ptr<ScreenHarness> m_h;
};

void TestPronunciationScreens::initTestCase()
{
    m_folder = std::make_unique<PronunciationFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    // Runs once, before the first init opens any screen by kind.
    registerPronunciationScreens();
}

void TestPronunciationScreens::init()
{
    m_h = std::make_unique<ScreenHarness>(
        *m_folder, ScreenHarness::Options { true, { 1010, 700 } });
    // The clicks and layout sizes below need a window that is shown and exposed.
    QVERIFY(m_h->exposed);
}

void TestPronunciationScreens::cleanup()
{
    m_h.reset();
}

// Clicks a tree item the way a user would, with a real mouse click on its rectangle, and then
// requires the item to be selected.
void TestPronunciationScreens::clickTopic(DocumentReaderScreen *reader, const QString &text)
{
    QTreeWidget *tree = findWidget<QTreeWidget>(reader, QStringLiteral("contentsTree"));
    QTreeWidgetItem *item = findItem(tree, text);
    // QVERIFY2 returns only from this helper, so the calling test carries on after a failed
    // lookup.
    QVERIFY2(item, qPrintable(text));
    // Without scrolling, the rectangle of an item out of view would not land on that item in the
    // viewport.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QVERIFY(item->isSelected());
}

void TestPronunciationScreens::readerOpensDocumentsByLevel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("document"); ///< text shown at the end; empty: an empty viewer

    const int intro = ActivityKinds::Introduction;
    const int grammar = ActivityKinds::Grammar;
    // Clicks are applied in order; the document column is compared with the viewer's trimmed plain
    // text after the last click.
    QTest::newRow("introduction topic with a quote in its title")
        << intro << QStringList { "元音'弱化" } << "reduction 文档";
    // These rows pin which items replace the shown document: a heading or chapter keeps the
    // previous one, while a topic or lesson without a document empties the viewer.
    QTest::newRow("introduction heading keeps the document")
        << intro << QStringList { "元音'弱化", "字母概述" } << "reduction 文档";
    QTest::newRow("introduction topic without a document")
        << intro << QStringList { "元音'弱化", "没有文档的主题" } << "";
    QTest::newRow("grammar chapter opens nothing") << grammar << QStringList { "名词的性" } << "";
    QTest::newRow("grammar lesson") << grammar << QStringList { "阴性名词" } << "阴性名词文档";
    QTest::newRow("grammar chapter keeps the lesson")
        << grammar << QStringList { "阴性名词", "名词的性", "名词" } << "阴性名词文档";
    QTest::newRow("grammar lesson without a document")
        << grammar << QStringList { "阴性名词", "没有文档的课" } << "";
}

void TestPronunciationScreens::readerOpensDocumentsByLevel()
{
    QFETCH(int, kind);
    QFETCH(QStringList, clicks);
    QFETCH(QString, document);
    auto *reader = open<DocumentReaderScreen>(kind);
    QVERIFY(reader);
    QCOMPARE(m_h->ctx->ActivityKind, kind);
    // Both readers are DocumentReaderScreen; only the object name tells them apart by kind.
    QCOMPARE(reader->objectName(),
        kind == ActivityKinds::Grammar ? QStringLiteral("GrammarScreen")
                                       : QStringLiteral("PronunciationIntroScreen"));
    for (const QString &c : clicks)
        clickTopic(reader, c);
    QCOMPARE(
        findWidget<QTextBrowser>(reader, QStringLiteral("documentView"))->toPlainText().trimmed(),
        document);
    // Every newly shown document must start scrolled to the top.
    QCOMPARE(findWidget<QTextBrowser>(reader, QStringLiteral("documentView"))
                 ->verticalScrollBar()
                 ->value(),
        0);
    // None of the clicks may raise a dialog, not even for topics without a document.
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestPronunciationScreens::readerTreeButtons()
{
    auto *reader = open<PronunciationIntroScreen>(ActivityKinds::Introduction);
    QVERIFY(reader);
    QTreeWidget *tree = findWidget<QTreeWidget>(reader, QStringLiteral("contentsTree"));
    // The introduction fixture has two top-level headings, and the second is already expanded on
    // opening.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *vowels = tree->topLevelItem(1);
    QCOMPARE(vowels->text(0), QStringLiteral("元音"));
    QVERIFY(vowels->isExpanded());

    // After collapsing, the first top-level item stays open while the second folds.
    findWidget<QToolButton>(reader, QStringLiteral("collapseButton"))->click();
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QVERIFY(!vowels->isExpanded());
    findWidget<QToolButton>(reader, QStringLiteral("expandButton"))->click();
    // Expanding also opens nested levels, checked on the second heading's first child.
    QVERIFY(vowels->isExpanded() && vowels->child(0)->isExpanded());
    QCOMPARE(findWidget<QToolButton>(reader, QStringLiteral("collapseButton"))->toolTip(),
        QStringLiteral("收起目录"));
    QCOMPARE(findWidget<QToolButton>(reader, QStringLiteral("expandButton"))->toolTip(),
        QStringLiteral("展开目录"));
    QCOMPARE(findWidget<QToolButton>(reader, QStringLiteral("hideButton"))->toolTip(),
        QStringLiteral("隐藏"));

    // Hidden by its button, the side panel comes back through its grip bar.
    findWidget<QToolButton>(reader, QStringLiteral("hideButton"))->click();
    QVERIFY(!findWidget(reader, QStringLiteral("contentsPanel"))->isVisible());
    findWidget<QToolButton>(reader, QStringLiteral("contentsGrip"))->click();
    QVERIFY(findWidget(reader, QStringLiteral("contentsPanel"))->isVisible());
}

void TestPronunciationScreens::alphabetButtonsShareOneLetter()
{
    auto *screen = open<AlphabetScreen>(ActivityKinds::Alphabet);
    QVERIFY(screen);
    QCOMPARE(m_h->ctx->ActivityKind, ActivityKinds::Alphabet);
    QVERIFY(!findWidget<QRadioButton>(screen, QStringLiteral("ttsVoiceButton"))->isEnabled());
    // Letters 28 to 30 are the ones whose capital or name is blank in the letter table, so exactly
    // those buttons are disabled.
    for (const char *blank : { "Capital28", "Name28", "Capital29", "Capital30", "Name30" })
        QVERIFY(!button(screen, blank)->isEnabled());

    // "朗 读" before any letter does nothing.
    button(screen, "replayButton")->click();
    // Player 1 carries the model sound; status 0 means idle and 1 playing, as the checks after
    // each click rely on.
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QVERIFY(screen->currentLetter().isEmpty());

    std::vector<qint16> first;
    // The capital, small and name buttons of one letter all select that letter and load identical
    // samples on player 1.
    for (const char *name : { "Capital01", "Small01", "Name01" }) {
        button(screen, name)->click();
        QCOMPARE(screen->currentLetter(), QStringLiteral("а"));
        QCOMPARE(m_h->player->GetPlayerStatus(1), 1);
        const auto sound = m_h->player->sound(1);
        QVERIFY(sound && !sound->isEmpty());
        if (first.empty())
            first = sound->samples;
        QVERIFY2(sound->samples == first, name);
        // The waveform is drawn after the sound is loaded, so the check polls with QTRY.
        QTRY_VERIFY(!modelWave(screen)->picture().isNull());
    }
    // The model's picture is its sound without the silent edges, centred in the strip.
    const QImage picture = modelWave(screen)->picture();
    QCOMPARE(picture.height(), modelWave(screen)->height());
    QVERIFY(picture.width() <= modelWave(screen)->width());
    // The origin centres the picture: for a 600 px panel and a 400 px picture, x = lround(200 /
    // 2.0) = 100.
    QCOMPARE(modelWave(screen)->pictureOrigin().x(),
        int(std::lround((modelWave(screen)->width() - picture.width()) / 2.0)));

    // Another skin colour repaints the waveform on the window's new colour.
    QCOMPARE(picture.pixel(0, 0), QApplication::palette().color(QPalette::Window).rgb());
    // The skin button belongs to the main window, not to the screen.
    m_h->main->findChild<QAbstractButton *>("skinButton2")->click();
    QVERIFY(modelWave(screen)->picture().pixel(0, 0) != picture.pixel(0, 0));
    QCOMPARE(modelWave(screen)->picture().pixel(0, 0),
        QApplication::palette().color(QPalette::Window).rgb());

    // "朗 读" plays the letter again and keeps its waveform on show.
    m_h->player->StopSound(1);
    button(screen, "replayButton")->click();
    QCOMPARE(m_h->player->GetPlayerStatus(1), 1);
    QVERIFY(!modelWave(screen)->picture().isNull());
}

void TestPronunciationScreens::alphabetRecordingStopsItselfAndIsDrawn()
{
    // The recorder's device indices are taken to follow the order of QMediaDevices::audioInputs();
    // the test skips when no input has the id mic.
    int mic = -1;
    for (int d = 0; d < m_h->recorder->GetInputDevicesCount(); ++d) {
        if (QMediaDevices::audioInputs()[d].id() == "mic")
            mic = d;
    }
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    auto *screen = open<AlphabetScreen>(ActivityKinds::Alphabet);
    QVERIFY(screen);
    // Both the combo box and the record tools are set to the device; the gauge maximum of 3500 is
    // the recording length in ms that the elapsed-time and duration checks below rely on.
    findWidget<QComboBox>(screen, QStringLiteral("deviceBox"))->setCurrentIndex(mic);
    screen->recordTools()->chooseDevice(mic);
    QCOMPARE(recordingGauge(screen)->maximum(), 3500);

    QElapsedTimer clock;
    clock.start();
    // The clock starts before the click, so its elapsed time covers the whole recording.
    recordButton(screen)->click();
    QCOMPARE(recordButton(screen)->text(), QStringLiteral("停 止"));
    // The letter plays once the microphone (the null sink's monitor) delivers; the gauge
    // shows the length so far.
    QTRY_VERIFY_WITH_TIMEOUT(recordingGauge(screen)->value() > 200, 5000);
    button(screen, "Small01")->click();
    // Recording ends by itself, with no second click; the button caption must return within 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(recordButton(screen)->text(), QStringLiteral("录 音"), 10000);
    QVERIFY(clock.elapsed() >= 3500);
    QCOMPARE(recordingGauge(screen)->value(), 0);
    const auto recording = m_h->recorder->GetRecordedSound();
    QVERIFY(recording);
    // The duration must be at least the 3500 ms limit and under 4500 ms.
    QVERIFY2(recording->durationMs() >= 3500 && recording->durationMs() < 4500,
        qPrintable(QString::number(recording->durationMs())));
    // An RMS above 100 shows the monitor source picked up the played letter rather than silence.
    QVERIFY2(rms(*recording) > 100, qPrintable(QString::number(rms(*recording))));
    QTRY_VERIFY_WITH_TIMEOUT(!recordingWave(screen)->picture().isNull(), 5000);
    QTRY_VERIFY(!modelWave(screen)->picture().isNull());
    // The recording's waveform is its own, not the letter's.
    QVERIFY(recordingWave(screen)->picture() != modelWave(screen)->picture());

    // The model beside the recording: the microphone heard the letter itself, so the
    // comparison is shown, scores well, and plays the model slowed and the recording.
    VoiceCompareView *view = screen->compareView();
    // The comparison arrives asynchronously; the peak and pitch series of the two sounds must have
    // equal lengths.
    QTRY_VERIFY_WITH_TIMEOUT(view->comparison().has_value(), 5000);
    const VoiceAnalysis::Comparison &c = *view->comparison();
    QVERIFY(!c.modelPeaks.empty());
    QCOMPARE(c.ownPeaks.size(), c.modelPeaks.size());
    QCOMPARE(c.ownPitch.size(), c.modelPitch.size());
    // On failure, the score and its hint are printed; the similarity label must show the same
    // number.
    QVERIFY2(c.score >= 50, qPrintable(QStringLiteral("%1: %2").arg(c.score).arg(c.hint)));
    QCOMPARE(findWidget<QLabel>(view, QStringLiteral("similarityLabel"))->text(),
        QStringLiteral("相似度 %1").arg(c.score));
    findWidget<QPushButton>(view, QStringLiteral("playSlowButton"))->click();
    // Slow model playback uses the view's own player channel; playing the own recording stops that
    // channel and puts the recorder into playback.
    QCOMPARE(m_h->player->GetPlayerStatus(VoiceCompareView::kPlayer), 1);
    findWidget<QPushButton>(view, QStringLiteral("playOwnButton"))->click();
    QCOMPARE(m_h->player->GetPlayerStatus(VoiceCompareView::kPlayer), 0);
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::PlayingRecording));
    m_h->recorder->RecordedSoundStop();
    // The screenshots are taken with the model, the recording and the comparison all on show.
    saveScreenshots(m_h->main.get(), QStringLiteral("alphabet"));

    // The same letter again erases only the model's waveform; another letter both.
    button(screen, "Capital01")->click();
    // This is checked right after the click: the model picture is cleared at once and redrawn
    // later, so only the redraw is polled.
    QVERIFY(modelWave(screen)->picture().isNull());
    QVERIFY(!recordingWave(screen)->picture().isNull());
    QTRY_VERIFY(!modelWave(screen)->picture().isNull());
    button(screen, "Capital02")->click();
    QCOMPARE(screen->currentLetter(), QStringLiteral("б"));
    QVERIFY(modelWave(screen)->picture().isNull());
    QVERIFY(recordingWave(screen)->picture().isNull());
    // Choosing another letter also drops the comparison.
    QVERIFY(!view->comparison().has_value());

    // "试 听" plays the recording back.
    button(screen, "playRecordingButton")->click();
    // The recording itself survives the letter change even though its waveform was cleared, so it
    // can still be played back.
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::PlayingRecording));
}

void TestPronunciationScreens::symbolShowsExamplesAndPlays()
{
    auto *screen = open<PhoneticSymbolsScreen>(ActivityKinds::PhoneticSymbols);
    QVERIFY(screen);
    saveScreenshots(m_h->main.get(), QStringLiteral("symbols"));
    auto *examples = findWidget<QTableWidget>(screen, QStringLiteral("exampleList"));
    QCOMPARE(m_h->ctx->ActivityKind, ActivityKinds::PhoneticSymbols);
    // Replay before any symbol is chosen plays nothing.
    button(screen, "replayButton")->click();
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);

    // The label shows the soft consonant appended by PronunciationFolder, and its two example
    // words appear in file order.
    button(screen, "h32")->click();
    QCOMPARE(
        findWidget<QLabel>(screen, QStringLiteral("symbolLabel"))->text(), QStringLiteral("д'"));
    QCOMPARE(screen->currentKey(), QStringLiteral("h32"));
    QVERIFY(findWidget<QTextBrowser>(screen, QStringLiteral("explanationView"))
                ->toPlainText()
                .contains(QStringLiteral("张大嘴")));
    // Showing the explanation leaves Temp/Explain.dat inside the program folder.
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Temp/Explain.dat"))));
    QCOMPARE(examples->rowCount(), 2);
    QCOMPARE(examples->item(0, 0)->text(), QStringLiteral("дядя"));
    QCOMPARE(examples->item(1, 0)->text(), QStringLiteral("день"));
    // The word's translation is stored as user data on the word cell rather than shown in its own
    // column.
    QCOMPARE(examples->item(0, 0)->data(Qt::UserRole).toString(), QStringLiteral("叔叔"));
    QCOMPARE(m_h->player->GetPlayerStatus(1), 1);
    QTRY_VERIFY(!modelWave(screen)->picture().isNull());

    // An example word plays on player 2 beside the symbol's sound.
    const QRect cell = examples->visualItemRect(examples->item(1, 0));
    QTest::mouseClick(examples->viewport(), Qt::LeftButton, {}, cell.center());
    // The example word plays on player 2, and Temp/Word.MP3 then exists in the program folder.
    QCOMPARE(m_h->player->GetPlayerStatus(2), 1);
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Temp/Word.MP3"))));
}

void TestPronunciationScreens::symbolWithoutSoundPlaysNothing()
{
    auto *screen = open<PhoneticSymbolsScreen>(ActivityKinds::PhoneticSymbols);
    QVERIFY(screen);
    auto *examples = findWidget<QTableWidget>(screen, QStringLiteral("exampleList"));
    // h01 has a sound and one example row, so it leaves a drawn waveform that h48 must clear.
    button(screen, "h01")->click();
    QTRY_VERIFY(!modelWave(screen)->picture().isNull());
    QCOMPARE(examples->rowCount(), 1);

    // This symbol was appended with an empty speech line: its explanation and example still show,
    // but nothing plays.
    button(screen, "h48")->click();
    QCOMPARE(
        findWidget<QLabel>(screen, QStringLiteral("symbolLabel"))->text(), QStringLiteral("ь"));
    QVERIFY(findWidget<QTextBrowser>(screen, QStringLiteral("explanationView"))
                ->toPlainText()
                .contains(QStringLiteral("张大嘴")));
    QCOMPARE(examples->rowCount(), 1);
    QCOMPARE(examples->item(0, 0)->text(), QStringLiteral("мать"));
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    // No Temp/Sound.mp3 is written for a symbol without a sound.
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("Temp/Sound.mp3"))));
    // The wait gives any pending waveform drawing time to arrive, so the null check below cannot
    // pass merely because it ran too early.
    QTest::qWait(300);
    QVERIFY(modelWave(screen)->picture().isNull());

    // A symbol the course has no row for: an empty explanation and list.
    button(screen, "h02")->click();
    QVERIFY(findWidget<QTextBrowser>(screen, QStringLiteral("explanationView"))
                ->toPlainText()
                .isEmpty());
    QCOMPARE(examples->rowCount(), 0);
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestPronunciationScreens::screensGrowWithTheWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    QTest::newRow("alphabet") << int(ActivityKinds::Alphabet) << QStringLiteral("Small01");
    QTest::newRow("phonetic symbols") << int(ActivityKinds::PhoneticSymbols) << QStringLiteral("h01");
}

void TestPronunciationScreens::screensGrowWithTheWindow()
{
    QFETCH(int, kind);
    QFETCH(QString, button);
    // The window starts at 1010x600 and grows to 1366x740; the waveform must widen by more than
    // 200 px, and the first grid button must grow in both directions.
    m_h->main->resize(1010, 600);
    m_h->main->openScreen(kind);
    QWidget *screen = m_h->ctx->CurrentScreen.data();
    QVERIFY(screen);
    // processEvents lets the layouts apply the resize before any size is read.
    QApplication::processEvents();
    // The first button of the grid: a letter, or the first phonetic symbol.
    const auto buttonOf = [&] { return findWidget<QPushButton>(screen, button); };
    // The size is read before growing; buttonOf looks the button up again on each call.
    const QSize smallButton = buttonOf()->size();
    const int smallWave = modelWave(screen)->width();
    m_h->main->resize(1366, 740);
    QApplication::processEvents();
    QTRY_VERIFY2(modelWave(screen)->width() > smallWave + 200,
                 qPrintable(QStringLiteral("waveform %1 px wide").arg(modelWave(screen)->width())));
    QVERIFY2(buttonOf()->width() > smallButton.width() && buttonOf()->height() > smallButton.height(),
             qPrintable(QStringLiteral("button %1x%2").arg(buttonOf()->width()).arg(buttonOf()->height())));
}

void TestPronunciationScreens::gridFitsASmallScreen()
{
    QFETCH(int, kind);
    QFETCH(QString, button);
    // What a maximised window has on a 1024x600 screen (the window lowers its minimum to
    // what such a screen has; the test screen is larger).
    m_h->main->setMinimumSize(1024, 570);
    m_h->main->resize(1024, 570);
    m_h->main->openScreen(kind);
    QWidget *screen = m_h->ctx->CurrentScreen.data();
    QVERIFY(screen);
    QApplication::processEvents();
    // The window must not have grown past 580 px to fit its content.
    QVERIFY2(m_h->main->height() <= 580, qPrintable(QString::number(m_h->main->height())));
    QScrollArea *area = nullptr;
    // Picks the scroll area whose content holds the named button, which is the grid under test.
    for (QScrollArea *a : screen->findChildren<QScrollArea *>()) {
        if (a->widget()->isAncestorOf(findWidget<QPushButton>(screen, button)))
            area = a;
    }
    QVERIFY(area);
    QWidget *grid = area->widget();
    // The whole grid is on show, without scrolling, and no row is drawn over another.
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QVERIFY(area->viewport()->width() >= grid->minimumSizeHint().width());
    const QList<QPushButton *> buttons = grid->findChildren<QPushButton *>();
    QVERIFY(buttons.size() > 30);
    QList<QRect> places;
    for (QPushButton *b : buttons) {
        // Each button's rectangle in grid coordinates must lie inside the grid and must not
        // overlap any button checked before it.
        const QRect r(b->mapTo(grid, QPoint(0, 0)), b->size());
        QVERIFY2(grid->rect().contains(r), qPrintable(b->objectName()));
        for (const QRect &other : std::as_const(places))
            QVERIFY2(!r.intersects(other), qPrintable(b->objectName()));
        places.append(r);
        // The caption is smaller, never cut.
        if (!b->text().isEmpty()) {
            // Captions must stay at least 12 px, and their single-line text size must fit within
            // the button.
            QVERIFY2(b->font().pixelSize() >= 12, qPrintable(b->objectName()));
            const QSize text = QFontMetrics(b->font()).size(Qt::TextSingleLine, b->text());
            QVERIFY2(text.height() <= b->height() && text.width() <= b->width(),
                qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                               .arg(b->objectName())
                               .arg(text.width())
                               .arg(text.height())
                               .arg(b->width())
                               .arg(b->height())));
        }
    }
}

// QTEST_MAIN creates the QApplication that these widget tests need.
QTEST_MAIN(TestPronunciationScreens)
#include "test_pronunciationscreens.moc"
