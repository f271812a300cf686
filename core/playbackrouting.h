#pragma once

/// What the end of a playback should set off.
enum class PlaybackStep {
    Nothing,
    PlayRussian, ///< play the Russian sound again, after `intervalMs`
    PlayChinese, ///< play the Chinese sound, after `intervalMs`
    NextRow, ///< advance to the next row, after `intervalMs`
    StartConvertTimer,     ///< export (Russian piece) and read-aloud: the screen's ConvertTimer
    AppendPieceNow,        ///< export, Chinese piece: append it at once
};

/// Everything the decision reads, as the caller found it when the playback ended. The
/// settings values (`JGTime`, `SpeakChinese`) are read by the caller at that moment from
/// the screen's section.
struct PlaybackEndState
{
    int ActivityKind = 0;
    bool AutoPlaying = false;
    bool firstPageShowing = true; ///< the screen's first page is showing (kinds 4 and 7)
    int speakingLanguage = 0;        ///< language of the play that ended: 0 Russian, 1 Chinese
    int russianRepeatsLeft = 1;
    int chineseRepeatsLeft = 1;
    bool SpeakChinese = true;
    bool skipNextEnd = false; ///< sentence reading only
    int JGTime = 2;           ///< pause between plays, seconds
    int PieceLanguage = 0;    ///< export only: language of the piece just written
};

/// The decision: one step, its timer interval, and the counters and flag as the screen
/// should keep them afterwards.
struct PlaybackEndDecision
{
    PlaybackStep step = PlaybackStep::Nothing;
    int intervalMs = 0; ///< for the three AutoSpeakTimers
    int russianRepeatsLeft = 1;
    int chineseRepeatsLeft = 1;
    bool skipNextEnd = false;
};

/// Routes the end of a lesson playback (and the export's end-of-piece notice) by
/// `ActivityKind`: 4 word memorisation, 6 mini word window and 7 sentence reading choose
/// the next AutoSpeakTimer and update the repeat counters; 9 export and 10 read-aloud
/// start their conversion step; anything else, or `AutoPlaying` false, does nothing.
/// A repeat counter of 1 or less ends that language's plays, so a counter can never run
/// below zero into an endless repetition. Pure; any thread.
PlaybackEndDecision routePlaybackEnd(const PlaybackEndState &state);
