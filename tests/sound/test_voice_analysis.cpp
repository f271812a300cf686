// The comparison of a recording with its model: pitch on a tone glide, alignment of one
// sound at two tempos, the trimming of silent edges, and the score against espeak-ng's
// Russian voice with another of its variants standing in for a learner.

#include "speech.h"
#include "voiceanalysis.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace VoiceAnalysis;

namespace {

// Builds synthetic voiced sounds and silences as mono or interleaved PCM and checks VoiceAnalysis
// against them: pitch on a glide, trimming of silent edges, alignment of one three-syllable sound
// at two tempos, and the scores and hints of compare. The last test reads words from the course's
// word books and has espeak-ng speak each one twice: the default voice as the model, and the m3
// variant at tempo -15 as the learner. It then checks that each word ranks above three other words
// and above a form of itself with the stress moved. kRate is the default rate of every generated
// sound.
constexpr int kRate = 44100;

/// A voiced sound: harmonics of a pitch that moves linearly from `fromHz` to `toHz`, shaped
/// by a formant-like weighting, at `rate`; `channels` identical channels.
void appendVoiced(std::vector<qint16> &out, double seconds, double fromHz, double toHz,
    double formantHz, int channels = 1, int rate = kRate)
{
    // Samples per channel; for example, 0.2 s at 44100 Hz gives 8820.
    const int n = int(seconds * rate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double hz = fromHz + (toHz - fromHz) * i / n;
        // The phase is accumulated rather than computed from time, so the changing pitch never
        // makes the waveform jump. Each harmonic uses h * phase, so it stays locked to the
        // fundamental.
        phase += 2 * std::numbers::pi * hz / rate;
        double v = 0;
        // Harmonics stop below 5000 Hz; at 120 Hz that is harmonics 1 to 41, because 41 * 120 =
        // 4920.
        for (int h = 1; h * hz < 5000; ++h) {
            // The weight is 1 at the formant, 0.5 at 300 Hz from it and 0.1 at 900 Hz from it.
            const double weight = 1.0 / (1.0 + std::pow((h * hz - formantHz) / 300.0, 2));
            v += weight * std::sin(h * phase);
        }
        const qint16 s = toSample(float(v * 4000));
        // The same sample goes to every channel, so stereo is interleaved frame by frame with
        // identical channels.
        for (int c = 0; c < channels; ++c)
            out.push_back(s);
    }
}

void appendSilence(std::vector<qint16> &out, double seconds, int channels = 1, int rate = kRate)
{
    // The count is samples per channel times channels, so interleaved stereo gets silence of the
    // same duration.
    out.insert(out.end(), size_t(seconds * rate) * size_t(channels), qint16(0));
}

Pcm pcmOf(std::vector<qint16> samples, int channels = 1, int rate = kRate)
{
    Pcm p;
    p.sampleRate = rate;
    p.channels = channels;
    p.samples = std::move(samples);
    return p;
}

/// Three "syllables" with their own formants and tunes; `stretch` scales every length.
Pcm threeSyllables(double stretch, int channels = 1)
{
    std::vector<qint16> s;
    // Only the syllables are stretched, not the silences. At stretch 1 the voice spans 0.30 to
    // 0.95 s, that is 10 ms frames 30 to 95, which silentEdgesAreTrimmed expects.
    appendSilence(s, 0.3, channels);
    appendVoiced(s, 0.20 * stretch, 120, 130, 700, channels);
    appendVoiced(s, 0.25 * stretch, 130, 170, 2200, channels);
    appendVoiced(s, 0.20 * stretch, 170, 110, 1100, channels);
    appendSilence(s, 0.4, channels);
    return pcmOf(std::move(s), channels);
}

struct CourseWord
{
    QString plain;    // as stored
    QString stressed; // as spoken, stress marked
};

/// The first `count` words of the course's word books (in file name order), with their
/// stress-marked forms.
QList<CourseWord> courseWords(int count)
{
    QList<CourseWord> words;
    // A book that cannot be opened returns an empty list, so the caller's size check fails instead
    // of the test using fewer words.
    for (const char *book : { "gaopin.txt", "rumen.txt" }) {
        QFile f(QStringLiteral(ZHUXI_SOURCE_DIR "/content/words/") + QLatin1String(book));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            // Lines starting with # or @ and blank lines carry no word.
            if (line.startsWith(u'#') || line.startsWith(u'@') || line.trimmed().isEmpty())
                continue;
            const QStringList fields = line.split(u'|');
            // A word line needs at least five |-separated fields: field 0 is the plain form and
            // field 4 the stress-marked one.
            if (fields.size() < 5)
                continue;
            words.append({ fields[0].trimmed(), fields[4].trimmed() });
            if (words.size() == count)
                return words;
        }
    }
    return words;
}

