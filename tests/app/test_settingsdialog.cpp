/*
 * Drives SettingsDialog against an AppContext and checks what the dialog shows against what lands
 * in ctx.settings() under "SystemSet". Each showing is run by a zero-delay timer that acts on the
 * open dialog and then clicks okButton or cancelButton. The tests rely on showCentredOn returning
 * only after that click closes the dialog. Cancel must store nothing and the next showing must
 * open on the stored values, while OK writes the settings and also updates live state such as
 * ctx.memory(), ctx.SharedTempo and Speech's voices. A TestProgramFolder made once for the whole
 * case supplies the data files, including the Chinese test sound.
 */
#include "appcontext.h"
#include "programfolder.h"
#include "soundplayer.h"
#include "settingsdialog.h"
#include "speech.h"
#include "widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <memory>

class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void slidersOpenAtTempo();
    void testButtonsPlayOnPlayerZero();
    void kindAnswerCheckIsStoredWhenConfirmed();
    void reviewSettingsStoredOnConfirm();
    void confirmedChoicesAreStored();

private:
    /// Shows the dialog, runs check while it is up, then closes it.
    void whileShown(SettingsDialog &form, const std::function<void()> &check);
    // Created in initTestCase and shared by every test. testButtonsPlayOnPlayerZero renames a file
    // in it and renames it back.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestSettingsDialog::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
}

// A zero-delay timer can only fire once an event loop runs. The single-shot timer is therefore
// queued before showCentredOn, so check runs while the dialog is up. The lambda captures check and
// form by reference; both outlive the call because showCentredOn returns only after the cancel
// click.
void TestSettingsDialog::whileShown(SettingsDialog &form, const std::function<void()> &check)
{
    QTimer::singleShot(0, &form, [&] {
        check();
        findWidget<QPushButton>(&form, "cancelButton")->click();
    });
    form.showCentredOn(nullptr);
}

void TestSettingsDialog::reviewSettingsStoredOnConfirm()
{
    AppContext ctx;
    SettingsDialog form(ctx);
    // Defaults: 50 words a day at 90 %.
    whileShown(form, [&] {
        QCOMPARE(findWidget<QSpinBox>(&form, "dailyLimitBox")->value(), 50);
        QCOMPARE(findWidget<QSpinBox>(&form, "retentionBox")->value(), 90);
        // The retention box holds percentages and is limited to 80..97.
        QCOMPARE(findWidget<QSpinBox>(&form, "retentionBox")->minimum(), 80);
        QCOMPARE(findWidget<QSpinBox>(&form, "retentionBox")->maximum(), 97);
        findWidget<QSpinBox>(&form, "dailyLimitBox")->setValue(20);
    });
    // Cancel keeps nothing.
    QCOMPARE(WordMemory::dailyLimitSetting(ctx.settings()), 50);

    QTimer::singleShot(0, &form, [&] {
        findWidget<QSpinBox>(&form, "dailyLimitBox")->setValue(30);
        findWidget<QSpinBox>(&form, "retentionBox")->setValue(85);
        findWidget<QPushButton>(&form, "okButton")->click();
    });
    form.showCentredOn(nullptr);
    QCOMPARE(WordMemory::dailyLimitSetting(ctx.settings()), 30);
    // The stored retention is a fraction: the box's 85 becomes 0.85. The same value reaches the
    // live memory object on OK, not only the settings.
    QCOMPARE(WordMemory::retentionSetting(ctx.settings()), 0.85);
    QCOMPARE(ctx.memory().retention(), 0.85);
    // A value edited by hand outside the range is brought back into it.
    ctx.settings().WriteInteger("SystemSet", "ReviewRetention", 99);
    // Reading back clamps an out-of-range stored value instead of failing. 99, written directly,
    // comes back as 97 %, the box's maximum.
    QCOMPARE(WordMemory::retentionSetting(ctx.settings()), 0.97);
}

