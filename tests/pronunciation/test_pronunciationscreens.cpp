#include "appcontext.h"
#include "drawpanel.h"
#include "fullscreenwindow.h"
#include "grammarframe.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "pronunciationfolder.h"
#include "pronunciationscreens.h"
#include "recordtools.h"
#include "screenharness.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "voiceframe1.h"
#include "voiceframe2.h"
#include "voiceframe3.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMediaDevices>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

double rms(const Pcm &pcm)
{
    double sum = 0;
    for (qint16 s : pcm.samples)
        sum += double(s) * s;
    return pcm.samples.empty() ? 0 : std::sqrt(sum / double(pcm.samples.size()));
}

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

private:
    template <typename T> T *open(int kind)
    {
        m_h->main->openScreen(kind);
        return qobject_cast<T *>(m_h->ctx->CurrentScreen.data());
    }
    void clickTopic(DocReaderFrame *reader, const QString &text);

    std::unique_ptr<PronunciationFolder> m_folder;
    std::unique_ptr<ScreenHarness> m_h;
};

void TestPronunciationScreens::initTestCase()
{
    m_folder = std::make_unique<PronunciationFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    registerPronunciationScreens();
}

void TestPronunciationScreens::init()
{
    m_h = std::make_unique<ScreenHarness>(
        *m_folder, ScreenHarness::Options { true, { 1010, 700 } });
    QVERIFY(m_h->exposed);
}

void TestPronunciationScreens::cleanup()
{
    m_h.reset();
}