std::shared_ptr<Pcm> speak(const QString &text, const QString &variant, int tempo)
{
    QString error;
    auto pcm = Speech::synthesizeVariant(text, Speech::Language::Russian, variant, tempo, &error);
    if (!pcm)
        qWarning() << "espeak-ng:" << error;
    // On failure the warning carries espeak-ng's error, and the null pointer lets the caller's
    // QVERIFY fail.
    return pcm ? std::make_shared<Pcm>(std::move(*pcm)) : nullptr;
}

/// The word with its stress mark moved to the next vowel (or the first, from the last);
/// empty for a word of one vowel.
QString misstressed(const QString &stressed)
{
    static const QString vowels = QStringLiteral("аеёиоуыэюяАЕЁИОУЫЭЮЯ");
    QString plain = stressed;
    // U+0301 follows its vowel, and removing it leaves earlier characters in place, so mark - 1 is
    // the stressed vowel's index in plain. For example, "молоко́" has its mark at 6 and vowels at
    // 1, 3 and 5. The stressed vowel is at 5, the next one wraps to 1, and the result is
    // "мо́локо".
    const int mark = int(plain.indexOf(QChar(0x0301)));
    plain.remove(QChar(0x0301));
    QList<int> at;
    for (int i = 0; i < plain.size(); ++i)
        if (vowels.contains(plain[i]))
            at.append(i);
    // A mark < 1 also covers indexOf returning -1 when the word has no stress mark.
    if (at.size() < 2 || mark < 1)
        return {};
    const int stressedVowel = int(at.indexOf(mark - 1));
    // The mark does not follow a vowel, so there is no stress to move.
    if (stressedVowel < 0)
        return {};
    const int other = at[(stressedVowel + 1) % at.size()];
    plain.insert(other + 1, QChar(0x0301));
    return plain;
}

} // namespace

class TestVoiceAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void glidePitchIsTracked_data();
    void glidePitchIsTracked();
    void silentEdgesAreTrimmed();
    void twoTemposAlign();
    void scoreOrdersSameOverDifferent();
    void noSoundGivesNoScore();
    void hintsNameTheLargestDifference_data();
    void hintsNameTheLargestDifference();
    void espeakVoicesRankSameWordFirst();
};

// Besides both directions of glide, one row runs at 22050 Hz to check that the frame length
// follows the rate.
void TestVoiceAnalysis::glidePitchIsTracked_data()
{
    QTest::addColumn<double>("fromHz");
    QTest::addColumn<double>("toHz");
    QTest::addColumn<int>("rate");
    QTest::newRow("low voice rising") << 100.0 << 200.0 << 44100;
    QTest::newRow("high voice falling") << 380.0 << 190.0 << 44100;
    QTest::newRow("speech rate") << 150.0 << 300.0 << 22050;
}

