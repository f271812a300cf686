/*
 * Compares a learner's recording with a model sound. When the recorder finishes a recording while
 * the view is visible, compareRecording() takes the model from the ModelSource callback and the
 * recording from the recorder, and runs VoiceAnalysis::compare on a worker thread. showResult()
 * then shows the score, the hint and the Canvas drawing. A generation counter, raised by clear(),
 * drops results of comparisons that were replaced. The buttons play the model on player kPlayer,
 * slowed if asked, or the recording through the recorder, and the end-of-playback signal joins the
 * two for "play both".
 */
#include "voicecompareview.h"

#include "appcontext.h"
#include "recordtools.h"
#include "soundplayer.h"
#include "soundrecorder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

const QColor kModelColour(40, 90, 190);
const QColor kOwnColour(225, 110, 20);
/// The pitch lane shows this many semitones either side of a speaker's median.
constexpr float kPitchRange = 12.0f;
// Pixel width of the left gutter that holds the lane names.
constexpr int kGutter = 32;

} // namespace

/// Draws both waveforms (model above, recording below) and both pitch contours on the
/// model's time axis.
class VoiceCompareView::Canvas : public QWidget
{
public:
    explicit Canvas(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("comparisonCanvas"));
        setMinimumSize(240, 96);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The comparison is not owned: the view points it at its own m_result and sets it back to null
    // whenever it drops that result.
    void setComparison(const VoiceAnalysis::Comparison *c)
    {
        m_comparison = c;
        update();
    }
    void setWaiting(bool waiting)
    {
        m_waiting = waiting;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(190, 190, 190));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont small = font();
        small.setPixelSize(11);
        p.setFont(small);
        if (!m_comparison || m_comparison->modelPeaks.empty()) {
            p.setPen(QColor(130, 130, 130));
            p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                m_waiting ? QStringLiteral("正在对比……")
                          : QStringLiteral("录音结束后，这里对照显示原声和你的录音"));
            return;
        }
        // A gutter on the left holds the lanes' names, so that no name covers a curve.
        const QRect area = rect().adjusted(kGutter, 1, -1, -1);
        // 55% of the height goes to the two waveforms, half each, and the rest to pitch. With a
        // height of 96 the area is 94 high, each wave lane 25 and the pitch lane 44.
        const int waveHeight = area.height() * 55 / 100;
        const QRect modelLane(area.left(), area.top(), area.width(), waveHeight / 2);
        const QRect ownLane(area.left(), modelLane.bottom() + 1, area.width(), waveHeight / 2);
        const QRect pitchLane(
            area.left(), ownLane.bottom() + 1, area.width(), area.bottom() - ownLane.bottom());
        drawWave(p, modelLane, m_comparison->modelPeaks, kModelColour);
        drawWave(p, ownLane, m_comparison->ownPeaks, kOwnColour);
        p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
        // The dashed middle line marks each speaker's median pitch, and the top line divides pitch
        // from the waveforms.
        p.drawLine(pitchLane.left(), pitchLane.center().y(), pitchLane.right(), pitchLane.center().y());
        p.drawLine(pitchLane.left(), pitchLane.top(), pitchLane.right(), pitchLane.top());
        drawPitch(p, pitchLane, m_comparison->modelPitch, kModelColour);
        drawPitch(p, pitchLane, m_comparison->ownPitch, kOwnColour);

        const auto name = [&p](const QRect &lane, const QColor &colour, const QString &text) {
            p.setPen(colour);
            p.drawText(QRect(2, lane.top(), kGutter - 4, lane.height()),
                Qt::AlignLeft | Qt::AlignVCenter, text);
        };
        name(modelLane, kModelColour, QStringLiteral("原声"));
        name(ownLane, kOwnColour, QStringLiteral("录音"));
        name(pitchLane, QColor(110, 110, 110), QStringLiteral("音高"));
    }

