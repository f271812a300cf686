#pragma once

#include <QObject>
#include <QString>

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

    enum class Variant {
        Reading, ///< word memorisation, sentence reading, mini window: the language chosen
        Review,  ///< word review, listen and repeat: always the Russian sound, full volume
    };

    PlaybackService(AppContext &ctx, QObject *parent = nullptr);

    /// Plays Sound_Zv (language 0) or Sound_Chi (language 1) of the current row: through
    /// "Temp/Sound.mp3" when it can be written, else from memory. An empty sound plays
    /// nothing (and so no end follows). Returns true when a play started.
    bool PlayCurrentSound(const LessonTable &table, int language, bool mute, int tempo,
                          Variant variant = Variant::Reading);

    /// The game variant: Sound_Zv of the first row whose DanCi equals word.
    bool PlayWordSound(const LessonTable &table, const QString &word, bool speak, int tempo);
    /// The same for a word shown in another form than stored (the first word game shows it
    /// without its bracketed notes): the first row whose DanCi, passed through shownAs,
    /// equals word.
    bool PlayWordSound(const LessonTable &table, const QString &word, bool speak, int tempo,
                       QString (*shownAs)(const QString &));

    /// Routes an end of playback (the export calls it itself after writing a piece).
    void routePlaybackEnd();

    /// The route of the last lesson sound: "file" or "memory" (for tests).
    const QString &lastRoute() const { return m_lastRoute; }

private:
    bool playBytes(const QByteArray &bytes, int volume, int tempo, bool hideSpectrum);

    AppContext &m_ctx;
    QString m_lastRoute;
};
