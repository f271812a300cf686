/*
 * Runs a screen's automatic lesson reading with three single-shot timers parented to the screen:
 * play the Russian sound, play the Chinese sound, and move to the next row. start() resets the
 * repeat counters and fires the Russian timer at once. Each timer delegates the actual play to the
 * screen's play callback. When playback ends, the screen passes fill()'s state to an external
 * decision and hands the result to apply(), which arms the chosen timer with the decided pause. A
 * play that cannot start, or that the playback service reports as failed while under way, skips
 * the row with a notice. After as many consecutive failures as the lesson has rows, the reading
 * stops. Both timer handlers return at once once ctx.AutoPlaying is false.
 */
#include "autoreading.h"

#include "appcontext.h"
#include "inifile.h"
#include "lessontable.h"
#include "playbackrouting.h"
#include "playbackservice.h"

#include <QTimer>

#include <algorithm>

namespace {
// Every timer starts as a 1 ms single shot, so arming it runs its step from the event loop almost
// at once.
QTimer *oneShot(QObject *parent, const char *name)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setSingleShot(true);
    timer->setInterval(1);
    return timer;
}
}

AutoReading::AutoReading(QObject *screen, AppContext &ctx, Settings settings, AtLastRow atLastRow)
    : QObject(screen)
    , m_ctx(ctx)
    , m_settings(std::move(settings))
    , m_atLastRow(atLastRow)
{
    russianSpeakTimer = oneShot(screen, "russianSpeakTimer");
    chineseSpeakTimer = oneShot(screen, "chineseSpeakTimer");
    nextRowTimer = oneShot(screen, "nextRowTimer");
    // The second argument is the language index handed to play: 0 for Russian, 1 for Chinese.
    connect(russianSpeakTimer, &QTimer::timeout, this, [this] { playTimer(russianSpeakTimer, 0); });
    connect(chineseSpeakTimer, &QTimer::timeout, this, [this] { playTimer(chineseSpeakTimer, 1); });
    connect(nextRowTimer, &QTimer::timeout, this, &AutoReading::nextRow);
    if (m_ctx.playback) {
        // A failure counts only while one of this reading's plays is under way, so failures of
        // other sounds skip no row.
        connect(m_ctx.playback, &PlaybackService::playFailed, this, [this] {
            if (!m_playUnderWay)
                return;
            m_playUnderWay = false;
            if (m_ctx.AutoPlaying)
                skipUnplayableRow();
        });
    }
}

int AutoReading::storedZvCount() const
{
    // Read from the settings on each call, so a count changed mid-lesson applies from the next
    // row. A missing key falls back to the screen's default.
    return m_ctx.settings().ReadInteger(
        m_settings.section, QStringLiteral("ZvSpeakCiShu"), m_settings.zvCount);
}

int AutoReading::storedChiCount() const
{
    return m_ctx.settings().ReadInteger(
        m_settings.section, QStringLiteral("ChiSpeakCiShu"), m_settings.chiCount);
}

int AutoReading::storedInterval() const
{
    return m_ctx.settings().ReadInteger(
        m_settings.section, QStringLiteral("JGTime"), m_settings.interval);
}

void AutoReading::resetCounts()
{
    russianRepeatsLeft = storedZvCount();
    chineseRepeatsLeft = storedChiCount();
}

void AutoReading::start()
{
    resetCounts();
    m_failedPlays = 0;
    m_playUnderWay = false;
    m_ctx.AutoPlaying = true;
    // Reading starts with the current row at once, whatever pause the timer last had.
    russianSpeakTimer->setInterval(1);
    russianSpeakTimer->start();
}

void AutoReading::stopTimers()
{
    m_failedPlays = 0;
    m_playUnderWay = false;
    for (QTimer *t : { russianSpeakTimer, chineseSpeakTimer, nextRowTimer })
        t->stop();
}

