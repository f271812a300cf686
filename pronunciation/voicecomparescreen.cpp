#include "voicecomparescreen.h"

#include "appcontext.h"
#include "atomicfile.h"
#include "programpaths.h"
#include "recordtools.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "voicecompareview.h"
#include "waveformpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

/// The playback service finds the recording's gauge and record button by these names, to
/// show the length so far and to stop a recording at its limit; they change together with
/// its lookups.
constexpr const char *kRecordingGaugeName = "recordingGauge";
constexpr const char *kRecordButtonName = "recordButton";

/// The two one-character labels ("源"/"音") that stand beside a waveform strip, named
/// `<prefix>Upper` and `<prefix>Lower`.
QWidget *sideLabels(
    QWidget *parent, const QString &prefix, const QString &upper, const QString &lower)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (const auto &[text, suffix] :
        { std::pair { upper, "Upper" }, std::pair { lower, "Lower" } }) {
        auto *label = new QLabel(text, w);
        label->setObjectName(prefix + QLatin1String(suffix));
        v->addWidget(label);
    }
    return w;
}

} // namespace

VoiceCompareScreen::VoiceCompareScreen(AppContext &ctx, const QString &componentName,
    int activityKind, int panelWidth, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
{
    m_stripWidget = named(new QFrame(this), "recordStrip");
    static_cast<QFrame *>(m_stripWidget)->setFrameShape(QFrame::StyledPanel);
    auto *stripColumn = new QVBoxLayout(m_stripWidget);
    stripColumn->setContentsMargins(8, 6, 8, 6);
    stripColumn->setSpacing(6);
    m_strip = new QHBoxLayout;
    m_strip->setSpacing(10);
    stripColumn->addLayout(m_strip);

    auto *waves = new QGridLayout;
    waves->setHorizontalSpacing(4);
    waves->setVerticalSpacing(3);
    m_modelWave = named(new WaveformPanel(m_stripWidget), "modelWave");
    // The strips grow with the window; the heights stay those of the design.
    m_modelWave->setMinimumSize(panelWidth, 40);
    m_modelWave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_recordingWave = named(new WaveformPanel(m_stripWidget), "recordingWave");
    m_recordingWave->setMinimumSize(panelWidth, 39);
    m_recordingWave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_modelWave->setFixedHeight(40);
    m_recordingWave->setFixedHeight(39);
    waves->addWidget(sideLabels(m_stripWidget, QStringLiteral("modelCaption"), QStringLiteral("源"),
                         QStringLiteral("音")),
        0, 0);
    waves->addWidget(m_modelWave, 0, 1);
    waves->addWidget(sideLabels(m_stripWidget, QStringLiteral("recordingCaption"),
                         QStringLiteral("录"), QStringLiteral("音")),
        1, 0);
    waves->addWidget(m_recordingWave, 1, 1);
    m_recordingGauge = named(new QProgressBar(m_stripWidget), kRecordingGaugeName);
    m_recordingGauge->setRange(0, 3500);
    m_recordingGauge->setValue(0);
    m_recordingGauge->setTextVisible(false);
    m_recordingGauge->setFixedHeight(6);
    waves->addWidget(m_recordingGauge, 2, 1);
    m_strip->addLayout(waves, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    const auto button = [this, buttons](const char *name, const QString &text) {
        auto *b = named(new QPushButton(text, m_stripWidget), name);
        b->setMinimumSize(76, 28);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *replayButton = button("replayButton", QStringLiteral("朗 读"));
    m_recordButton = button(kRecordButtonName, RecordTools::kRecordCaption);
    QPushButton *playRecordingButton = button("playRecordingButton", QStringLiteral("试 听"));
    m_strip->addLayout(buttons);

    auto *devices = new QVBoxLayout;
    devices->setSpacing(2);
    auto *deviceBox = named(new QComboBox(m_stripWidget), "deviceBox");
    auto *channelBox = named(new QComboBox(m_stripWidget), "channelBox");
    for (QComboBox *c : { deviceBox, channelBox }) {
        c->setMinimumWidth(150);
        c->setMaximumWidth(190);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    devices->addWidget(
        named(new QLabel(QStringLiteral("录音设备:"), m_stripWidget), "deviceCaption"));
    devices->addWidget(deviceBox);
    devices->addWidget(
        named(new QLabel(QStringLiteral("音源选择:"), m_stripWidget), "channelCaption"));
    devices->addWidget(channelBox);
    devices->addStretch();
    m_strip->addLayout(devices);

    auto *volume = new QVBoxLayout;
    volume->setSpacing(2);
    auto *volumeSlider = named(new QSlider(Qt::Vertical, m_stripWidget), "volumeSlider");
    volumeSlider->setFixedHeight(70);
    volume->addWidget(named(new QLabel(QStringLiteral("音 量"), m_stripWidget), "volumeCaption"), 0,
        Qt::AlignHCenter);
    volume->addWidget(volumeSlider, 1, Qt::AlignHCenter);
    m_strip->addLayout(volume);

    // The shared tools act on the record button first; this screen's part follows.
    m_recordTools = new RecordTools(ctx, deviceBox, channelBox, volumeSlider, m_recordButton, this);
    m_compareView = new VoiceCompareView(ctx,
        [this] { return m_ctx.player ? m_ctx.player->sound(kModelPlayer) : nullptr; },
        m_stripWidget);
    m_compareView->setMinimumHeight(110);
    m_compareView->follow(m_recordTools);
    stripColumn->addWidget(m_compareView);
    connect(m_recordButton, &QPushButton::clicked, this, &VoiceCompareScreen::recordButtonPressed);
    connect(replayButton, &QPushButton::clicked, this, &VoiceCompareScreen::onReplayClicked);
    connect(playRecordingButton, &QPushButton::clicked, this,
        &VoiceCompareScreen::onPlayRecordingClicked);
}

// The skin's palette: the main window takes it over only when its change event arrives.
QColor VoiceCompareScreen::waveBackground() const
{
    return QApplication::palette().color(QPalette::Window);
}

QColor VoiceCompareScreen::waveColour() const
{
    return QApplication::palette().color(QPalette::Shadow);
}

void VoiceCompareScreen::refreshSkinColours()
{
    const QColor oldBackground = m_modelWave->palette().color(QPalette::Window);
    if (!m_lastModelPicture.isNull())
        m_lastModelPicture = WaveformPanel::recoloured(
            m_lastModelPicture, oldBackground, waveBackground(), m_drawnWaveColour, waveColour());
    for (WaveformPanel *panel : { m_modelWave, m_recordingWave }) {
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, waveBackground());
        panel->setPalette(pal);
        // A recording whose player has let its sound go is not drawn again below.
        panel->recolour(oldBackground, waveBackground(), m_drawnWaveColour, waveColour());
    }
    m_drawnWaveColour = waveColour();
    // Waveforms on show take the new colours while their players still hold the sounds.
    if (!m_modelWave->picture().isNull())
        drawWaveform(
            kModelPlayer, m_ctx.player ? m_ctx.player->waveformPeakCount(kModelPlayer) : 0);
    if (!m_recordingWave->picture().isNull())
        drawWaveform(
            kRecordingPlayer, m_ctx.player ? m_ctx.player->waveformPeakCount(kRecordingPlayer) : 0);
}

void VoiceCompareScreen::prepareRecording()
{
    m_recordTools->prepare();
    refreshSkinColours();
    if (m_ctx.recorder && !m_ctx.recorder->hasInputDevice())
        m_recordButton->setToolTip(QStringLiteral("没有找到录音设备，无法录音"));
}

void VoiceCompareScreen::closeScreen()
{
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // A recording left running would go on filling memory with no screen to stop it.
        if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
            recorder->RecorderStop();
        recorder->RecordedSoundStop();
        recorder->RecordedSoundFreeMemory();
    }
}

void VoiceCompareScreen::startModel(bool both)
{
    if (SoundPlayer *player = m_ctx.player) {
        player->StopSound(kModelPlayer);
        player->CloseSound(kModelPlayer);
    }
    m_modelWave->refresh();
    if (both) {
        m_recordingWave->refresh();
        m_compareView->clear();
        // "朗 读" must never show another sound's waveform before this one's is ready.
        m_lastModelPicture = QImage();
    }
}

bool VoiceCompareScreen::playData(int player, const QByteArray &data, const QString &tempFile)
{
    SoundPlayer *sp = m_ctx.player;
    const QString file = ProgramPaths::file(tempFile);
    QFile::remove(file);
    if (!sp || data.isEmpty())
        return false;
    bool started = false;
    if (ScratchFile::write(file, data))
        started = sp->LoadSound(player, file) && sp->PlaySound(player);
    // A missing Temp folder or a locked file: the sound still plays, from memory.
    if (!started)
        started = sp->LoadSoundFromMemory(player, data) && sp->PlaySound(player);
    if (started && player == kModelPlayer) {
        sp->analyzeWaveform(player);
        sp->RequestSoundSilenceDetection(player, 1, 1000, 1000);
    }
    return started;
}

void VoiceCompareScreen::onWaveAnalysisDone(int player, int peakCount)
{
    if (player != kModelPlayer && player != kRecordingPlayer)
        return;
    drawWaveform(player, peakCount);
}

void VoiceCompareScreen::drawWaveform(int player, int peakCount)
{
    WaveformPanel *panel = player == kModelPlayer ? m_modelWave : m_recordingWave;
    if (peakCount <= 0 || !m_ctx.player)
        return;
    // Both strips share one time scale, wide enough that a short letter shows its shape;
    // only a sound too long for the strip is pressed into it.
    const int columns = std::min(peakCount * kColumnsPerPeak, panel->width());
    const QImage picture = m_ctx.player->waveformImage(
        player, QSize(columns, panel->height()), waveBackground(), waveColour());
    if (picture.isNull())
        return;
    const QPoint origin(int(std::lround((panel->width() - columns) / 2.0)), 0);
    m_drawnWaveColour = waveColour();
    panel->draw(picture, origin);
    if (player == kModelPlayer) {
        m_lastModelPicture = picture;
        m_lastModelOrigin = origin;
    }
}

void VoiceCompareScreen::onReplayClicked()
{
    if (replay())
        m_modelWave->draw(m_lastModelPicture, m_lastModelOrigin);
}

void VoiceCompareScreen::recordButtonPressed()
{
    // The caption already shows the new state: a fresh recording erases the old waveform,
    // a stopped one waits for its own.
    m_recordingWave->refresh();
    if (!m_recordTools->isRecording())
        m_recordingGauge->setValue(0);
}

void VoiceCompareScreen::onPlayRecordingClicked()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    if (m_recordTools->isRecording()) {
        m_recordTools->stopRecording();
        m_recordingGauge->setValue(0);
    }
    recorder->RecordedSoundPlay();
}