void TestPronunciationScreens::clickTopic(DocReaderFrame *reader, const QString &text)
{
    QTreeWidget *tree = reader->DocDirectoryTreeView1;
    QTreeWidgetItem *item = findItem(tree, text);
    QVERIFY2(item, qPrintable(text));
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
    QTest::newRow("introduction topic with a quote in its title")
        << intro << QStringList { "元音'弱化" } << "reduction 文档";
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
    auto *reader = open<DocReaderFrame>(kind);
    QVERIFY(reader);
    QCOMPARE(m_h->ctx->ActivityKind, kind);
    QCOMPARE(reader->objectName(),
        kind == ActivityKinds::Grammar ? QStringLiteral("GrammarScreen")
                                       : QStringLiteral("PronunciationIntroScreen"));
    for (const QString &c : clicks)
        clickTopic(reader, c);
    QCOMPARE(reader->DBRichView1->toPlainText().trimmed(), document);
    QCOMPARE(reader->DBRichView1->verticalScrollBar()->value(), 0);
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestPronunciationScreens::readerTreeButtons()
{
    auto *reader = open<VoiceFrame1>(ActivityKinds::Introduction);
    QVERIFY(reader);
    QTreeWidget *tree = reader->DocDirectoryTreeView1;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *vowels = tree->topLevelItem(1);
    QCOMPARE(vowels->text(0), QStringLiteral("元音"));
    QVERIFY(vowels->isExpanded());

    reader->sSpeedButton1->click();
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QVERIFY(!vowels->isExpanded());
    reader->sSpeedButton3->click();
    QVERIFY(vowels->isExpanded() && vowels->child(0)->isExpanded());
    QCOMPARE(reader->sSpeedButton1->toolTip(), QStringLiteral("收起目录"));
    QCOMPARE(reader->sSpeedButton3->toolTip(), QStringLiteral("展开目录"));
    QCOMPARE(reader->sSpeedButton2->toolTip(), QStringLiteral("隐藏"));

    // Hidden by its button, the side panel comes back through its grip bar.
    reader->sSpeedButton2->click();
    QVERIFY(!reader->pnlGroupBar->isVisible());
    reader->pnlGroupBarGrip->click();
    QVERIFY(reader->pnlGroupBar->isVisible());
}

void TestPronunciationScreens::alphabetButtonsShareOneLetter()
{
    auto *screen = open<VoiceFrame2>(ActivityKinds::Alphabet);
    QVERIFY(screen);
    QCOMPARE(m_h->ctx->ActivityKind, ActivityKinds::Alphabet);
    QVERIFY(!screen->sRadioButton3->isEnabled());
    for (const char *blank : { "Capital28", "Name28", "Capital29", "Capital30", "Name30" })
        QVERIFY(!screen->findChild<QPushButton *>(blank)->isEnabled());

    // "朗 读" before any letter does nothing.
    screen->sBitBtn1->click();
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QVERIFY(screen->CurrentLetter.isEmpty());

    std::vector<qint16> first;
    for (const char *button : { "Capital01", "Small01", "Name01" }) {
        screen->findChild<QPushButton *>(button)->click();
        QCOMPARE(screen->CurrentLetter, QStringLiteral("а"));
        QCOMPARE(m_h->player->GetPlayerStatus(1), 1);
        const auto sound = m_h->player->sound(1);
        QVERIFY(sound && !sound->isEmpty());
        if (first.empty())
            first = sound->samples;
        QVERIFY2(sound->samples == first, button);
        QTRY_VERIFY(!screen->DrawPanel1->picture().isNull());
    }
    // The model's picture is its sound without the silent edges, centred in the strip.
    const QImage picture = screen->DrawPanel1->picture();
    QCOMPARE(picture.height(), screen->DrawPanel1->height());
    QVERIFY(picture.width() <= screen->DrawPanel1->width());
    QCOMPARE(screen->DrawPanel1->pictureOrigin().x(),
        int(std::lround((screen->DrawPanel1->width() - picture.width()) / 2.0)));

    // Another skin colour repaints the waveform on the window's new colour.
    QCOMPARE(picture.pixel(0, 0), QApplication::palette().color(QPalette::Window).rgb());
    m_h->main->findChild<QAbstractButton *>("skinButton2")->click();
    QVERIFY(screen->DrawPanel1->picture().pixel(0, 0) != picture.pixel(0, 0));
    QCOMPARE(screen->DrawPanel1->picture().pixel(0, 0),
        QApplication::palette().color(QPalette::Window).rgb());

    // "朗 读" plays the letter again and keeps its waveform on show.
    m_h->player->StopSound(1);
    screen->sBitBtn1->click();
    QCOMPARE(m_h->player->GetPlayerStatus(1), 1);
    QVERIFY(!screen->DrawPanel1->picture().isNull());
}

void TestPronunciationScreens::alphabetRecordingStopsItselfAndIsDrawn()
{
    int mic = -1;
    for (int d = 0; d < m_h->recorder->GetInputDevicesCount(); ++d) {
        if (QMediaDevices::audioInputs()[d].id() == "mic")
            mic = d;
    }
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    auto *screen = open<VoiceFrame2>(ActivityKinds::Alphabet);
    QVERIFY(screen);
    screen->ComboInputDevices->setCurrentIndex(mic);
    screen->recordTools()->chooseDevice(mic);
    QCOMPARE(screen->sGauge1->maximum(), 3500);

    QElapsedTimer clock;
    clock.start();
    screen->sBitBtn2->click();
    QCOMPARE(screen->sBitBtn2->text(), QStringLiteral("停 止"));
    // The letter plays once the microphone (the null sink's monitor) delivers; the gauge
    // shows the length so far.
    QTRY_VERIFY_WITH_TIMEOUT(screen->sGauge1->value() > 200, 5000);
    screen->findChild<QPushButton *>("Small01")->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen->sBitBtn2->text(), QStringLiteral("录 音"), 10000);
    QVERIFY(clock.elapsed() >= 3500);
    QCOMPARE(screen->sGauge1->value(), 0);
    const auto recording = m_h->recorder->GetRecordedSound();
    QVERIFY(recording);
    QVERIFY2(recording->durationMs() >= 3500 && recording->durationMs() < 4500,
        qPrintable(QString::number(recording->durationMs())));
    QVERIFY2(rms(*recording) > 100, qPrintable(QString::number(rms(*recording))));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->DrawPanel2->picture().isNull(), 5000);
    QTRY_VERIFY(!screen->DrawPanel1->picture().isNull());
    // The recording's waveform is its own, not the letter's.
    QVERIFY(screen->DrawPanel2->picture() != screen->DrawPanel1->picture());

    // The same letter again erases only the model's waveform; another letter both.
    screen->findChild<QPushButton *>("Capital01")->click();
    QVERIFY(screen->DrawPanel1->picture().isNull());
    QVERIFY(!screen->DrawPanel2->picture().isNull());
    QTRY_VERIFY(!screen->DrawPanel1->picture().isNull());
    screen->findChild<QPushButton *>("Capital02")->click();
    QCOMPARE(screen->CurrentLetter, QStringLiteral("б"));
    QVERIFY(screen->DrawPanel1->picture().isNull());
    QVERIFY(screen->DrawPanel2->picture().isNull());

    // "试 听" plays the recording back.
    screen->sBitBtn3->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::PlayingRecording));
}