private:
    static void drawWave(QPainter &p, const QRect &lane,
        const std::vector<Waveform::Peak> &peaks, const QColor &colour)
    {
        if (peaks.empty() || lane.width() <= 0)
            return;
        p.setPen(colour);
        const double middle = lane.top() + lane.height() / 2.0;
        const double half = lane.height() / 2.0 - 1;
        const size_t n = peaks.size();
        for (int x = 0; x < lane.width(); ++x) {
            // Each pixel column covers its share of the peaks: 1000 peaks over 200 columns gives 5
            // per column. With fewer peaks than columns, to = from + 1, so a peak spreads over
            // several columns.
            const size_t from = size_t(x) * n / size_t(lane.width());
            const size_t to = std::max(from + 1, size_t(x + 1) * n / size_t(lane.width()));
            // Starting both at 0 makes every column's line cross the centre, even in a silent
            // stretch.
            int low = 0, high = 0;
            for (size_t i = from; i < std::min(to, n); ++i) {
                low = std::min<int>(low, peaks[i].low);
                high = std::max<int>(high, peaks[i].high);
            }
            // Values are divided by 32768, so ±32768 reaches the lane's half height less one
            // pixel; higher values are drawn higher.
            p.drawLine(lane.left() + x, int(middle - high / 32768.0 * half),
                lane.left() + x, int(middle - low / 32768.0 * half));
        }
    }

    static void drawPitch(
        QPainter &p, const QRect &lane, const std::vector<float> &tones, const QColor &colour)
    {
        if (tones.empty())
            return;
        p.setPen(QPen(colour, 2));
        const double step = double(lane.width()) / double(tones.size());
        QPainterPath path;
        bool drawing = false;
        for (size_t i = 0; i < tones.size(); ++i) {
            // A NaN tone breaks the line, so the path starts again at the next valid point instead
            // of bridging the gap.
            if (std::isnan(tones[i])) {
                drawing = false;
                continue;
            }
            const float t = std::clamp(tones[i], -kPitchRange, kPitchRange);
            // Each tone sits at the centre of its slot. After clamping to ±12, a tone of 6 in a
            // 44-pixel lane lies 6 / 12 * 20 = 10 pixels above the middle.
            const QPointF point(lane.left() + (i + 0.5) * step,
                lane.center().y() - t / kPitchRange * (lane.height() / 2.0 - 2));
            if (drawing)
                path.lineTo(point);
            else
                path.moveTo(point);
            drawing = true;
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPath(path);
        // Smoothing is switched off again, so the next curve and the names are drawn as before.
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    const VoiceAnalysis::Comparison *m_comparison = nullptr;
    bool m_waiting = false;
};

VoiceCompareView::VoiceCompareView(AppContext &ctx, ModelSource model, QWidget *parent)
    : QFrame(parent)
    , m_ctx(ctx)
    , m_modelSource(std::move(model))
{
    setObjectName(QStringLiteral("voiceCompareView"));
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    m_canvas = new Canvas(this);
    row->addWidget(m_canvas, 1);

    auto *verdict = new QVBoxLayout;
    verdict->setSpacing(2);
    m_scoreLabel = new QLabel(this);
    m_scoreLabel->setObjectName(QStringLiteral("similarityLabel"));
    QFont big = m_scoreLabel->font();
    big.setPixelSize(18);
    big.setBold(true);
    m_scoreLabel->setFont(big);
    m_scoreLabel->setToolTip(QStringLiteral("相似度：0–100，越高越接近原声"));
    m_hintLabel = new QLabel(this);
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setFixedWidth(170);
    m_hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verdict->addWidget(m_scoreLabel);
    verdict->addWidget(m_hintLabel, 1);
    row->addLayout(verdict);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(3);
    const auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setMinimumHeight(26);
        return b;
    };
    m_playModelButton = button("playModelButton", QStringLiteral("原 声"), QStringLiteral("播放原声"));
    m_playOwnButton = button("playOwnButton", QStringLiteral("录 音"), QStringLiteral("播放你的录音"));
    m_playBothButton = button("playBothButton", QStringLiteral("先后播放"), QStringLiteral("先播放原声，再播放你的录音"));
    m_playSlowButton = button("playSlowButton", QStringLiteral("慢速原声"), QStringLiteral("放慢 30% 播放原声"));
    buttons->addWidget(m_playModelButton, 0, 0);
    buttons->addWidget(m_playOwnButton, 0, 1);
    buttons->addWidget(m_playBothButton, 1, 0);
    buttons->addWidget(m_playSlowButton, 1, 1);
    row->addLayout(buttons);

    connect(m_playModelButton, &QPushButton::clicked, this, [this] { playModel(false); });
    connect(m_playSlowButton, &QPushButton::clicked, this, [this] { playModel(true); });
    connect(m_playOwnButton, &QPushButton::clicked, this, &VoiceCompareView::playOwn);
    connect(m_playBothButton, &QPushButton::clicked, this, &VoiceCompareView::playBoth);
    // The worker's result reaches the view through the watcher's finished signal on the UI thread.
    connect(&m_watcher, &QFutureWatcher<VoiceAnalysis::Comparison>::finished, this,
        &VoiceCompareView::showResult);
    if (m_ctx.player)
        connect(m_ctx.player, &SoundPlayer::OnSoundPlaybackDone, this,
            &VoiceCompareView::onPlaybackDone);
    if (m_ctx.recorder)
        connect(m_ctx.recorder, &SoundRecorder::OnRecordingFinalizationDone, this, [this](int result) {
            // Only the screen on show compares; a recording that failed has nothing to show.
            if (result == SoundRecorder::Ok && isVisible())
                compareRecording();
        });
    // Starts in the empty state with the play buttons off.
    clear();
}

VoiceCompareView::~VoiceCompareView()
{
    stopPlaying();
    // Blocks until a running comparison ends, so the watcher is not destroyed while its future
    // still runs.
    m_watcher.waitForFinished();
}

