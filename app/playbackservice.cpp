#include "playbackservice.h"

#include "appcontext.h"
#include "lessontable.h"
#include "playbackrouting.h"
#include "programpaths.h"
#include "recordtools.h"
#include "screen.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "spectrumdisplay.h"
#include "speech.h"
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

PlaybackService::PlaybackService(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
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

bool PlaybackService::speak(const RowText &row, int volume, int tempo)
{
    SoundPlayer *player = m_ctx.player;
    const QString text = row.text.trimmed();
    if (!player || text.isEmpty())
        return false;
    // The voice is part of the key: a voice chosen in the settings is heard at once.
    const QString key = Speech::voice(row.russian ? Speech::Language::Russian : Speech::Language::Chinese)
        + u':' + text;
    std::shared_ptr<const Pcm> pcm = m_speechCache.value(key);
    if (!pcm) {
        auto spoken = Speech::synthesize(text, row.russian ? Speech::Language::Russian
                                                           : Speech::Language::Chinese);
        if (!spoken)
            return false;
        // A lesson holds a few hundred rows at most; a bound keeps a long session small.
        if (m_speechCache.size() >= 512)
            m_speechCache.clear();
        pcm = std::make_shared<const Pcm>(std::move(*spoken));
        m_speechCache.insert(key, pcm);
    }
    if (!player->LoadSoundFromPcm(kLessonPlayer, pcm))
        return false;
    player->SetPlayerVolume(kLessonPlayer, volume);
    player->SetTempoPerc(kLessonPlayer, tempo);
    if (!player->PlaySound(kLessonPlayer))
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

bool PlaybackService::playBytes(const QByteArray &bytes, int volume, int tempo, bool hideSpectrum,
                                const RowText &fallback)
{
    SoundPlayer *player = m_ctx.player;
    if (!player)
        return false;
    if (player->GetPlayerStatus(kLessonPlayer) != 0)
        player->StopSound(kLessonPlayer);
    player->CloseSound(kLessonPlayer);
    const QString tempFile = ProgramPaths::file(QStringLiteral("temp\\Sound.mp3"));
    QFile::remove(tempFile);
    if (hideSpectrum && m_ctx.recorder)
        m_ctx.recorder->GetSpectrum().hide();
    if (bytes.isEmpty())
        return speak(fallback, volume, tempo);

    const auto start = [&] {
        player->SetPlayerVolume(kLessonPlayer, volume);
        player->SetTempoPerc(kLessonPlayer, tempo);
        return player->PlaySound(kLessonPlayer);
    };
    // The played sound is left in Temp/Sound.mp3 for whatever reads it; a temporary file
    // needs no sync to disk, and the sound is decoded from the bytes already in memory
    // rather than read back. A missing Temp folder or a locked file only loses the copy.
    QFile f(tempFile);
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (player->LoadSoundFromMemory(kLessonPlayer, bytes)) {
        if (!written)
            QFile::remove(tempFile);
        m_lastRoute = written ? QStringLiteral("file") : QStringLiteral("memory");
        return start();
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

} // namespace

bool PlaybackService::PlayCurrentSound(const LessonTable &table, int language, bool mute, int tempo,
                                       Variant variant)
{
    if (variant == Variant::Review)
        language = 0;
    const bool sentence = hasColumn(table, u"JuZi");
    RowText row;
    row.sentence = sentence;
    row.russian = language == 0;
    if (row.russian)
        row.text = WordText::removeBrackets(table.FieldByName(sentence ? u"JuZi" : u"DanCi").toString());
    else
        row.text = table.FieldByName(sentence ? u"JuYi" : u"CiYi").toString();
    const QByteArray bytes = table.FieldByName(language == 0 ? u"Sound_Zv" : u"Sound_Chi").toByteArray();
    const int volume = variant == Variant::Review ? 100 : (mute ? 0 : 100);
    return playBytes(bytes, volume, tempo, true, row);
}

bool PlaybackService::PlayWordSound(const LessonTable &table, const QString &word, bool speak, int tempo)
{
    for (int row = 0; row < table.RecordCount(); ++row) {
        const QString stored = table.value(row, u"DanCi").toString();
        if (stored == word) {
            const RowText text{WordText::removeBrackets(stored), true, false};
            return playBytes(table.value(row, u"Sound_Zv").toByteArray(), speak ? 100 : 0, tempo, false, text);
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