void TestPronunciationScreens::symbolShowsExamplesAndPlays()
{
    auto *screen = open<VoiceFrame3>(ActivityKinds::PhoneticSymbols);
    QVERIFY(screen);
    QCOMPARE(m_h->ctx->ActivityKind, ActivityKinds::PhoneticSymbols);
    screen->sBitBtn1->click();
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);

    screen->findChild<QPushButton *>("h32")->click();
    QCOMPARE(screen->sPanel1->text(), QStringLiteral("д'"));
    QCOMPARE(screen->CurrentKey, QStringLiteral("h32"));
    QVERIFY(screen->ExplainView->toPlainText().contains(QStringLiteral("张大嘴")));
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Temp/Explain.dat"))));
    QCOMPARE(screen->sListView1->rowCount(), 2);
    QCOMPARE(screen->sListView1->item(0, 0)->text(), QStringLiteral("дядя"));
    QCOMPARE(screen->sListView1->item(1, 0)->text(), QStringLiteral("день"));
    QCOMPARE(screen->sListView1->item(0, 0)->data(Qt::UserRole).toString(), QStringLiteral("叔叔"));
    QCOMPARE(m_h->player->GetPlayerStatus(1), 1);
    QTRY_VERIFY(!screen->DrawPanel1->picture().isNull());

    // An example word plays on player 2 beside the symbol's sound.
    const QRect cell = screen->sListView1->visualItemRect(screen->sListView1->item(1, 0));
    QTest::mouseClick(screen->sListView1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_h->player->GetPlayerStatus(2), 1);
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Temp/Word.MP3"))));
}

void TestPronunciationScreens::symbolWithoutSoundPlaysNothing()
{
    auto *screen = open<VoiceFrame3>(ActivityKinds::PhoneticSymbols);
    QVERIFY(screen);
    screen->findChild<QPushButton *>("h01")->click();
    QTRY_VERIFY(!screen->DrawPanel1->picture().isNull());
    QCOMPARE(screen->sListView1->rowCount(), 1);

    screen->findChild<QPushButton *>("h48")->click();
    QCOMPARE(screen->sPanel1->text(), QStringLiteral("ь"));
    QVERIFY(screen->ExplainView->toPlainText().contains(QStringLiteral("张大嘴")));
    QCOMPARE(screen->sListView1->rowCount(), 1);
    QCOMPARE(screen->sListView1->item(0, 0)->text(), QStringLiteral("мать"));
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("Temp/Sound.mp3"))));
    QTest::qWait(300);
    QVERIFY(screen->DrawPanel1->picture().isNull());

    // A symbol the course has no row for: an empty explanation and list.
    screen->findChild<QPushButton *>("h02")->click();
    QVERIFY(screen->ExplainView->toPlainText().isEmpty());
    QCOMPARE(screen->sListView1->rowCount(), 0);
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

QTEST_MAIN(TestPronunciationScreens)
#include "test_pronunciationscreens.moc"
