#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>

struct Pcm;
class SpeechPrefetcher;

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

    /// MP3 data of at least this size is decoded on a worker thread and played when ready;
    /// a word's clip decodes in less time than the hand-over to a worker takes.
    static constexpr qsizetype kBackgroundDecodeBytes = 64 * 1024;
    /// Rows ahead of the one played whose missing sounds are spoken in advance at each play.
    static constexpr int kLookAheadRows = 16;

    PlaybackService(AppContext &ctx, QObject *parent = nullptr);
    ~PlaybackService() override;

    /// Plays Sound_Zv (language 0) or Sound_Chi (language 1) of the current row, decoded
    /// from memory, with a copy left in "Temp/Sound.mp3" (route "file", or "memory" when the
    /// copy cannot be written). A row whose sound is empty
    /// or does not decode is spoken from its own text instead (DanCi/JuZi without bracketed
    /// notes, CiYi/JuYi), so reading goes on; the synthesised sound is kept for the next
    /// play of the same text. Returns true when a play started or is on its way: a long clip
    /// is decoded, and a text not spoken before is synthesised, on a worker thread, and the
    /// play starts when it is ready, unless player 3 was loaded, stopped or closed, or the
    /// table moved to another row or lesson, in the meantime. False when nothing can play.
    bool PlayCurrentSound(const LessonTable &table, int language, bool mute, int tempo,
                          Variant variant = Variant::Reading);

    /// Has the texts of the rows without a stored sound spoken in advance, in reading order
    /// from the current row (round to the rows before it), so that they are ready when the
    /// reading comes to them: for a freshly loaded lesson. The review variant reads Russian
    /// only. Replaces what was queued before.
    void prefetchSpeech(const LessonTable &table, Variant variant = Variant::Reading);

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
    /// The worker that speaks the rows without a sound (for tests and benchmarks).
    const SpeechPrefetcher &speechPrefetcher() const { return *m_speech; }

    /// Forgets the synthesised sounds (a lesson was loaded afresh), drops the texts queued
    /// for speaking and a play still waiting for its sound.
    void clearSpeechCache();

signals:
    /// Once per run and kind (words, sentences): a lesson sound was spoken by the speech
    /// engine because its recording could not be played. The text is for the status bar.
    void speechFallbackUsed(const QString &notice);
    /// Automatic reading passed over a row it had nothing to play for. For the status bar.
    void rowSkipped(const QString &notice);
    /// A play reported as on its way turned out to have nothing to play (the speech engine
    /// gave no sound): no end of playback follows it.
    void playFailed();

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
    static RowText rowText(const LessonTable &table, int row, int language);
    /// What a play waiting for its sound needs to start, and to know whether it is still
    /// wanted when the sound arrives.
    struct Pending
    {
        quint64 play = 0;          // m_playCount when asked
        quint64 playerChanges = 0; // player 3's changeCount when asked
        int volume = 100;
        int tempo = 0;
        RowText row;
    };
    bool playBytes(const QByteArray &bytes, int volume, int tempo, bool hideSpectrum,
                   const RowText &fallback, const LessonTable *table);
    bool speak(const RowText &row, int volume, int tempo);
    /// Starts the sound loaded into the lesson player at the volume and tempo.
    bool startLoaded(int volume, int tempo);
    bool startSpeech(const RowText &row, std::shared_ptr<const Pcm> sound, int volume, int tempo);
    Pending pending(int volume, int tempo, const RowText &row) const;
    bool stillWanted(const Pending &p) const;
    void onDecoded(const Pending &p, std::shared_ptr<const Pcm> sound, bool written);
    void onSpoken(const Pending &p, std::shared_ptr<const Pcm> sound);
    /// A move or reload of the table drops the play waiting for its sound.
    void watchTable(const LessonTable *table);
    void unwatchTable();
    /// Queues the speaking of `rows` rows from `first` on (round to the start).
    void queueAhead(const LessonTable &table, int first, int rows, bool withChinese);

    AppContext &m_ctx;
    QString m_lastRoute;
    std::unique_ptr<SpeechPrefetcher> m_speech;
    QThreadPool m_decoder;
    quint64 m_playCount = 0; // moves on at each play, a move of its table and a clear
    QMetaObject::Connection m_tableMoved;
    QMetaObject::Connection m_tableReset;
    bool m_toldWords = false;
    bool m_toldSentences = false;
};
