/*
 * Checks the system settings dialog while it is up. whileShown queues a zero-delay timer that runs
 * the checks once showCentredOn is waiting, then clicks sBitBtn2; the code after each whileShown
 * call relies on that click having closed the dialog. One test checks that the sliders open at the
 * stored Tempo and that an unconfirmed change is neither kept nor written. The other checks that
 * both test buttons play on player 0, that closing stops it, and that a missing Chi.mp3 makes the
 * Chinese button silent without any dialog.
 */
#include "appcontext.h"
#include "programfolder.h"
#include "soundplayer.h"
#include "systemsetform.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

class TestSystemSetForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void slidersOpenAtTempo();
    void testButtonsPlayOnPlayerZero();

private:
    /// Shows the dialog, runs check while it is up, then closes it.
    void whileShown(SystemSetForm &form, const std::function<void()> &check);
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestSystemSetForm::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
}

void TestSystemSetForm::whileShown(SystemSetForm &form, const std::function<void()> &check)
{
    // The timer fires from the event loop that runs while showCentredOn waits, so check sees the
    // dialog on screen. The captured references stay valid because whileShown does not return
    // until the dialog has closed.
    QTimer::singleShot(0, &form, [&] {
        check();
        form.sBitBtn2->click();
    });
    form.showCentredOn(nullptr);
}

void TestSystemSetForm::slidersOpenAtTempo()
{
    AppContext ctx;
    ctx.settings().WriteInteger("SystemSet", "Tempo", 20);
    SystemSetForm form(ctx);
    whileShown(form, [&] {
        QCOMPARE(form.windowTitle(), QStringLiteral("系统设置"));
        QCOMPARE(form.sTrackBar1->value(), 20);
        QCOMPARE(form.sTrackBar2->value(), 20);
        QCOMPARE(form.sComboBox1->currentText(), QStringLiteral("Alyona"));
        QCOMPARE(form.sComboBox2->currentText(), QStringLiteral("Mei Ling"));
        QVERIFY(form.sRadioButton1->isChecked());
        QVERIFY(form.sRadioButton4->isChecked());
        // A changed slider here lets the next showing prove that the slider is set again from the
        // stored Tempo.
        form.sTrackBar1->setValue(-40);
    });
    // What was tried last time is forgotten; nothing was written.
    whileShown(form, [&] { QCOMPARE(form.sTrackBar1->value(), 20); });
    // Closing through sBitBtn2 did not store the -40 tried above.
    QCOMPARE(ctx.settings().ReadInteger("SystemSet", "Tempo", 0), 20);
}

void TestSystemSetForm::testButtonsPlayOnPlayerZero()
{
    AppContext ctx;
    SoundPlayer player;
    ctx.player = &player;
    SystemSetForm form(ctx);
    // No playback-done signal may come while one button's sound replaces the other's.
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    whileShown(form, [&] {
        form.sSpeedButton1->click();
        // Player 0 reports 1 after a click, and 0 once the dialog has closed.
        QCOMPARE(player.GetPlayerStatus(0), 1);
        // The other button stops the Russian sentence and starts the Chinese one.
        form.sSpeedButton2->click();
        QCOMPARE(player.GetPlayerStatus(0), 1);
        QVERIFY(done.isEmpty());
    });
    // Closing stops player 0.
    QCOMPARE(player.GetPlayerStatus(0), 0);

    // Without the Chinese test file the button is silent and says nothing.
    QVERIFY(QFile::rename(m_folder->file("data/Chi.mp3"), m_folder->file("data/Chi.bak")));
    whileShown(form, [&] {
        form.sSpeedButton2->click();
        QCOMPARE(player.GetPlayerStatus(0), 0);
    });
    // The missing file must not queue any message box through the scripted dialogs.
    QVERIFY(ctx.dialogs().shown().isEmpty());
    QVERIFY(QFile::rename(m_folder->file("data/Chi.bak"), m_folder->file("data/Chi.mp3")));
}

QTEST_MAIN(TestSystemSetForm)
#include "test_systemsetform.moc"