void AutoReading::playTimer(QTimer *timer, int language)
{
    timer->stop();
    // A timeout that arrives after the reading was switched off does nothing.
    if (!m_ctx.AutoPlaying)
        return;
    speakingLanguage = language;
    // Without a play callback, nothing further is scheduled and the reading rests here.
    if (!play)
        return;
    // A play on its way counts as played only when it ends (apply): one that comes to
    // nothing is a failure like one that cannot start.
    m_playUnderWay = play(language);
    if (!m_playUnderWay)
        skipUnplayableRow();
}

void AutoReading::skipUnplayableRow()
{
    // No end of playback will come for a play that never started: without a step of our
    // own the reading would stall silently.
    LessonTable *rows = table ? table() : nullptr;
    const int count = rows ? rows->RecordCount() : 0;
    ++m_failedPlays;
    // Example: with 12 rows, the 12th failure in a row stops the reading. With no table or an
    // empty one, the limit is 1, so the first failure stops it. start(), stopTimers() and apply()
    // reset the count.
    if (m_failedPlays >= std::max(count, 1)) {
        if (m_ctx.playback)
            emit m_ctx.playback->rowSkipped(QStringLiteral("本课没有可以播放的声音，已停止播放"));
        if (stop)
            stop();
        return;
    }
    if (m_ctx.playback)
        emit m_ctx.playback->rowSkipped(
            QStringLiteral("第%1条没有可以播放的声音，已跳过").arg(rows->RecNo()));
    // Moves on through the timer rather than calling nextRow directly, so the skip runs from the
    // event loop.
    nextRowTimer->setInterval(1);
    nextRowTimer->start();
}

void AutoReading::fill(PlaybackEndState &state) const
{
    state.speakingLanguage = speakingLanguage;
    state.russianRepeatsLeft = russianRepeatsLeft;
    state.chineseRepeatsLeft = chineseRepeatsLeft;
    state.skipNextEnd = skipNextEnd;
    // The pause is read from the settings at each end of playback, so changes apply straight away.
    state.JGTime = storedInterval();
    state.SpeakChinese
        = m_ctx.settings().ReadBool(m_settings.section, QStringLiteral("SpeakChinese"), true);
}

void AutoReading::apply(const PlaybackEndDecision &d)
{
    m_playUnderWay = false;
    m_failedPlays = 0;
    russianRepeatsLeft = d.russianRepeatsLeft;
    chineseRepeatsLeft = d.chineseRepeatsLeft;
    skipNextEnd = d.skipNextEnd;
    QTimer *next = d.step == PlaybackStep::PlayRussian ? russianSpeakTimer
        : d.step == PlaybackStep::PlayChinese          ? chineseSpeakTimer
        : d.step == PlaybackStep::NextRow          ? nextRowTimer
                                                                 : nullptr;
    // A step with no timer leaves every timer idle, and the reading waits.
    if (!next)
        return;
    next->setInterval(d.intervalMs);
    next->start();
}

void AutoReading::nextRow()
{
    nextRowTimer->stop();
    LessonTable *rows = table ? table() : nullptr;
    if (!m_ctx.AutoPlaying || !rows)
        return;
    // Example: in a 10-row lesson, being on row 10 counts as the end. StartAgain always rewinds;
    // StopUnlessLoopSpeak rewinds only when LoopSpeak is true.
    if (rows->RecNo() >= rows->RecordCount()) {
        if (m_atLastRow == AtLastRow::StopUnlessLoopSpeak
            && !m_ctx.settings().ReadBool(m_settings.section, QStringLiteral("LoopSpeak"), false)) {
            if (stop)
                stop();
            return;
        }
        // Taken before First(), so a one-row lesson reports that it was already on the first row.
        const bool alreadyFirst = rows->RecNo() == 1;
        rows->First();
        if (rewound)
            rewound(alreadyFirst);
    } else {
        rows->Next();
    }
    // Each new row starts with fresh counters and its Russian sound after 1 ms.
    resetCounts();
    russianSpeakTimer->setInterval(1);
    russianSpeakTimer->start();
}
