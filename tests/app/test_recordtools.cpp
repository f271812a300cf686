/*
 * Checks how RecordTools links its device list, channel list, volume slider and record button to a
 * SoundRecorder. Each test builds a fresh Fixture and skips when the recorder has no input device.
 * Each test calls prepare() before touching the widgets. The recorder's answers are then compared
 * with what the widgets show. Messages go through ctx.dialogs() in scripted mode, so each test can
 * count them and read their text and icon afterwards.
 */
#include "appcontext.h"
#include "recordtools.h"
#include "soundrecorder.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

class TestRecordTools : public QObject
{
    Q_OBJECT
private slots:
    void devicesChannelsAndVolume();
    void recordButtonCaptionIsItsState();
    void volumeSliderLouderUpOrRight_data();
    void volumeSliderLouderUpOrRight();

private:
    // Members are built in declaration order and destroyed in reverse. The combo boxes, slider and
    // button, and later tools, are all parented to host. They therefore go with host before
    // recorder and ctx are destroyed.
    struct Fixture
    {
        QTemporaryDir home;
        AppContext ctx;
        SoundRecorder recorder;
        QWidget host;
        QComboBox *devices = new QComboBox(&host);
        QComboBox *channels = new QComboBox(&host);
        QSlider *volume = new QSlider(&host);
        QPushButton *record = new QPushButton(RecordTools::kRecordCaption, &host);
        RecordTools *tools;
        Fixture()
        {
            // Points ZHUXI_HOME at the temporary directory, so anything written under that home
            // disappears with the fixture.
            qputenv("ZHUXI_HOME", home.path().toUtf8());
            // Set before RecordTools is constructed from ctx, so the tools are built with this
            // recorder already in the context.
            ctx.recorder = &recorder;
            // Scripted dialogs record what would be shown; the tests read it back through shown().
            ctx.dialogs().setScripted(true);
            tools = new RecordTools(ctx, devices, channels, volume, record, &host);
        }
    };
};

void TestRecordTools::devicesChannelsAndVolume()
{
    Fixture f;
    // Every test skips here rather than fail on a machine without an input device.
    if (!f.recorder.hasInputDevice())
        QSKIP("no input device (PulseAudio is not running)");
    f.tools->prepare();
    QCOMPARE(f.devices->count(), f.recorder.GetInputDevicesCount());
    QCOMPARE(f.devices->currentIndex(), 0);
    QVERIFY(f.channels->count() >= 1);
    QCOMPARE(f.channels->currentIndex(), f.recorder.GetInputDeviceChannelDefault(0));
    // The slider is the inverse of the volume. A channel at volume 70 shows the slider at 30, and
    // the next step checks the reverse direction.
    QCOMPARE(f.volume->value(),
        100 - f.recorder.GetInputDeviceChannelVolume(0, f.channels->currentIndex()));

    // The slider sets the channel volume to 100 minus its position.
    f.volume->setValue(30);
    QCOMPARE(f.recorder.GetInputDeviceChannelVolume(0, f.channels->currentIndex()), 70);

    // A device the recorder refuses: the message, and the list back on the last device taken.
    f.tools->chooseDevice(f.devices->count() + 5);
    QCOMPARE(f.ctx.dialogs().shown().size(), 1);
    QCOMPARE(f.ctx.dialogs().shown().first().text,
        QStringLiteral("The selected device is not accessible"));
    QCOMPARE(f.devices->currentIndex(), 0);
}

void TestRecordTools::volumeSliderLouderUpOrRight_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("vertical, click near the top") << Qt::Vertical << false;
    QTest::newRow("vertical, arrow up") << Qt::Vertical << true;
    QTest::newRow("horizontal, click near the right") << Qt::Horizontal << false;
    QTest::newRow("horizontal, arrow right") << Qt::Horizontal << true;
}