void TestVoiceAnalysis::glidePitchIsTracked()
{
    QFETCH(double, fromHz);
    QFETCH(double, toHz);
    QFETCH(int, rate);
    std::vector<qint16> s;
    appendVoiced(s, 1.0, fromHz, toHz, 800, 1, rate);
    // At 22050 Hz a slice is 220 samples, so one second gives 100 whole slices plus 50 samples:
    // 101 frames.
    const Features f = features(pcmOf(std::move(s), 1, rate));
    // One frame per 10 ms slice of the waveform, the last one part of a slice.
    QCOMPARE(f.frameCount, int((rate + rate / 100 - 1) / (rate / 100)));
    int checked = 0;
    // The edge frames are skipped. Each frame is expected at the pitch of its centre, (i + 0.5) /
    // 100 of the way along the glide, within 3 %.
    for (int i = 10; i < 90; ++i) {
        const double expected = fromHz + (toHz - fromHz) * (i + 0.5) / 100.0;
        QVERIFY2(std::abs(f.pitchHz[size_t(i)] - expected) < expected * 0.03,
            qPrintable(QStringLiteral("frame %1: %2 Hz, expected %3")
                           .arg(i)
                           .arg(f.pitchHz[size_t(i)])
                           .arg(expected)));
        ++checked;
    }
    QCOMPARE(checked, 80);
    // An octave apart from start to end is twelve semitones, the median in the middle.
    const std::vector<float> tones = semitones(f.pitchHz);
    // The change in semitones is not exactly proportional here, because the glide is linear in Hz.
    // Rising from 100 to 200 Hz, frames 10 and 89 are near 110.5 and 189.5 Hz, about 9.34
    // semitones apart, against a span of 9.6 and a tolerance of 0.6.
    const double span = 12 * std::log2(toHz / fromHz) * 0.8;
    QVERIFY(std::abs((tones[89] - tones[10]) - span) < 0.6);
    QVERIFY(std::abs(tones[50]) < 0.5);
}

void TestVoiceAnalysis::silentEdgesAreTrimmed()
{
    // Stereo at the recorder's rate with a little noise in the silences.
    const Pcm p = threeSyllables(1.0, 2);
    Pcm noisy = p;
    for (size_t i = 0; i < noisy.samples.size(); ++i)
        noisy.samples[i] = toSample(noisy.samples[i] + float((i * 7919) % 41) - 20.0f);
    for (const Pcm &pcm : { p, noisy }) {
        const Features f = features(pcm);
        QVERIFY2(std::abs(f.first - 30) <= 3, qPrintable(QString::number(f.first)));
        QVERIFY2(std::abs(f.last - 95) <= 3, qPrintable(QString::number(f.last)));
    }
}

void TestVoiceAnalysis::twoTemposAlign()
{
    const Features a = features(threeSyllables(1.0));
    const Features b = features(threeSyllables(1.6));
    // Only the frames between first and last are aligned, so the path's indices count from the
    // trimmed start.
    const Alignment al = align({ a.cepstrum.begin() + a.first, a.cepstrum.begin() + a.last },
        { b.cepstrum.begin() + b.first, b.cepstrum.begin() + b.last });
    QCOMPARE(al.path.front(), std::make_pair(0, 0));
    QCOMPARE(al.path.back(), std::make_pair(a.soundFrames() - 1, b.soundFrames() - 1));
    for (size_t k = 1; k < al.path.size(); ++k) {
        QVERIFY(al.path[k].first >= al.path[k - 1].first);
        QVERIFY(al.path[k].second >= al.path[k - 1].second);
    }
    // The path crosses each syllable boundary where both sounds have it.
    const int lead = 30 - a.first;
    const int leadSlow = 30 - b.first;
    for (const double boundary : { 0.20, 0.45 }) {
        const double at = lead + boundary * 100;
        const double atSlow = leadSlow + boundary * 160;
        double nearest = 1e9;
        for (const auto &[i, j] : al.path)
            nearest = std::min(nearest, std::max(std::abs(i - at), std::abs(j - atSlow) / 1.6));
        QVERIFY2(nearest <= 3, qPrintable(QStringLiteral("%1 at %2").arg(nearest).arg(boundary)));
    }
    const Comparison c = compare(threeSyllables(1.0), threeSyllables(1.6));
    QVERIFY2(c.score >= 80, qPrintable(QString::number(c.score)));
    QCOMPARE(c.modelPeaks.size(), c.ownPeaks.size());
    QCOMPARE(c.modelPitch.size(), c.ownPitch.size());
    // The voiced parts last 0.65 s and 1.04 s, a ratio of 1.6, while the unstretched silences are
    // trimmed away.
    QVERIFY(std::abs(c.ownSeconds / c.modelSeconds - 1.6) < 0.15);
}