void TestSettingsDialog::slidersOpenAtTempo()
{
    AppContext ctx;
    ctx.settings().WriteInteger("SystemSet", "Tempo", 20);
    SettingsDialog form(ctx);
    whileShown(form, [&] {
        QCOMPARE(form.windowTitle(), QStringLiteral("系统设置"));
        // A single stored Tempo feeds both the Russian and the Chinese slider.
        QCOMPARE(findWidget<QSlider>(&form, "russianTempoSlider")->value(), 20);
        QCOMPARE(findWidget<QSlider>(&form, "chineseTempoSlider")->value(), 20);
        // The engine's own voices, the default ones chosen.
        QCOMPARE(findWidget<QComboBox>(&form, "russianVoiceList")->currentText(), QStringLiteral("俄语（标准）"));
        QCOMPARE(findWidget<QComboBox>(&form, "russianVoiceList")->currentData().toString(), QStringLiteral("zle/ru"));
        QCOMPARE(findWidget<QComboBox>(&form, "chineseVoiceList")->currentText(),
            QStringLiteral("普通话（拼音按汉语读）"));
        QVERIFY(findWidget<QRadioButton>(&form, "russianActiveMode")->isChecked());
        QVERIFY(findWidget<QRadioButton>(&form, "chineseSapiMode")->isChecked());
        findWidget<QSlider>(&form, "russianTempoSlider")->setValue(-40);
    });
    // What was tried last time is forgotten; nothing was written.
    whileShown(form, [&] { QCOMPARE(findWidget<QSlider>(&form, "russianTempoSlider")->value(), 20); });
    // Both the reopened slider and the stored Tempo are still 20, so the -40 set before cancel
    // reached neither.
    QCOMPARE(ctx.settings().ReadInteger("SystemSet", "Tempo", 0), 20);
}

void TestSettingsDialog::testButtonsPlayOnPlayerZero()
{
    AppContext ctx;
    SoundPlayer player;
    ctx.player = &player;
    SettingsDialog form(ctx);
    // The spy checks that switching from one test sentence to the other emits no playback-done
    // signal while the dialog is open.
    QSignalSpy done(&player, &SoundPlayer::OnSoundPlaybackDone);
    whileShown(form, [&] {
        findWidget<QPushButton>(&form, "russianTestButton")->click();
        // Status 1 on player 0 means playing; 0 after closing means stopped.
        QCOMPARE(player.GetPlayerStatus(0), 1);
        // The other button stops the Russian sentence and starts the Chinese one.
        findWidget<QPushButton>(&form, "chineseTestButton")->click();
        QCOMPARE(player.GetPlayerStatus(0), 1);
        QVERIFY(done.isEmpty());
    });
    // Closing stops player 0.
    QCOMPARE(player.GetPlayerStatus(0), 0);

    // Without the Chinese test file the button is silent and says nothing.
    QVERIFY(QFile::rename(m_folder->file("data/Chi.mp3"), m_folder->file("data/Chi.bak")));
    // With data/Chi.mp3 moved aside, the Chinese button must leave player 0 stopped and add no
    // message to ctx.dialogs(). The file is renamed back afterwards, so later tests sharing
    // m_folder find it.
    whileShown(form, [&] {
        findWidget<QPushButton>(&form, "chineseTestButton")->click();
        QCOMPARE(player.GetPlayerStatus(0), 0);
    });
    QVERIFY(ctx.dialogs().shown().isEmpty());
    QVERIFY(QFile::rename(m_folder->file("data/Chi.bak"), m_folder->file("data/Chi.mp3")));
}

void TestSettingsDialog::kindAnswerCheckIsStoredWhenConfirmed()
{
    AppContext ctx;
    SettingsDialog form(ctx);
    // Same scheme as whileShown but closes with the named button, so one helper covers both the OK
    // and the Cancel paths.
    const auto shownThen = [&](const std::function<void()> &check, const char *button) {
        QTimer::singleShot(0, &form, [&] {
            check();
            findWidget<QPushButton>(&form, button)->click();
        });
        form.showCentredOn(nullptr);
    };
    // Off when never set; a tick that is cancelled is not stored.
    shownThen([&] {
        QVERIFY(!findWidget<QCheckBox>(&form, "kindAnswerBox")->isChecked());
        findWidget<QCheckBox>(&form, "kindAnswerBox")->setChecked(true);
    }, "cancelButton");
    // After a cancelled tick the key is absent or false, so the default false is read.
    QVERIFY(!ctx.settings().ReadBool("SystemSet", "KindAnswerCheck", false));
    shownThen([&] {
        QVERIFY(!findWidget<QCheckBox>(&form, "kindAnswerBox")->isChecked());
        findWidget<QCheckBox>(&form, "kindAnswerBox")->setChecked(true);
    }, "okButton");
    QVERIFY(ctx.settings().ReadBool("SystemSet", "KindAnswerCheck", false));
    // The third showing opens with the box ticked, from the value stored by OK.
    shownThen([&] { QVERIFY(findWidget<QCheckBox>(&form, "kindAnswerBox")->isChecked()); },
        "cancelButton");
}

