/*
 * Wraps espeak-ng for Russian and Chinese speech: synthesis to samples, WAV or MP3, phoneme
 * traces, voice lists and Russian stress preparation. One process-wide Engine holds a mutex. Every
 * function that calls into espeak-ng takes that lock, selects the voice (reusing it if it is
 * already loaded), and for Russian passes the text through RussianPhonetics with the voice's own
 * stress lookup. Audio arrives through the synthesis callback, which appends to the vector passed
 * as user data. The learner's voice choices are kept under a separate mutex so they can be read
 * without waiting for synthesis.
 */
#include "speech.h"

#include "russianphonetics.h"
#include "wavfile.h"

#include <QFile>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
// espeak-ng's process-wide engine: initialised on first use, terminated at exit.
class Engine
{
public:
    static Engine &instance()
    {
        // A function-local static is constructed once, on the first call, and its destructor runs
        // at program exit.
        static Engine engine;
        return engine;
    }

    std::mutex mutex;
    bool ready = false;
    QString error;

private:
    Engine()
    {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_STATUS status = espeak_ng_Initialize(nullptr);
        if (status == ENS_OK)
            status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (status != ENS_OK) {
            char text[512] = {};
            espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
            error = QStringLiteral("espeak-ng cannot start: %1").arg(QString::fromLocal8Bit(text));
            return;
        }
        // The callback is installed only after a successful start, and `ready` is set last, so
        // callers see an unusable engine when any step failed.
        espeak_SetSynthCallback(&Engine::collect);
        ready = true;
    }
    ~Engine()
    {
        if (ready)
            espeak_ng_Terminate();
    }

    static int collect(short *wav, int count, espeak_EVENT *events)
    {
        // user_data is the sample vector that speak() passes to espeak_ng_Synthesize. Chunks are
        // appended in order, and returning 0 lets synthesis continue.
        auto *out = static_cast<std::vector<qint16> *>(events ? events->user_data : nullptr);
        if (out && wav && count > 0)
            out->insert(out->end(), wav, wav + count);
        return 0;
    }
};

QString statusText(espeak_ng_STATUS status)
{
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromLocal8Bit(text);
}
}