void TestVoiceAnalysis::scoreOrdersSameOverDifferent()
{
    const Pcm model = threeSyllables(1.0);
    const Comparison same = compare(model, model);
    QCOMPARE(same.score, 100);
    QCOMPARE(same.difference, Difference::None);
    std::vector<qint16> s;
    appendSilence(s, 0.2);
    // The voiced length is the same 0.65 s as the model's, so a lower score has to come from the
    // flat pitch and the different spectrum, not from the duration.
    appendVoiced(s, 0.65, 200, 200, 3200);
    appendSilence(s, 0.2);
    const Comparison other = compare(model, pcmOf(std::move(s)));
    QVERIFY2(other.score < same.score - 20, qPrintable(QString::number(other.score)));
}

void TestVoiceAnalysis::noSoundGivesNoScore()
{
    std::vector<qint16> quiet;
    appendSilence(quiet, 1.0);
    // Both an all-zero recording and an empty Pcm count as no sound.
    for (const Pcm &own : { pcmOf(quiet), Pcm {} }) {
        const Comparison c = compare(threeSyllables(1.0), own);
        QCOMPARE(c.score, 0);
        QCOMPARE(c.difference, Difference::NoSound);
        QCOMPARE(c.hint, hintText(Difference::NoSound, 0));
        // Even without sound, the learner's peaks come out as many as the model's, so they can be
        // shown side by side.
        QCOMPARE(c.ownPeaks.size(), c.modelPeaks.size());
    }
}

void TestVoiceAnalysis::hintsNameTheLargestDifference_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("expected");
    QTest::newRow("much faster") << 0 << int(Difference::TooShort);
    QTest::newRow("much slower") << 1 << int(Difference::TooLong);
    QTest::newRow("tune falls where it rises") << 2 << int(Difference::PitchFalls);
    QTest::newRow("loudest syllable moved") << 3 << int(Difference::Stress);
}

void TestVoiceAnalysis::hintsNameTheLargestDifference()
{
    QFETCH(int, variant);
    QFETCH(int, expected);
    // Model: three syllables, the last loud and rising.
    const auto word = [](double stretch, bool rise, bool stressFirst) {
        std::vector<qint16> s;
        appendSilence(s, 0.2);
        std::vector<qint16> part;
        appendVoiced(part, 0.2 * stretch, 150, 150, 700);
        if (!stressFirst)
            for (auto &v : part)
                v = qint16(v / 4);
        s.insert(s.end(), part.begin(), part.end());
        part.clear();
        appendVoiced(part, 0.2 * stretch, 150, 150, 1800);
        for (auto &v : part)
            v = qint16(v / 4);
        s.insert(s.end(), part.begin(), part.end());
        part.clear();
        appendVoiced(part, 0.3 * stretch, 150, rise ? 240 : 95, 1100);
        if (stressFirst)
            for (auto &v : part)
                v = qint16(v / 4);
        s.insert(s.end(), part.begin(), part.end());
        appendSilence(s, 0.2);
        return pcmOf(std::move(s));
    };
    const Pcm model = word(1.0, true, false);
    // Variant 0 lasts 0.4 times the model's length and variant 1 lasts 2.5 times. Variant 2 falls
    // to 95 Hz where the model rises to 240 Hz, and variant 3 moves the loud syllable to the
    // front.
    const Pcm own = variant == 0 ? word(0.4, true, false)
        : variant == 1           ? word(2.5, true, false)
        : variant == 2           ? word(1.0, false, false)
                                 : word(1.0, true, true);
    const Comparison c = compare(model, own);
    QCOMPARE(int(c.difference), expected);
    QCOMPARE(c.hint, hintText(Difference(expected), c.score));
}

