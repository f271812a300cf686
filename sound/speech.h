#pragma once

#include "mp3encoder.h"
#include "pcm.h"
#include "russianphonetics.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

/// Text to speech with espeak-ng: Russian (voice "ru") and Chinese (voice
/// "cmn-latn-pinyin"), 22 050 Hz mono, speed from a tempo percentage. espeak-ng keeps one
/// process-wide state and is not re-entrant, so every call is serialised on one lock: any
/// thread may call, one synthesis runs at a time. A sentence takes about 20 ms here (300 x
/// real time); texts of several paragraphs belong on a worker thread.
class Speech
{
public:
    enum class Language { Russian, Chinese };

    static constexpr int kSampleRate = 22050;
    /// Words per minute at tempo 0; tempo −50..+50 % scales it.
    static constexpr int kBaseWordsPerMinute = 150;

    static int wordsPerMinute(int tempoPercent);
    /// The voice used when none was chosen.
    static const char *voiceName(Language language);

    /// A voice of the installed engine, for a choice list.
    struct Voice
    {
        QString identifier; ///< what setVoice() takes ("zle/ru", "sit/cmn-Latn-pinyin")
        QString name; ///< the engine's own name ("Russian_(Latvia)")
        QString chineseName; ///< what the learner is shown ("俄语（拉脱维亚口音）")
        bool isDefault = false; ///< the one voiceName() selects
    };
    /// The voices espeak-ng has here for the language (Russian: ru*; Chinese: Mandarin,
    /// Cantonese, Hakka), without the MBROLA ones, which need databases of their own.
    static QList<Voice> voices(Language language);
    /// The voice every later synthesis of the language uses; an empty or unknown identifier
    /// means voiceName().
    static void setVoice(Language language, const QString &identifier);
    /// The voice set for the language; never waits for a synthesis running on another thread.
    static QString voice(Language language);

    /// The spoken text as PCM. Russian stress marks (U+0301, also U+0300) are accepted and
    /// never spoken: Russian words reach the voice as phonemes stressed where marked (see
    /// prepareText). Blank text or an engine failure gives std::nullopt and an error text.
    static std::optional<Pcm> synthesize(
        const QString &text, Language language, int tempoPercent = 0, QString *error = nullptr);
    /// The same with a variant of the language's voice (espeak-ng's "+variant", e.g. "f3"
    /// or "m5"): another speaker saying the same text.
    static std::optional<Pcm> synthesizeVariant(const QString &text, Language language,
        const QString &variant, int tempoPercent = 0, QString *error = nullptr);
    static bool synthesizeToWavFile(const QString &text, Language language, int tempoPercent,
        const QString &fileName, QString *error = nullptr);
    /// Text to MP3 bytes in one call (by default 44 100 Hz, 128 kbit/s, stereo).
    static std::optional<QByteArray> synthesizeToMp3(const QString &text, Language language,
        int tempoPercent = 0, const Mp3Format &format = {}, QString *error = nullptr);

    /// The text as espeak-ng receives it: every Russian word, with the clitics it carries,
    /// becomes [[...]] phonemes by the phrase rules of RussianPhonetics::read; digits, Latin
    /// and punctuation stay text.
    static QString prepareText(const QString &text, Language language);
    /// The phonemes espeak-ng speaks for the text, in its own mnemonics (as `espeak-ng -x`
    /// prints them); empty with an error text when the engine fails.
    static QString phonemes(const QString &text, Language language, QString *error = nullptr);
    /// The phonemes espeak-ng speaks for text exactly as given (no preparation).
    static QString voicePhonemes(
        const QString &prepared, Language language, QString *error = nullptr);
    /// How prepareText reads a Russian text: its words, phonetic words and their sounds.
    static RussianPhonetics::Reading russianReading(const QString &text);
};
