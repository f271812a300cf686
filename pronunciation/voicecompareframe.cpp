/*
 * Builds the recording strip shared by voice-comparison screens: a model waveform above the
 * learner's recording, a gauge, read, record and listen buttons, input device and channel pickers,
 * and a volume slider, with RecordTools driving the recording controls. A subclass loads its sound
 * through startModel and playData. For the model player, playData starts waveform analysis, and
 * OnWaveAnalysisStop later passes the peak count to drawWaveform, which renders the picture into
 * the matching strip and remembers the model's picture. The read button calls the subclass's
 * replay() and redraws that remembered picture at once. refreshSkinColours recolours the strip
 * backgrounds and redraws any waveform on show.
 */
#include "voicecompareframe.h"

#include "appcontext.h"
#include "drawpanel.h"
#include "programpaths.h"
#include "recordtools.h"
#include "soundplayer.h"
#include "soundrecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

/// The two one-character labels ("源"/"音") that stand beside a waveform strip.
QWidget *sideLabels(QWidget *parent, QLabel *&upper, const char *upperName, const QString &u,
    QLabel *&lower, const char *lowerName, const QString &l)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The two labels are handed back through the reference parameters, so the caller keeps them in
    // its fields.
    upper = named(new QLabel(u, w), upperName);
    lower = named(new QLabel(l, w), lowerName);
    v->addWidget(upper);
    v->addWidget(lower);
    return w;
}

} // namespace

