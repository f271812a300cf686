#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

struct Pcm;

class AppContext;
class LessonTable;

/// Plays the sound of a working table's current row on player 3 and routes the player's
/// and recorder's notifications to the screen in front, by ActivityKind. Owned by the
/// about window together with the player and recorder. UI thread only.
class PlaybackService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLessonPlayer = 3;
    /// The player that takes the learner's recording for its waveform.
    static constexpr int kRecordingPlayer = 2;
    /// Recordings on the alphabet and phonetic-symbol screens stop by themselves beyond this.
    static constexpr int kRecordingLimitMs = 3500;

    enum class Variant {
        Reading, ///< word memorisation, sentence reading, mini window: the language chosen
        Review,  ///< word review, listen and repeat: always the Russian sound, full volume
    };

    PlaybackService(AppContext &ctx, QObject *parent = nullptr);

    /// Plays Sound_Zv (language 0) or Sound_Chi (language 1) of the current row, decoded
    /// from memory, with a copy left in "Temp/Sound.mp3" (route "file", or "memory" when the
    /// copy cannot be written). A row whose sound is empty
    /// or does not decode is spoken from its own text instead (DanCi/JuZi without bracketed
    /// notes, CiYi/JuYi), so reading goes on; the synthesised sound is kept for the next
    /// play of the same text. Returns true when a play started.
    bool PlayCurrentSound(const LessonTable &table, int language, bool mute, int tempo,
                          Variant variant = Variant::Reading);

    /// The game variant: Sound_Zv of the first row whose DanCi equals word (spoken from the
    /// word when that sound cannot be played).
    bool PlayWordSound(const LessonTable &table, const QString &word, bool speak, int tempo);
    /// The same for a word shown in another form than stored (the first word game shows it
    /// without its bracketed notes): the first row whose DanCi, passed through shownAs,
    /// equals word.
    bool PlayWordSound(const LessonTable &table, const QString &word, bool speak, int tempo,
                       QString (*shownAs)(const QString &));

    /// Routes an end of playback (the export calls it itself after writing a piece).
    void routePlaybackEnd();

    /// The route of the last lesson sound: "file", "memory" or "speech" (for tests).
    const QString &lastRoute() const { return m_lastRoute; }

    /// Forgets the synthesised sounds (a lesson was loaded afresh).
    void clearSpeechCache() { m_speechCache.clear(); }

signals:
    /// Once per run and kind (words, sentences): a lesson sound was spoken by the speech
    /// engine because its recording could not be played. The text is for the status bar.
    void speechFallbackUsed(const QString &notice);
    /// Automatic reading passed over a row it had nothing to play for. For the status bar.
    void rowSkipped(const QString &notice);

private:
    /// Recording notices for the alphabet and phonetic-symbol screens: the length shows in
    /// the screen's gauge and ends the recording beyond the limit; a finished recording is
    /// loaded into player 2 for its waveform.
    void routeRecordingDuration(int ms);
    void routeRecordingFinalization(int result);
    /// A row's Russian or Chinese text for speaking, and whether it is a sentence row.
    struct RowText
    {
        QString text;
        bool russian = true;
        bool sentence = false;
    };
    bool playBytes(const QByteArray &bytes, int volume, int tempo, bool hideSpectrum,
                   const RowText &fallback);
    bool speak(const RowText &row, int volume, int tempo);

    AppContext &m_ctx;
    QString m_lastRoute;
    QHash<QString, std::shared_ptr<const Pcm>> m_speechCache;
    bool m_toldWords = false;
    bool m_toldSentences = false;
};
