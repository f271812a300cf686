/*
 * Checks that the listen-and-repeat screen, opened on the sentence lesson with no audio input at
 * all, reports each recording attempt in an error dialog and still moves between items and plays
 * them.
 */
#include "listenrepeatscreen.h"
#include "recordtools.h"
#include "screenharness.h"
#include "sentencescreens.h"
#include "widgetlookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

/// Listen-and-repeat on a machine without any audio device.
class TestListenRepeatNoDevice : public QObject
{
    Q_OBJECT
private slots:
    void recordingWithoutADeviceIsExplained();
};

void TestListenRepeatNoDevice::recordingWithoutADeviceIsExplained()
{
    TestProgramFolder folder;
    QVERIFY2(folder.ok(), qPrintable(folder.output()));
    registerSentenceScreens();
    ScreenHarness h(folder);
    auto *screen
        = h.open<ListenRepeatScreen>(8, QStringLiteral("VoiceRepeat"), { { "DefLearn", 1 } });
    QVERIFY(screen);
    // An empty device list is the precondition that the rest of the test relies on.
    QCOMPARE(findWidget<QComboBox>(screen, "deviceBox")->count(), 0);
    QCOMPARE(findWidget<QLabel>(screen, "itemLabel")->text(), QStringLiteral("Здра\u0301вствуйте!"));

    findWidget<QToolButton>(screen, "recordButton")->click();
    // This binds a reference to the harness's dialog record, so the later size checks also see
    // boxes added after this line.
    const auto &shown = h.ctx->dialogs().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, Dialogs::Icon::Error);
    QCOMPARE(shown[0].text, QStringLiteral("没有找到录音设备，无法录音。请接好麦克风后再试。"));
    // The caption stays the record caption because no recording started.
    QCOMPARE(findWidget<QToolButton>(screen, "recordButton")->text(), RecordTools::kRecordCaption);
    findWidget<QToolButton>(screen, "playRecordingButton")->click();
    // Playing back with nothing recorded adds a second dialog.
    QCOMPARE(shown.size(), 2);

    // Nothing else breaks: the items still move and play (on the player's clock).
    findWidget<QToolButton>(screen, "nextButton")->click();
    QCOMPARE(findWidget<QLabel>(screen, "itemLabel")->text(), QStringLiteral("Как дела\u0301?"));
    QCOMPARE(screen->counterText(), QStringLiteral("2/2"));
    QCOMPARE(h.player->GetPlayerStatus(3), 1);
}

int main(int argc, char **argv)
{
    // A socket that does not exist: Qt finds no audio device at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zhuxi-no-audio-server");
    // The variable is already set when the application and its audio backend start here.
    QApplication app(argc, argv);
    TestListenRepeatNoDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_listenrepeat_nodevice.moc"
