#include "autoreading.h"

#include "appcontext.h"
#include "inifile.h"
#include "lessontable.h"
#include "playbackrouting.h"

#include <QTimer>

namespace {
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
    AutoSpeakTimer01 = oneShot(screen, "AutoSpeakTimer01");
    AutoSpeakTimer02 = oneShot(screen, "AutoSpeakTimer02");
    AutoSpeakTimer03 = oneShot(screen, "AutoSpeakTimer03");
    connect(AutoSpeakTimer01, &QTimer::timeout, this, [this] { playTimer(AutoSpeakTimer01, 0); });
    connect(AutoSpeakTimer02, &QTimer::timeout, this, [this] { playTimer(AutoSpeakTimer02, 1); });
    connect(AutoSpeakTimer03, &QTimer::timeout, this, &AutoReading::nextRow);
}

int AutoReading::storedZvCount() const
{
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
    ZvRepeatLeft = storedZvCount();
    ChiRepeatLeft = storedChiCount();
}

void AutoReading::start()
{
    resetCounts();
    m_ctx.AutoPlaying = true;
    // Reading starts with the current row at once, whatever pause the timer last had.
    AutoSpeakTimer01->setInterval(1);
    AutoSpeakTimer01->start();
}

void AutoReading::stopTimers()
{
    for (QTimer *t : { AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03 })
        t->stop();
}

void AutoReading::playTimer(QTimer *timer, int language)
{
    timer->stop();
    if (!m_ctx.AutoPlaying)
        return;
    SpeakLanguage = language;
    if (play)
        play(language);
}

void AutoReading::fill(PlaybackEndState &state) const
{
    state.SpeakLanguage = SpeakLanguage;
    state.ZvRepeatLeft = ZvRepeatLeft;
    state.ChiRepeatLeft = ChiRepeatLeft;
    state.SkipNextEnd = SkipNextEnd;
    state.JGTime = storedInterval();
    state.SpeakChinese
        = m_ctx.settings().ReadBool(m_settings.section, QStringLiteral("SpeakChinese"), true);
}

void AutoReading::apply(const PlaybackEndDecision &d)
{
    ZvRepeatLeft = d.ZvRepeatLeft;
    ChiRepeatLeft = d.ChiRepeatLeft;
    SkipNextEnd = d.SkipNextEnd;
    QTimer *next = d.step == PlaybackStep::StartAutoSpeakTimer01 ? AutoSpeakTimer01
        : d.step == PlaybackStep::StartAutoSpeakTimer02          ? AutoSpeakTimer02
        : d.step == PlaybackStep::StartAutoSpeakTimer03          ? AutoSpeakTimer03
                                                                 : nullptr;
    if (!next)
        return;
    next->setInterval(d.intervalMs);
    next->start();
}

void AutoReading::nextRow()
{
    AutoSpeakTimer03->stop();
    LessonTable *rows = table ? table() : nullptr;
    if (!m_ctx.AutoPlaying || !rows)
        return;
    if (rows->RecNo() >= rows->RecordCount()) {
        if (m_atLastRow == AtLastRow::StopUnlessLoopSpeak
            && !m_ctx.settings().ReadBool(m_settings.section, QStringLiteral("LoopSpeak"), false)) {
            if (stop)
                stop();
            return;
        }
        const bool alreadyFirst = rows->RecNo() == 1;
        rows->First();
        if (rewound)
            rewound(alreadyFirst);
    } else {
        rows->Next();
    }
    resetCounts();
    AutoSpeakTimer01->setInterval(1);
    AutoSpeakTimer01->start();
}
