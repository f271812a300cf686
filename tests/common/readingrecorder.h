#pragma once

#include "appcontext.h"
#include "autoreading.h"
#include "lessontable.h"
#include "soundplayer.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

/// One play started by automatic reading, or the end of one.
struct ReadingEvent
{
    char kind; ///< 'R' Russian play, 'C' Chinese play, 'E' end of a play
    int recNo;
    qint64 ms;
};

/// What an automatic reading does, in order: the Russian and Chinese plays its timers set off
/// while AutoPlaying is on and every end of a lesson play, each with the record it was on and
/// the milliseconds since the clock started (at construction, or at a later clock.start()).
class ReadingRecorder : public QObject
{
public:
    ReadingRecorder() { clock.start(); }

    void watch(const AutoReading &reading, const LessonTable &table, const AppContext &ctx,
        SoundPlayer &player)
    {
        const auto record = [this, &table, &ctx](char kind) {
            return [this, &table, &ctx, kind] {
                if (ctx.AutoPlaying)
                    events.append({ kind, table.RecNo(), clock.elapsed() });
            };
        };
        connect(reading.russianSpeakTimer, &QTimer::timeout, this, record('R'));
        connect(reading.chineseSpeakTimer, &QTimer::timeout, this, record('C'));
        connect(&player, &SoundPlayer::OnSoundPlaybackDone, this, [this, &table](int p) {
            if (p == 3) // the lesson player
                events.append({ 'E', table.RecNo(), clock.elapsed() });
        });
    }

    QList<ReadingEvent> events;
    QElapsedTimer clock;
};
