#include "playbackservice.h"

#include "appcontext.h"
#include "atomicfile.h"
#include "lessontable.h"
#include "playbackrouting.h"
#include "programpaths.h"
#include "recordtools.h"
#include "screen.h"
#include "sounddecoder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "spectrumdisplay.h"
#include "speech.h"
#include "speechprefetcher.h"
#include "wordtext.h"

#include <QAbstractButton>
#include <QFile>
#include <QProgressBar>

#include <algorithm>

namespace {

/// Recording and waveform notices serve the alphabet and phonetic-symbol screens only.
Screen *recordingScreen(AppContext &ctx)
{
    Screen *s = ctx.CurrentScreen;
    if (s && (s->objectName() == QLatin1String("AlphabetScreen") || s->objectName() == QLatin1String("PhoneticSymbolsScreen")))
        return s;
    return nullptr;
}

} // namespace

PlaybackService::PlaybackService(AppContext &ctx, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_speech(std::make_unique<SpeechPrefetcher>())
{
    m_decoder.setMaxThreadCount(1);
    if (SoundPlayer *player = m_ctx.player) {
        connect(player, &SoundPlayer::OnSoundPlaybackDone, this, [this](int p) {
            if (p == kLessonPlayer)
                routePlaybackEnd();
        });
        connect(player, &SoundPlayer::OnWaveAnalysisStop, this, [this](int p, int peaks) {
            if (Screen *s = recordingScreen(m_ctx); s && (p == 1 || p == 2))
                s->onWaveAnalysisDone(p, peaks);
        });
    }
    if (SoundRecorder *recorder = m_ctx.recorder) {
        connect(recorder, &SoundRecorder::OnRecordingDuration, this,
                &PlaybackService::routeRecordingDuration);
        connect(recorder, &SoundRecorder::OnRecordingFinalizationDone, this,
                &PlaybackService::routeRecordingFinalization);
    }
}

PlaybackService::~PlaybackService()
{
    // Decodes post their results to this object; none may be running once it is gone.
    m_decoder.waitForDone();
}

void PlaybackService::clearSpeechCache()
{
    m_speech->clear();
    ++m_playCount;
    unwatchTable();
}

void PlaybackService::routeRecordingDuration(int ms)
{
    Screen *s = recordingScreen(m_ctx);
    if (!s)
        return;
    if (auto *gauge = s->findChild<QProgressBar *>(QStringLiteral("recordingGauge")))
        gauge->setValue(std::min(ms, gauge->maximum()));
    // Only a running recording is stopped: a late report must not start a new one.
    auto *record = s->findChild<QAbstractButton *>(QStringLiteral("recordButton"));
    if (ms > kRecordingLimitMs && record && record->text() == RecordTools::kStopCaption)
        record->click();
    s->onRecordingDuration(ms);
}

void PlaybackService::routeRecordingFinalization(int result)
{
    Screen *s = recordingScreen(m_ctx);
    if (!s)
        return;
    if (result == 0 && m_ctx.player && m_ctx.recorder
        && m_ctx.player->LoadSoundFromRecordingSession(kRecordingPlayer, *m_ctx.recorder)) {
        m_ctx.player->analyzeWaveform(kRecordingPlayer);
        m_ctx.player->RequestSoundSilenceDetection(kRecordingPlayer, 1, 1000, 1000);
    }
    s->onRecordingFinalized(result);
}

PlaybackService::Pending PlaybackService::pending(int volume, int tempo, const RowText &row) const
{
    return Pending{m_playCount, m_ctx.player->changeCount(kLessonPlayer), volume, tempo, row};
}

bool PlaybackService::stillWanted(const Pending &p) const
{
    // Anything done to the player since (a stop, a newer play, a lesson choice that closes
    // it), a move of the table or a cleared cache: the learner has gone on, and a late sound
    // must not play over what came after.
    return m_ctx.player && p.play == m_playCount
        && p.playerChanges == m_ctx.player->changeCount(kLessonPlayer);
}

void PlaybackService::watchTable(const LessonTable *table)
{
    unwatchTable();
    if (!table)
        return;
    const auto moved = [this] {
        ++m_playCount;
        unwatchTable();
    };
    m_tableMoved = connect(table, &LessonTable::afterScroll, this, moved);
    m_tableReset = connect(table, &LessonTable::resetDone, this, moved);
}

void PlaybackService::unwatchTable()
{
    disconnect(m_tableMoved);
    disconnect(m_tableReset);
}

bool PlaybackService::startLoaded(int volume, int tempo)
{
    SoundPlayer *player = m_ctx.player;
    player->SetPlayerVolume(kLessonPlayer, volume);
    player->SetTempoPerc(kLessonPlayer, tempo);
    return player->PlaySound(kLessonPlayer);
}

bool PlaybackService::startSpeech(const RowText &row, std::shared_ptr<const Pcm> sound, int volume,
                                  int tempo)
{
    if (!m_ctx.player->LoadSoundFromPcm(kLessonPlayer, std::move(sound))
        || !startLoaded(volume, tempo))
        return false;
    m_lastRoute = QStringLiteral("speech");
    bool &told = row.sentence ? m_toldSentences : m_toldWords;
    if (!told) {
        told = true;
        emit speechFallbackUsed(row.sentence ? QStringLiteral("本课部分句子使用合成语音")
                                             : QStringLiteral("本课部分单词使用合成语音"));
    }
    return true;
}

bool PlaybackService::speak(const RowText &row, int volume, int tempo)
{
    SoundPlayer *player = m_ctx.player;
    const QString text = row.text.trimmed();
    if (!player || text.isEmpty())
        return false;
    const SpeechPrefetcher::Text wanted{
        text, row.russian ? Speech::Language::Russian : Speech::Language::Chinese};
    if (std::shared_ptr<const Pcm> kept = m_speech->cached(wanted))
        return startSpeech(row, std::move(kept), volume, tempo);
    // Not spoken before: the worker speaks it first of all, and it plays when ready.
    const Pending p = pending(volume, tempo, row);
    m_speech->request(wanted, this,
                      [this, p](std::shared_ptr<const Pcm> sound) { onSpoken(p, std::move(sound)); });
    return true;
}

void PlaybackService::onSpoken(const Pending &p, std::shared_ptr<const Pcm> sound)
{
    if (!stillWanted(p))
        return;
    unwatchTable();
    if (!sound || !startSpeech(p.row, std::move(sound), p.volume, p.tempo))
        emit playFailed();
}

void PlaybackService::onDecoded(const Pending &p, std::shared_ptr<const Pcm> sound, bool written)
{
    if (!stillWanted(p))
        return;
    if (!sound) {
        QFile::remove(ProgramPaths::file(QStringLiteral("temp\\Sound.mp3")));
        // Bytes that do not decode: the row is still heard.
        if (!speak(p.row, p.volume, p.tempo))
            emit playFailed();
        return;
    }
    unwatchTable();
    if (!m_ctx.player->LoadSoundFromPcm(kLessonPlayer, std::move(sound))) {
        emit playFailed();
        return;
    }
    m_lastRoute = written ? QStringLiteral("file") : QStringLiteral("memory");
    if (!startLoaded(p.volume, p.tempo))
        emit playFailed();
}

bool PlaybackService::playBytes(const QByteArray &bytes, int volume, int tempo, bool hideSpectrum,
                                const RowText &fallback, const LessonTable *table)
{
    SoundPlayer *player = m_ctx.player;
    if (!player)
        return false;
    if (player->GetPlayerStatus(kLessonPlayer) != 0)
        player->StopSound(kLessonPlayer);
    player->CloseSound(kLessonPlayer);
    ++m_playCount;
    watchTable(table);
    const QString tempFile = ProgramPaths::file(QStringLiteral("temp\\Sound.mp3"));
    QFile::remove(tempFile);
    if (hideSpectrum && m_ctx.recorder)
        m_ctx.recorder->GetSpectrum().hide();
    if (bytes.isEmpty())
        return speak(fallback, volume, tempo);

    // The played sound is left in Temp/Sound.mp3 for whatever reads it, and decoded from
    // the bytes already in memory rather than read back. A missing Temp folder or a locked
    // file only loses the copy.
    const bool written = ScratchFile::write(tempFile, bytes);
    if (bytes.size() >= kBackgroundDecodeBytes) {
        // A long text's sound takes tens of milliseconds to decode: the window stays live
        // meanwhile, and the play starts when the sound is ready.
        const Pending p = pending(volume, tempo, fallback);
        m_decoder.start([this, bytes, p, written] {
            auto decoded = SoundDecoder::decode(bytes);
            std::shared_ptr<const Pcm> sound;
            if (decoded && !decoded->isEmpty())
                sound = std::make_shared<const Pcm>(std::move(*decoded));
            QMetaObject::invokeMethod(
                    this, [this, p, sound, written] { onDecoded(p, sound, written); },
                    Qt::QueuedConnection);
        });
        return true;
    }
    if (player->LoadSoundFromMemory(kLessonPlayer, bytes)) {
        m_lastRoute = written ? QStringLiteral("file") : QStringLiteral("memory");
        return startLoaded(volume, tempo);
    }
    QFile::remove(tempFile);
    // Bytes that do not decode: the row is still heard.
    return speak(fallback, volume, tempo);
}

namespace {

bool hasColumn(const LessonTable &table, QStringView name)
{
    return table.fieldIndex(name) >= 0;
}

QStringView soundColumn(int language)
{
    return language == 0 ? u"Sound_Zv" : u"Sound_Chi";
}

} // namespace

PlaybackService::RowText PlaybackService::rowText(const LessonTable &table, int row, int language)
{
    const bool sentence = hasColumn(table, u"JuZi");
    RowText text;
    text.sentence = sentence;
    text.russian = language == 0;
    if (text.russian)
        text.text = WordText::removeBrackets(table.value(row, sentence ? u"JuZi" : u"DanCi").toString());
    else
        text.text = table.value(row, sentence ? u"JuYi" : u"CiYi").toString();
    return text;
}

bool PlaybackService::PlayCurrentSound(const LessonTable &table, int language, bool mute, int tempo,
                                       Variant variant)
{
    if (variant == Variant::Review)
        language = 0;
    const int current = table.RecNo() - 1;
    const RowText row = rowText(table, current, language);
    const QByteArray bytes = table.value(current, soundColumn(language)).toByteArray();
    const int volume = variant == Variant::Review ? 100 : (mute ? 0 : 100);
    const bool playing = playBytes(bytes, volume, tempo, true, row, &table);
    // The rows the reading comes to next are spoken meanwhile, should they need it.
    queueAhead(table, current, kLookAheadRows, variant == Variant::Reading);
    return playing;
}

void PlaybackService::prefetchSpeech(const LessonTable &table, Variant variant)
{
    queueAhead(table, table.RecNo() - 1, table.RecordCount(), variant == Variant::Reading);
}

void PlaybackService::queueAhead(const LessonTable &table, int first, int rows, bool withChinese)
{
    const int count = table.RecordCount();
    if (count == 0)
        return;
    // Columns looked up once: this runs at every play.
    const bool sentence = hasColumn(table, u"JuZi");
    const int textColumn[] = {table.fieldIndex(sentence ? u"JuZi" : u"DanCi"),
                              table.fieldIndex(sentence ? u"JuYi" : u"CiYi")};
    const int soundColumns[] = {table.fieldIndex(soundColumn(0)), table.fieldIndex(soundColumn(1))};
    const int languages = withChinese && textColumn[1] >= 0 && soundColumns[1] >= 0 ? 2 : 1;
    if (textColumn[0] < 0 || soundColumns[0] < 0)
        return;
    first = std::clamp(first, 0, count - 1);
    QList<SpeechPrefetcher::Text> texts;
    for (int i = 0; i < std::min(rows, count); ++i) {
        const int row = (first + i) % count;
        for (int language = 0; language < languages; ++language) {
            if (!table.value(row, soundColumns[language]).toByteArray().isEmpty())
                continue;
            const QString text = table.value(row, textColumn[language]).toString();
            if (language == 0)
                texts.append({WordText::removeBrackets(text), Speech::Language::Russian});
            else
                texts.append({text, Speech::Language::Chinese});
        }
    }
    m_speech->prefetch(texts);
}

bool PlaybackService::PlayWordSound(const LessonTable &table, const QString &word, bool speak, int tempo)
{
    for (int row = 0; row < table.RecordCount(); ++row) {
        const QString stored = table.value(row, u"DanCi").toString();
        if (stored == word) {
            const RowText text{WordText::removeBrackets(stored), true, false};
            const bool playing = playBytes(table.value(row, u"Sound_Zv").toByteArray(), speak ? 100 : 0,
                                           tempo, false, text, nullptr);
            // The other words of a game are clicked in any order: all are made ready.
            queueAhead(table, row, table.RecordCount(), false);
            return playing;
        }
    }
    return false;
}

void PlaybackService::routePlaybackEnd()
{
    if (!m_ctx.AutoPlaying)
        return;
    Screen *screen = m_ctx.CurrentScreen;
    if (!screen)
        return;
    PlaybackEndState state;
    state.ActivityKind = m_ctx.ActivityKind;
    state.AutoPlaying = m_ctx.AutoPlaying;
    if (!screen->fillPlaybackEnd(state))
        return;
    screen->applyPlaybackEnd(::routePlaybackEnd(state));
}

bool PlaybackService::PlayWordSound(const LessonTable &table, const QString &word, bool speak,
                                    int tempo, QString (*shownAs)(const QString &))
{
    // The first row shown as word is also the first row stored as its own DanCi, so the
    // plain lookup plays the same row.
    for (int row = 0; row < table.RecordCount(); ++row) {
        const QString stored = table.value(row, u"DanCi").toString();
        if (shownAs(stored) == word)
            return PlayWordSound(table, stored, speak, tempo);
    }
    return false;
}