void TestRecordTools::volumeSliderLouderUpOrRight()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, byKey);
    Fixture f;
    if (!f.recorder.hasInputDevice())
        QSKIP("no input device (PulseAudio is not running)");
    f.volume->setOrientation(orientation);
    f.volume->setGeometry(0, 0, orientation == Qt::Vertical ? 24 : 200,
        orientation == Qt::Vertical ? 200 : 24);
    f.host.resize(220, 220);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.tools->prepare();
    // A channel list with no selection gives index -1, so channel 0 is used instead.
    const int channel = std::max(0, f.channels->currentIndex());
    // 50 maps to volume 50 under 100 minus the position. Any move of the slider must then show up
    // as a change on one side of 50.
    f.volume->setValue(50);
    QCOMPARE(f.recorder.GetInputDeviceChannelVolume(0, channel), 50);

    if (byKey) {
        f.volume->setFocus();
        QTest::keyClick(f.volume, orientation == Qt::Vertical ? Qt::Key_Up : Qt::Key_Right);
    } else {
        const QRect r = f.volume->rect();
        // A point 3 px inside the top or right end of a 200 px slider asks for a value near that
        // end. The window must be exposed first for the click to reach the slider.
        const QPoint loudEnd = orientation == Qt::Vertical ? QPoint(r.center().x(), r.top() + 3)
                                                           : QPoint(r.right() - 3, r.center().y());
        QTest::mouseClick(f.volume, Qt::LeftButton, {}, loudEnd);
    }
    QVERIFY2(f.recorder.GetInputDeviceChannelVolume(0, channel) > 50,
        "moving the slider towards its top or right end must make the recording louder");
}

void TestRecordTools::recordButtonCaptionIsItsState()
{
    Fixture f;
    if (!f.recorder.hasInputDevice())
        QSKIP("no input device (PulseAudio is not running)");
    f.tools->prepare();
    // Both spies exist before the first click, so no duration report or finalization is missed.
    QSignalSpy finished(&f.recorder, &SoundRecorder::OnRecordingFinalizationDone);
    QSignalSpy duration(&f.recorder, &SoundRecorder::OnRecordingDuration);
    f.record->click();
    // The caption changes to 停 止 as soon as recording starts, before any sample arrives.
    QCOMPARE(f.record->text(), QStringLiteral("停 止"));
    QVERIFY(f.tools->isRecording());
    // The device may take a moment to deliver its first samples.
    QTRY_VERIFY_WITH_TIMEOUT(!duration.isEmpty() && duration.last().first().toInt() >= 300, 10000);
    f.record->click();
    QCOMPARE(f.record->text(), QStringLiteral("录 音"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    // Finalization code 0 is expected for a stop asked for by the button.
    QCOMPARE(finished.first().first().toInt(), 0);
    QVERIFY(f.recorder.GetRecordedSound());
    QVERIFY(f.recorder.GetRecordedSound()->durationMs() >= 200);
    // A new recording discards the last one first.
    f.record->click();
    // Right after the new start the recorder holds either no sound or one shorter than the 200 ms
    // just checked, so the previous recording is gone.
    QVERIFY(!f.recorder.GetRecordedSound() || f.recorder.GetRecordedSound()->durationMs() < 200);
    f.tools->stopRecording();
    QCOMPARE(f.record->text(), QStringLiteral("录 音"));

    // The device failing during a recording resets the button and says so.
    f.record->click();
    QCOMPARE(f.record->text(), QStringLiteral("停 止"));
    // The signal is emitted by the test, not by a failing device. Only the one error message from
    // this step is expected, since the earlier stops showed none.
    emit f.recorder.OnRecordingFinalizationDone(SoundRecorder::DeviceFailed);
    QCOMPARE(f.record->text(), QStringLiteral("录 音"));
    QCOMPARE(f.ctx.dialogs().shown().size(), 1);
    QCOMPARE(f.ctx.dialogs().shown().first().icon, Dialogs::Icon::Error);
    // The recording started by the last click is still running, because the emitted signal did not
    // stop it; it is stopped here.
    f.recorder.RecorderStop();
}

QTEST_MAIN(TestRecordTools)
#include "test_recordtools.moc"