void TestSettingsDialog::confirmedChoicesAreStored()
{
    AppContext ctx;
    SettingsDialog form(ctx);
    QStringList russian, chinese;
    whileShown(form, [&] {
        auto *ru = findWidget<QComboBox>(&form, "russianVoiceList");
        auto *zh = findWidget<QComboBox>(&form, "chineseVoiceList");
        // Each entry is recorded as "voice id=shown name", so ids and names are compared together.
        for (int i = 0; i < ru->count(); ++i)
            russian << ru->itemData(i).toString() + u'=' + ru->itemText(i);
        for (int i = 0; i < zh->count(); ++i)
            chinese << zh->itemData(i).toString() + u'=' + zh->itemText(i);
    });
    // What espeak-ng has here (espeak-ng-data), named in Chinese; no made-up names.
    QCOMPARE(russian, QStringList({ "zle/ru=俄语（标准）", "zle/ru-LV=俄语（拉脱维亚口音）" }));
    // Only some Chinese entries and the first one's id prefix are pinned, leaving the rest of the
    // list free to vary. On failure the whole list is printed.
    QVERIFY2(chinese.contains(QStringLiteral("sit/cmn=普通话（拉丁字母按英语读）"))
            && chinese.contains(QStringLiteral("sit/yue=粤语")) && chinese.first().startsWith("sit/cmn-Latn-pinyin="),
        qPrintable(chinese.join(u' ')));

    // "确 定" keeps the speed and the voices; the next showing opens on them.
    QTimer::singleShot(0, &form, [&] {
        // Only the Chinese slider is moved, yet the stored Tempo is shared. Both sliders therefore
        // reopen at 30 and ctx.SharedTempo follows.
        findWidget<QSlider>(&form, "chineseTempoSlider")->setValue(30);
        auto *ru = findWidget<QComboBox>(&form, "russianVoiceList");
        ru->setCurrentIndex(ru->findData(QStringLiteral("zle/ru-LV")));
        auto *zh = findWidget<QComboBox>(&form, "chineseVoiceList");
        zh->setCurrentIndex(zh->findData(QStringLiteral("sit/yue")));
        findWidget<QPushButton>(&form, "okButton")->click();
    });
    form.showCentredOn(nullptr);
    QCOMPARE(ctx.settings().ReadInteger("SystemSet", "Tempo", 0), 30);
    QCOMPARE(ctx.SharedTempo, 30);
    QCOMPARE(ctx.settings().ReadString("SystemSet", "RussianVoice", {}), QStringLiteral("zle/ru-LV"));
    QCOMPARE(ctx.settings().ReadString("SystemSet", "ChineseVoice", {}), QStringLiteral("sit/yue"));
    // OK also switches Speech's Russian voice at once, so the next synthesis uses zle/ru-LV.
    QCOMPARE(Speech::voice(Speech::Language::Russian), QStringLiteral("zle/ru-LV"));
    whileShown(form, [&] {
        QCOMPARE(findWidget<QSlider>(&form, "russianTempoSlider")->value(), 30);
        QCOMPARE(findWidget<QSlider>(&form, "chineseTempoSlider")->value(), 30);
        QCOMPARE(findWidget<QComboBox>(&form, "russianVoiceList")->currentData().toString(),
            QStringLiteral("zle/ru-LV"));
        QCOMPARE(findWidget<QComboBox>(&form, "chineseVoiceList")->currentText(), QStringLiteral("粤语"));
        // Cancel after a change keeps what was stored.
        findWidget<QSlider>(&form, "russianTempoSlider")->setValue(-10);
    });
    QCOMPARE(ctx.settings().ReadInteger("SystemSet", "Tempo", 0), 30);
    // The chosen voice is the one heard.
    const auto latvian = Speech::synthesize(QStringLiteral("Доброе утро"), Speech::Language::Russian);
    // Speech's voices are global state. Setting an empty voice restores the default for the second
    // synthesis. The same call, and the Chinese one below, leave later tests on default voices.
    Speech::setVoice(Speech::Language::Russian, {});
    const auto standard = Speech::synthesize(QStringLiteral("Доброе утро"), Speech::Language::Russian);
    QVERIFY(latvian && standard);
    // Different sample data for the same sentence shows the chosen voice is the one actually used.
    QVERIFY(latvian->samples != standard->samples);
    Speech::setVoice(Speech::Language::Chinese, {});
}

QTEST_MAIN(TestSettingsDialog)
#include "test_settingsdialog.moc"