int Speech::wordsPerMinute(int tempoPercent)
{
    // The tempo is limited to ±50 percent, so +20 gives 1.2 times kBaseWordsPerMinute and -80 is
    // treated as -50. The rounded result is then kept within espeak-ng's allowed rate range.
    const int percent = std::clamp(tempoPercent, -50, 50);
    return std::clamp(int(std::lround(kBaseWordsPerMinute * (100 + percent) / 100.0)),
        espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

const char *Speech::voiceName(Language language)
{
    return language == Language::Russian ? "ru" : "cmn-latn-pinyin";
}

namespace {
// The stressed vowel of a bare word as the voice's own dictionary and rules place it.
int voiceStress(const QString &word)
{
    const QByteArray utf8 = word.toUtf8();
    const void *cursor = utf8.constData();
    // The returned phoneme string goes to RussianPhonetics to find the stressed vowel. A null
    // result gives -1.
    const char *phonemes = espeak_TextToPhonemes(&cursor, espeakCHARS_UTF8, 0);
    return phonemes ? RussianPhonetics::phonemeStress(QString::fromLatin1(phonemes)) : -1;
}

// Needs the engine's lock held and the language's voice selected.
QString prepareLocked(const QString &text, Speech::Language language)
{
    // Only Russian gets stress and pronunciation preparation; other text is only trimmed.
    if (language != Speech::Language::Russian)
        return text.trimmed();
    return RussianPhonetics::prepare(text, &voiceStress);
}

// The voices chosen by the learner (setVoice); empty: voiceName(). They have a lock of their
// own: asking which voice speaks must not wait for a synthesis on another thread.
std::mutex chosenVoiceMutex;
// Index 0 holds the Russian choice and index 1 the Chinese one, matching chosenVoiceOf and
// setVoice.
QByteArray chosenVoice[2];

// The voice espeak-ng has loaded, empty when unknown. Under the engine's lock.
QByteArray loadedVoice;

// Selecting a voice reloads its whole dictionary (2 MB for Russian): the voice already
// loaded is kept.
espeak_ng_STATUS loadVoice(const QByteArray &name)
{
    if (name == loadedVoice)
        return ENS_OK;
    const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(name.constData());
    // A failed load forgets the remembered name, so the next call tries to load again instead of
    // assuming the old voice is still there.
    loadedVoice = status == ENS_OK ? name : QByteArray();
    return status;
}

QByteArray chosenVoiceOf(Speech::Language language)
{
    std::lock_guard lock(chosenVoiceMutex);
    return chosenVoice[language == Speech::Language::Russian ? 0 : 1];
}

// A variant (another speaker of the built-in voice) always starts from the built-in voice, so
// a stand-in speaker is the same whatever the learner chose.
QString selectVoice(Speech::Language language, const QString &variant = {})
{
    const QByteArray chosen = chosenVoiceOf(language);
    // The learner's voice is tried only without a variant. If it fails to load, the built-in voice
    // is used instead of reporting an error.
    if (variant.isEmpty() && !chosen.isEmpty() && loadVoice(chosen) == ENS_OK)
        return {};
    QByteArray name = Speech::voiceName(language);
    if (!variant.isEmpty())
        name += '+' + variant.toLatin1();
    const espeak_ng_STATUS status = loadVoice(name);
    if (status == ENS_OK)
        return {};
    return QStringLiteral("espeak-ng voice %1: %2")
        .arg(QString::fromLatin1(name), statusText(status));
}

// Chinese names of the voices espeak-ng ships for our two languages, by identifier.
QString chineseVoiceName(const QString &identifier, const QString &name, Speech::Language language)
{
    static const struct { const char *identifier; const char *chinese; } known[] = {
        { "zle/ru", "俄语（标准）" },
        { "zle/ru-lv", "俄语（拉脱维亚口音）" },
        { "sit/cmn-latn-pinyin", "普通话（拼音按汉语读）" },
        { "sit/cmn", "普通话（拉丁字母按英语读）" },
        { "sit/yue", "粤语" },
        { "sit/yue-latn-jyutping", "粤语（粤拼）" },
        { "sit/hak", "客家话" },
    };
    // Identifiers are matched without regard to case. Anything not in the table falls through to a
    // name built from espeak-ng's own voice name.
    for (const auto &k : known)
        if (identifier.compare(QLatin1String(k.identifier), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(k.chinese);
    QString plain = name;
    plain.replace(u'_', u' ');
    return (language == Speech::Language::Russian ? QStringLiteral("俄语（%1）")
                                                  : QStringLiteral("汉语（%1）"))
        .arg(plain);
}

bool speaksLanguage(const espeak_VOICE *v, Speech::Language language)
{
    // languages: a priority byte and a name, again and again, ending with a zero byte.
    for (const char *p = v->languages; p && *p; p += std::strlen(p + 1) + 2) {
        const QByteArray lang(p + 1);
        const bool match = language == Speech::Language::Russian
            ? lang == "ru" || lang.startsWith("ru-")
            : lang == "cmn" || lang.startsWith("cmn-") || lang == "yue" || lang == "hak"
                || lang.startsWith("zh-");
        if (match)
            return true;
    }
    return false;
}

espeak_ng_STATUS speak(const QByteArray &utf8, std::vector<qint16> *samples)
{
    // Text between [[ and ]] is read as phonemes: the Russian pronunciation rules hand the
    // voice those for the words it would say wrongly from their letters.
    espeak_ng_STATUS status = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0,
        POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakPHONEMES, nullptr, samples);
    if (status == ENS_OK)
        status = espeak_ng_Synchronize();
    return status;
}
}

QList<Speech::Voice> Speech::voices(Language language)
{
    Engine &engine = Engine::instance();
    std::lock_guard lock(engine.mutex);
    QList<Voice> out;
    if (!engine.ready)
        return out;
    const QString defaultName = QLatin1String(voiceName(language));
    for (const espeak_VOICE **v = espeak_ListVoices(nullptr); v && *v; ++v) {
        const QString identifier = QString::fromUtf8((*v)->identifier);
        // Voices whose identifier starts with "mb/" are left out, as are voices not listed for the
        // language.
        if (identifier.startsWith(QLatin1String("mb/")) || !speaksLanguage(*v, language))
            continue;
        Voice voice;
        voice.identifier = identifier;
        voice.name = QString::fromUtf8((*v)->name);
        voice.chineseName = chineseVoiceName(identifier, voice.name, language);
        // The default is the voice whose identifier ends in voiceName's name, so "zle/ru" is the
        // default for Russian.
        voice.isDefault
            = identifier.section(u'/', -1).compare(defaultName, Qt::CaseInsensitive) == 0;
        out.append(voice);
    }
    // The default voice first, then by the names shown.
    std::stable_sort(out.begin(), out.end(), [](const Voice &a, const Voice &b) {
        return a.isDefault != b.isDefault ? a.isDefault : a.chineseName < b.chineseName;
    });
    return out;
}

void Speech::setVoice(Language language, const QString &identifier)
{
    std::lock_guard lock(chosenVoiceMutex);
    chosenVoice[language == Language::Russian ? 0 : 1] = identifier.toUtf8();
}

QString Speech::voice(Language language)
{
    const QByteArray chosen = chosenVoiceOf(language);
    return chosen.isEmpty() ? QString::fromLatin1(voiceName(language)) : QString::fromUtf8(chosen);
}

QString Speech::prepareText(const QString &text, Language language)
{
    Engine &engine = Engine::instance();
    std::lock_guard lock(engine.mutex);
    if (!engine.ready || !selectVoice(language).isEmpty()) {
        QString result = text;
        // Without a usable voice, combining acute and grave accents (U+0301, U+0300) are stripped
        // instead of being turned into stress marks.
        result.remove(QChar(0x0301));
        result.remove(QChar(0x0300));
        return result.trimmed();
    }
    return prepareLocked(text, language);
}

RussianPhonetics::Reading Speech::russianReading(const QString &text)
{
    Engine &engine = Engine::instance();
    std::lock_guard lock(engine.mutex);
    // Without a loaded voice, an empty StressLookup is passed, so RussianPhonetics reads without
    // the voice's dictionary.
    const bool voice = engine.ready && selectVoice(Language::Russian).isEmpty();
    return RussianPhonetics::read(text,
        voice ? RussianPhonetics::StressLookup(&voiceStress) : RussianPhonetics::StressLookup());
}

QString Speech::phonemes(const QString &text, Language language, QString *error)
{
    return voicePhonemes(prepareText(text, language), language, error);
}

QString Speech::voicePhonemes(const QString &prepared, Language language, QString *error)
{
    Engine &engine = Engine::instance();
    std::lock_guard lock(engine.mutex);
    QString problem = engine.ready ? selectVoice(language) : engine.error;
    char *buffer = nullptr;
    size_t size = 0;
    // open_memstream collects the phoneme trace in memory, and buffer and size become valid once
    // the stream is closed.
    FILE *trace = problem.isEmpty() ? open_memstream(&buffer, &size) : nullptr;
    if (problem.isEmpty() && !trace)
        problem = QStringLiteral("cannot trace phonemes");
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return {};
    }
    espeak_SetPhonemeTrace(1, trace);
    std::vector<qint16> samples;
    const espeak_ng_STATUS status = speak(prepared.toUtf8(), &samples);
    // Tracing is switched off before the stream is closed, so espeak-ng keeps no pointer to a
    // closed FILE.
    espeak_SetPhonemeTrace(0, nullptr);
    std::fclose(trace);
    const QString result = QString::fromUtf8(buffer, qsizetype(size)).simplified();
    std::free(buffer);
    // The trace gathered so far is returned even when synthesis failed, with the error text set
    // beside it.
    if (status != ENS_OK && error)
        *error = QStringLiteral("espeak-ng failed: %1").arg(statusText(status));
    return result;
}

std::optional<Pcm> Speech::synthesize(
    const QString &text, Language language, int tempoPercent, QString *error)
{
    return synthesizeVariant(text, language, {}, tempoPercent, error);
}

std::optional<Pcm> Speech::synthesizeVariant(const QString &text, Language language,
    const QString &variant, int tempoPercent, QString *error)
{
    auto failWith = [&](const QString &message) -> std::optional<Pcm> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    Engine &engine = Engine::instance();
    std::lock_guard lock(engine.mutex);
    if (!engine.ready)
        return failWith(engine.error);
    if (const QString problem = selectVoice(language, variant); !problem.isEmpty())
        return failWith(problem);
    const QString prepared = prepareLocked(text, language);
    if (prepared.isEmpty())
        return failWith(QStringLiteral("there is no text to speak"));
    // The rate is set on every call because the engine is shared and another caller may have left
    // a different rate.
    espeak_ng_SetParameter(espeakRATE, wordsPerMinute(tempoPercent), 0);

    std::vector<qint16> samples;
    const espeak_ng_STATUS status = speak(prepared.toUtf8(), &samples);
    if (status != ENS_OK)
        return failWith(QStringLiteral("espeak-ng failed: %1").arg(statusText(status)));
    if (samples.empty())
        return failWith(QStringLiteral("espeak-ng produced no sound"));
    Pcm pcm;
    // The sample rate is espeak-ng's own, and the output is always mono.
    pcm.sampleRate = espeak_ng_GetSampleRate();
    pcm.channels = 1;
    pcm.samples = std::move(samples);
    return pcm;
}

bool Speech::synthesizeToWavFile(const QString &text, Language language, int tempoPercent,
    const QString &fileName, QString *error)
{
    const auto pcm = synthesize(text, language, tempoPercent, error);
    if (!pcm)
        return false;
    QFile file(fileName);
    const QByteArray bytes = WavFile::toBytes(*pcm);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> Speech::synthesizeToMp3(const QString &text, Language language,
    int tempoPercent, const Mp3Format &format, QString *error)
{
    const auto pcm = synthesize(text, language, tempoPercent, error);
    if (!pcm)
        return std::nullopt;
    // Synthesis errors have already been written to `error`. From here on, the MP3 encoder reports
    // its own failures.
    return Mp3Encoder::encodePcm(*pcm, format, error);
}