void TestVoiceAnalysis::espeakVoicesRankSameWordFirst()
{
    // The model is the program's own voice; the "learner" another speaker of espeak-ng, a
    // little slower. Each word against itself must score above the same word against the
    // next three words of the book, and above itself stressed on another syllable.
    const QList<CourseWord> words = courseWords(100);
    QCOMPARE(words.size(), 100);
    std::vector<std::shared_ptr<Pcm>> models, learners;
    for (const CourseWord &w : words) {
        // Tempo 0 with an empty variant gives the program's own voice.
        models.push_back(speak(w.stressed, {}, 0));
        learners.push_back(speak(w.stressed, QStringLiteral("m3"), -15));
        QVERIFY(models.back() && learners.back());
    }
    int rankings = 0, right = 0;
    int stressRankings = 0, stressRight = 0;
    double sameTotal = 0, otherTotal = 0, wrongTotal = 0;
    double sameCost = 0, otherCost = 0, wrongCost = 0;
    int stressHints = 0, falseStressHints = 0;
    QElapsedTimer clock;
    qint64 comparisons = 0;
    clock.start();
    for (int i = 0; i < 100; ++i) {
        const Comparison sameWord = compare(*models[size_t(i)], *learners[size_t(i)]);
        const int same = sameWord.score;
        sameTotal += same;
        sameCost += sameWord.cost;
        falseStressHints += sameWord.difference == Difference::Stress ? 1 : 0;
        ++comparisons;
        // The next three words wrap at the end of the list, so word 99 is set against words 0, 1
        // and 2.
        for (int k = 1; k <= 3; ++k) {
            const Comparison otherWord
                = compare(*models[size_t(i)], *learners[size_t((i + k) % 100)]);
            const int other = otherWord.score;
            otherCost += otherWord.cost;
            ++comparisons;
            ++rankings;
            otherTotal += other;
            if (same > other)
                ++right;
        }
        const QString wrong = misstressed(words[i].stressed);
        // One-vowel words get no misstressed form, so stressRankings can stay below 100. The
        // std::max(1, ...) below keeps the divisions from dividing by zero.
        if (wrong.isEmpty())
            continue;
        const auto misstressedLearner = speak(wrong, QStringLiteral("m3"), -15);
        QVERIFY(misstressedLearner);
        const Comparison wrongWord = compare(*models[size_t(i)], *misstressedLearner);
        const int wrongScore = wrongWord.score;
        wrongCost += wrongWord.cost;
        stressHints += wrongWord.difference == Difference::Stress ? 1 : 0;
        ++comparisons;
        ++stressRankings;
        wrongTotal += wrongScore;
        if (same > wrongScore)
            ++stressRight;
    }
    // rankings is always 300: three other words for each of the 100 words.
    const double share = 100.0 * right / rankings;
    const double stressShare = 100.0 * stressRight / std::max(1, stressRankings);
    qInfo("same word above a different word: %d of %d (%.1f %%)", right, rankings, share);
    qInfo("right stress above wrong stress: %d of %d (%.1f %%)", stressRight, stressRankings,
        stressShare);
    qInfo("mean scores: same word %.0f, different word %.0f, wrong stress %.0f", sameTotal / 100,
        otherTotal / rankings, wrongTotal / std::max(1, stressRankings));
    qInfo("mean costs: same word %.2f, different word %.2f, wrong stress %.2f", sameCost / 100,
        otherCost / rankings, wrongCost / std::max(1, stressRankings));
    qInfo("stress hint: %d of %d wrongly stressed words, %d of 100 rightly stressed ones",
        stressHints, stressRankings, falseStressHints);
    qInfo("%.2f ms per comparison of two words", double(clock.elapsed()) / comparisons);
    QVERIFY2(share >= 95.0, qPrintable(QString::number(share)));
    QVERIFY2(stressShare >= 70.0, qPrintable(QString::number(stressShare)));
}

QTEST_GUILESS_MAIN(TestVoiceAnalysis)
#include "test_voice_analysis.moc"