VoiceCompareFrame::VoiceCompareFrame(AppContext &ctx, const QString &componentName,
    int activityKind, int panelWidth, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
{
    m_stripWidget = named(new QFrame(this), "RecordStrip");
    static_cast<QFrame *>(m_stripWidget)->setFrameShape(QFrame::StyledPanel);
    m_strip = new QHBoxLayout(m_stripWidget);
    m_strip->setContentsMargins(8, 6, 8, 6);
    m_strip->setSpacing(10);

    auto *waves = new QGridLayout;
    waves->setHorizontalSpacing(4);
    waves->setVerticalSpacing(3);
    // DrawPanel1 always holds the model player's waveform and DrawPanel2 the recording player's;
    // drawWaveform picks the panel by player.
    DrawPanel1 = named(new DrawPanel(m_stripWidget), "DrawPanel1");
    DrawPanel1->setFixedSize(panelWidth, 40);
    DrawPanel2 = named(new DrawPanel(m_stripWidget), "DrawPanel2");
    DrawPanel2->setFixedSize(panelWidth, 39);
    waves->addWidget(sideLabels(m_stripWidget, sLabel1, "sLabel1", QStringLiteral("源"), sLabel2,
                         "sLabel2", QStringLiteral("音")),
        0, 0);
    waves->addWidget(DrawPanel1, 0, 1);
    waves->addWidget(sideLabels(m_stripWidget, sLabel3, "sLabel3", QStringLiteral("录"), sLabel4,
                         "sLabel4", QStringLiteral("音")),
        1, 0);
    waves->addWidget(DrawPanel2, 1, 1);
    sGauge1 = named(new QProgressBar(m_stripWidget), "sGauge1");
    // The gauge runs from 0 to 3500 and is set back to 0 whenever recording stops from this strip.
    sGauge1->setRange(0, 3500);
    sGauge1->setValue(0);
    sGauge1->setTextVisible(false);
    sGauge1->setFixedHeight(6);
    waves->addWidget(sGauge1, 2, 1);
    m_strip->addLayout(waves);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    const auto button = [this, buttons](const char *name, const QString &text) {
        auto *b = named(new QPushButton(text, m_stripWidget), name);
        b->setMinimumSize(76, 28);
        buttons->addWidget(b);
        return b;
    };
    sBitBtn1 = button("sBitBtn1", QStringLiteral("朗 读"));
    sBitBtn2 = button("sBitBtn2", RecordTools::kRecordCaption);
    sBitBtn3 = button("sBitBtn3", QStringLiteral("试 听"));
    m_strip->addLayout(buttons);

    auto *devices = new QVBoxLayout;
    devices->setSpacing(2);
    sLabel5 = named(new QLabel(QStringLiteral("录音设备:"), m_stripWidget), "sLabel5");
    ComboInputDevices = named(new QComboBox(m_stripWidget), "ComboInputDevices");
    sLabel6 = named(new QLabel(QStringLiteral("音源选择:"), m_stripWidget), "sLabel6");
    ComboInputChannels = named(new QComboBox(m_stripWidget), "ComboInputChannels");
    for (QComboBox *c : { ComboInputDevices, ComboInputChannels }) {
        c->setMinimumWidth(150);
        c->setMaximumWidth(190);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    devices->addWidget(sLabel5);
    devices->addWidget(ComboInputDevices);
    devices->addWidget(sLabel6);
    devices->addWidget(ComboInputChannels);
    devices->addStretch();
    m_strip->addLayout(devices);

    auto *volume = new QVBoxLayout;
    volume->setSpacing(2);
    sLabel11 = named(new QLabel(QStringLiteral("音 量"), m_stripWidget), "sLabel11");
    SliderVolume1 = named(new QSlider(Qt::Vertical, m_stripWidget), "SliderVolume1");
    SliderVolume1->setFixedHeight(70);
    volume->addWidget(sLabel11, 0, Qt::AlignHCenter);
    volume->addWidget(SliderVolume1, 1, Qt::AlignHCenter);
    m_strip->addLayout(volume);
    m_strip->addStretch();

    // The shared tools act on the record button first; this screen's part follows.
    m_recordTools = new RecordTools(
        ctx, ComboInputDevices, ComboInputChannels, SliderVolume1, sBitBtn2, this);
    connect(sBitBtn2, &QPushButton::clicked, this, &VoiceCompareFrame::recordButtonPressed);
    connect(sBitBtn1, &QPushButton::clicked, this, &VoiceCompareFrame::sBitBtn1Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &VoiceCompareFrame::sBitBtn3Click);
}

// The skin's palette: the main window takes it over only when its change event arrives.
QColor VoiceCompareFrame::waveBackground() const
{
    // Both colours are read from the application palette on each call, so a skin change shows at
    // the next draw.
    return QApplication::palette().color(QPalette::Window);
}

QColor VoiceCompareFrame::waveColour() const
{
    return QApplication::palette().color(QPalette::Shadow);
}

void VoiceCompareFrame::refreshSkinColours()
{
    // Both panels take the current palette's background; a picture already drawn keeps its old
    // colours until it is redrawn below.
    for (DrawPanel *panel : { DrawPanel1, DrawPanel2 }) {
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, waveBackground());
        panel->setPalette(pal);
    }
    // Waveforms on show take the new colours while their players still hold the sounds.
    if (!DrawPanel1->picture().isNull())
        drawWaveform(
            kModelPlayer, m_ctx.player ? m_ctx.player->waveformPeakCount(kModelPlayer) : 0);
    if (!DrawPanel2->picture().isNull())
        drawWaveform(
            kRecordingPlayer, m_ctx.player ? m_ctx.player->waveformPeakCount(kRecordingPlayer) : 0);
}

void VoiceCompareFrame::prepareRecording()
{
    // The tools are prepared before the colours are refreshed. The tooltip is set only when a
    // recorder exists but has no input device, and it is not reset here.
    m_recordTools->prepare();
    refreshSkinColours();
    if (m_ctx.recorder && !m_ctx.recorder->hasInputDevice())
        sBitBtn2->setToolTip(QStringLiteral("没有找到录音设备，无法录音"));
}

void VoiceCompareFrame::closeScreen()
{
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // A recording left running would go on filling memory with no screen to stop it.
        if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
            recorder->RecorderStop();
        // Playback of the recording is stopped and its memory freed whether or not a recording was
        // running.
        recorder->RecordedSoundStop();
        recorder->RecordedSoundFreeMemory();
    }
}