void VoiceCompareView::follow(RecordTools *tools)
{
    connect(tools, &RecordTools::recordingDiscarded, this, &VoiceCompareView::clear);
}

void VoiceCompareView::clear()
{
    // Raising the generation makes any comparison still running be ignored when it finishes.
    ++m_generation;
    m_result.reset();
    m_model.reset();
    m_canvas->setComparison(nullptr);
    m_canvas->setWaiting(false);
    m_scoreLabel->setText(QStringLiteral("相似度 --"));
    m_hintLabel->setText(QStringLiteral("录音后可和原声对比。"));
    setButtonsEnabled(false);
}

bool VoiceCompareView::compareRecording()
{
    // Both sounds are fetched before clear(), which drops m_model; a missing source or recorder
    // counts as no sound.
    std::shared_ptr<const Pcm> model = m_modelSource ? m_modelSource() : nullptr;
    std::shared_ptr<const Pcm> own = m_ctx.recorder ? m_ctx.recorder->GetRecordedSound() : nullptr;
    clear();
    if (!model || model->isEmpty() || !own || own->isEmpty()) {
        m_hintLabel->setText(QStringLiteral("没有可对比的原声，请先播放原声再录音。"));
        return false;
    }
    m_model = model;
    m_clock.start();
    m_canvas->setWaiting(true);
    const int generation = m_generation;
    // The generation travels with the watcher, so showResult() can tell whether this run is still
    // the current one.
    m_watcher.setProperty("generation", generation);
    m_watcher.setFuture(QtConcurrent::run(
        [model, own] { return VoiceAnalysis::compare(*model, *own); }));
    return true;
}

void VoiceCompareView::showResult()
{
    // Results of stale or cancelled runs are dropped.
    if (m_watcher.property("generation").toInt() != m_generation || m_watcher.isCanceled())
        return;
    m_result = m_watcher.result();
    m_canvas->setWaiting(false);
    // The canvas points into m_result, which stays set until the next clear().
    m_canvas->setComparison(&*m_result);
    m_scoreLabel->setText(QStringLiteral("相似度 %1").arg(m_result->score));
    m_hintLabel->setText(m_result->hint);
    setButtonsEnabled(true);
    // m_lastDelayMs is the time from starting the comparison to showing it.
    m_lastDelayMs = m_clock.elapsed();
    emit comparisonShown(m_result->score);
}

void VoiceCompareView::setButtonsEnabled(bool enabled)
{
    for (QPushButton *b : { m_playModelButton, m_playOwnButton, m_playBothButton, m_playSlowButton })
        b->setEnabled(enabled);
}

void VoiceCompareView::playModel(bool slowed)
{
    SoundPlayer *player = m_ctx.player;
    // m_model is set only once a comparison has started, so this does nothing before then.
    if (!player || !m_model)
        return;
    stopPlaying();
    // The player keeps its tempo across loads, so every play sets its own.
    player->SetTempoPerc(kPlayer, slowed ? kSlowTempo : 0);
    if (player->LoadSoundFromPcm(kPlayer, m_model) && player->PlaySound(kPlayer))
        m_playingModel = true;
}

void VoiceCompareView::playOwn()
{
    stopPlaying();
    if (m_ctx.recorder)
        m_ctx.recorder->RecordedSoundPlay();
}

void VoiceCompareView::playBoth()
{
    playModel(false);
    // The recording is queued only if the model actually started.
    m_ownAfterModel = m_playingModel;
}

void VoiceCompareView::onPlaybackDone(int player)
{
    // Ends on other players, and ends of sounds this view did not start, are ignored.
    if (player != kPlayer || !m_playingModel)
        return;
    m_playingModel = false;
    // Tempo goes back to normal so later users of the player do not inherit the slowed speed.
    m_ctx.player->SetTempoPerc(kPlayer, 0);
    if (m_ownAfterModel) {
        m_ownAfterModel = false;
        if (m_ctx.recorder)
            m_ctx.recorder->RecordedSoundPlay();
    }
}

void VoiceCompareView::stopPlaying()
{
    // A queued recording is dropped too, so a stop ends both parts of a double play.
    m_ownAfterModel = false;
    if (m_ctx.recorder)
        m_ctx.recorder->RecordedSoundStop();
    // The player is closed only if this view started it, which leaves other users' sounds alone.
    if (m_playingModel && m_ctx.player) {
        m_ctx.player->StopSound(kPlayer);
        m_ctx.player->CloseSound(kPlayer);
        m_ctx.player->SetTempoPerc(kPlayer, 0);
    }
    m_playingModel = false;
}

void VoiceCompareView::hideEvent(QHideEvent *event)
{
    // Hiding the view stops both sounds.
    stopPlaying();
    QFrame::hideEvent(event);
}
