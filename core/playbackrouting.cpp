/*
 * Decides, from the screen's state when a playback ends, what the screen does next, as a pure
 * function. The counters and the skip flag are copied through unless a branch changes them, so a
 * Nothing decision leaves the screen as it was. The reading kinds share readingStep, which counts
 * down the per-language repeats and chains Russian plays into a Chinese play or the next row.
 * Export and read-aloud only pick their conversion step.
 */
#include "playbackrouting.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kWordMemorisation = 4;
constexpr int kMiniWordWindow = 6;
constexpr int kSentenceReading = 7;
constexpr int kAudioExport = 9;
constexpr int kReadAloud = 10;

// Clamping the seconds before multiplying keeps the product in range. Example: -5 gives 0 and 3
// gives 3000.
int pauseMs(int seconds)
{
    // A settings file can hold any number; a timer needs 0..INT_MAX milliseconds.
    return std::clamp(seconds, 0, std::numeric_limits<int>::max() / 1000) * 1000;
}

void readingStep(const PlaybackEndState &in, PlaybackEndDecision &out)
{
    out.intervalMs = pauseMs(in.JGTime);
    if (in.speakingLanguage == 0) {
        // Example: with 3 Russian repeats left, Russian plays again with 2 left. At 1, it goes on
        // to Chinese if SpeakChinese is set, otherwise to the next row, and the counter is left at
        // 1.
        if (in.russianRepeatsLeft <= 1) {
            out.step = in.SpeakChinese ? PlaybackStep::PlayChinese
                                       : PlaybackStep::NextRow;
        } else {
            out.russianRepeatsLeft = in.russianRepeatsLeft - 1;
            out.step = PlaybackStep::PlayRussian;
        }
    } else if (in.speakingLanguage == 1) {
        if (in.chineseRepeatsLeft <= 1) {
            out.step = PlaybackStep::NextRow;
        } else {
            out.chineseRepeatsLeft = in.chineseRepeatsLeft - 1;
            out.step = PlaybackStep::PlayChinese;
        }
    } else {
        // Any other language value gives Nothing with no interval.
        out.intervalMs = 0;
    }
}

} // namespace

PlaybackEndDecision routePlaybackEnd(const PlaybackEndState &in)
{
    PlaybackEndDecision out;
    out.russianRepeatsLeft = in.russianRepeatsLeft;
    out.chineseRepeatsLeft = in.chineseRepeatsLeft;
    out.skipNextEnd = in.skipNextEnd;
    // When not auto-playing, the copied state is returned untouched.
    if (!in.AutoPlaying)
        return out;

    switch (in.ActivityKind) {
    case kWordMemorisation:
        if (in.firstPageShowing)
            readingStep(in, out);
        break;
    case kSentenceReading:
        if (!in.firstPageShowing)
            break;
        // The report of a play that Play stopped is swallowed once.
        if (in.speakingLanguage == 0 && in.skipNextEnd) {
            out.skipNextEnd = false;
            break;
        }
        readingStep(in, out);
        break;
    case kMiniWordWindow:
        readingStep(in, out);
        break;
    case kAudioExport:
        // A piece language other than 0 or 1 sets off nothing.
        if (in.PieceLanguage == 0)
            out.step = PlaybackStep::StartConvertTimer;
        else if (in.PieceLanguage == 1)
            out.step = PlaybackStep::AppendPieceNow;
        break;
    case kReadAloud:
        out.step = PlaybackStep::StartConvertTimer;
        break;
    default:
        break;
    }
    return out;
}