void VoiceCompareFrame::startModel(bool both)
{
    if (SoundPlayer *player = m_ctx.player) {
        // The model player is stopped and closed before its strip is cleared, whatever both says.
        player->StopSound(kModelPlayer);
        player->CloseSound(kModelPlayer);
    }
    DrawPanel1->refresh();
    // Passing both also erases the learner's waveform and the remembered model picture.
    if (both) {
        DrawPanel2->refresh();
        // "朗 读" must never show another sound's waveform before this one's is ready.
        m_lastModelPicture = QImage();
    }
}

// The temp file is removed first, even when nothing will play; a missing player or empty data
// returns false.
bool VoiceCompareFrame::playData(int player, const QByteArray &data, const QString &tempFile)
{
    SoundPlayer *sp = m_ctx.player;
    const QString file = ProgramPaths::file(tempFile);
    QFile::remove(file);
    if (!sp || data.isEmpty())
        return false;
    bool started = false;
    QSaveFile f(file);
    // The file is used only when the open, a complete write and the commit all succeed; otherwise
    // the sound is loaded from memory.
    if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit())
        started = sp->LoadSound(player, file) && sp->PlaySound(player);
    // A missing Temp folder or a locked file: the sound still plays, from memory.
    if (!started)
        started = sp->LoadSoundFromMemory(player, data) && sp->PlaySound(player);
    // Only sounds loaded here for the model player are sent to waveform analysis and silence
    // detection.
    if (started && player == kModelPlayer) {
        sp->analyzeWaveform(player);
        sp->RequestSoundSilenceDetection(player, 1, 1000, 1000);
    }
    return started;
}

void VoiceCompareFrame::OnWaveAnalysisStop(int player, int peakCount)
{
    // Reports for other players are ignored; PeakCount keeps the last accepted count.
    if (player != kModelPlayer && player != kRecordingPlayer)
        return;
    PeakCount = peakCount;
    drawWaveform(player, PeakCount);
}

void VoiceCompareFrame::drawWaveform(int player, int peakCount)
{
    DrawPanel *panel = player == kModelPlayer ? DrawPanel1 : DrawPanel2;
    // Nothing is drawn for an empty analysis or a missing player, and the strip keeps what it
    // showed, which is blank after startModel.
    if (peakCount <= 0 || !m_ctx.player)
        return;
    // Both strips share one time scale, wide enough that a short letter shows its shape;
    // only a sound too long for the strip is pressed into it.
    const int columns = std::min(peakCount * kColumnsPerPeak, panel->width());
    const QImage picture = m_ctx.player->waveformImage(
        player, QSize(columns, panel->height()), waveBackground(), waveColour());
    if (picture.isNull())
        return;
    // The picture is centred: with a width of 320 and 200 columns, x = lround(120 / 2.0) = 60;
    // with 199 columns, lround(60.5) gives 61.
    const QPoint origin(int(std::lround((panel->width() - columns) / 2.0)), 0);
    panel->draw(picture, origin);
    // Only the model picture is remembered, so the read button can show it again at once.
    if (player == kModelPlayer) {
        m_lastModelPicture = picture;
        m_lastModelOrigin = origin;
    }
}

void VoiceCompareFrame::sBitBtn1Click()
{
    // replay() decides whether the sound plays again. DrawPanel::draw ignores a null picture, so
    // after startModel(true) the strip stays blank until the new analysis arrives.
    if (replay())
        DrawPanel1->draw(m_lastModelPicture, m_lastModelOrigin);
}

void VoiceCompareFrame::recordButtonPressed()
{
    // The caption already shows the new state: a fresh recording erases the old waveform,
    // a stopped one waits for its own.
    DrawPanel2->refresh();
    // Only after a stop is the gauge reset to 0.
    if (!m_recordTools->isRecording())
        sGauge1->setValue(0);
}

void VoiceCompareFrame::sBitBtn3Click()
{
    SoundRecorder *recorder = m_ctx.recorder;
    // Without a recorder the button does nothing.
    if (!recorder)
        return;
    // A recording in progress is stopped, and the gauge reset, before the recorded sound is
    // played.
    if (m_recordTools->isRecording()) {
        m_recordTools->stopRecording();
        sGauge1->setValue(0);
    }
    recorder->RecordedSoundPlay();
}
