// Speech made on a worker thread with the real espeak-ng voice: the event loop goes on
// while a long text is spoken, a text asked for now passes the queue, what is made is kept
// under its voice within a bound, and clear() silences everything pending. No device.

#include "speech.h"
#include "speechprefetcher.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Text = SpeechPrefetcher::Text;

Text russian(const QString &text)
{
    return Text{text, Speech::Language::Russian};
}

/// The Russian lines of a lesson: pattern with its %1 numbered 0..n-1.
QList<Text> lessonLines(const QString &pattern, int n)
{
    QList<Text> lines;
    for (int i = 0; i < n; ++i)
        lines << russian(pattern.arg(i));
    return lines;
}

/// Several sentences: long enough to take many turns of the event loop to speak.
QString longText(int variant)
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("Предложение номер %1, часть %2: мы читаем длинный русский текст вслух. ")
                    .arg(variant)
                    .arg(i);
    return text;
}

/// What a request answered, and when.
struct Answer
{
    bool arrived = false;
    std::shared_ptr<const Pcm> sound;
};

SpeechPrefetcher::Done into(Answer &answer)
{
    return [&answer](std::shared_ptr<const Pcm> sound) {
        answer.arrived = true;
        answer.sound = std::move(sound);
    };
}

} // namespace

class TestSpeechPrefetcher : public QObject
{
    Q_OBJECT
private slots:
    void longTextIsSpokenWhileTheEventLoopTurns();
    void keptTextIsAnsweredWithoutSpeakingAgain();
    void textAskedForPassesTheQueue();
    void clearSilencesPendingWork();
    void nothingIsAnsweredToAContextThatIsGone();
    void unspeakableTextIsAnsweredWithNoSound();
    void voiceIsPartOfTheKey();
    void oldestSoundsGoBeyondTheBound();
};

void TestSpeechPrefetcher::longTextIsSpokenWhileTheEventLoopTurns()
{
    SpeechPrefetcher speech;
    // The engine's start-up is not what is measured here.
    QVERIFY(Speech::synthesize(QStringLiteral("да"), Speech::Language::Russian));
    int turns = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    connect(&heartbeat, &QTimer::timeout, [&] { ++turns; });
    heartbeat.start();
    Answer answer;
    int turnsWhenAnswered = -1;
    speech.request(russian(longText(1)), this, [&](std::shared_ptr<const Pcm> sound) {
        into(answer)(std::move(sound));
        turnsWhenAnswered = turns;
    });
    QVERIFY(!answer.arrived); // never answered inside the call
    QTRY_VERIFY_WITH_TIMEOUT(answer.arrived, 30000);
    QVERIFY(answer.sound);
    // Several seconds of speech; the timer fired again and again while it was made.
    QVERIFY2(answer.sound->durationMs() > 5000, qPrintable(QString::number(answer.sound->durationMs())));
    QVERIFY2(turnsWhenAnswered >= 3, qPrintable(QString::number(turnsWhenAnswered)));
    QCOMPARE(speech.cached(russian(longText(1))), answer.sound);
    QCOMPARE(speech.synthesisCount(), 1);
}

void TestSpeechPrefetcher::keptTextIsAnsweredWithoutSpeakingAgain()
{
    SpeechPrefetcher speech;
    Answer first;
    speech.request(russian(QStringLiteral("молоко")), this, into(first));
    QTRY_VERIFY(first.arrived);
    // Blanks around the text are not part of it.
    Answer second;
    speech.request(russian(QStringLiteral("  молоко ")), this, into(second));
    QVERIFY(!second.arrived);
    QTRY_VERIFY(second.arrived);
    QCOMPARE(second.sound, first.sound);
    QCOMPARE(speech.synthesisCount(), 1);
}

void TestSpeechPrefetcher::textAskedForPassesTheQueue()
{
    SpeechPrefetcher speech;
    const QList<Text> ahead
        = lessonLines(QStringLiteral("Это предложение номер %1 из длинного урока."), 12);
    speech.prefetch(ahead);
    Answer now;
    int queuedWhenAnswered = -1;
    speech.request(russian(QStringLiteral("Нужно сейчас")), this, [&](std::shared_ptr<const Pcm> sound) {
        into(now)(std::move(sound));
        queuedWhenAnswered = speech.queuedCount();
    });
    QTRY_VERIFY_WITH_TIMEOUT(now.arrived, 20000);
    QVERIFY(now.sound);
    // At most the text under way when it was asked for came before it.
    QVERIFY2(queuedWhenAnswered >= 6, qPrintable(QString::number(queuedWhenAnswered)));
    // The rest is made in the order given, and kept.
    QTRY_COMPARE_WITH_TIMEOUT(speech.synthesisCount(), 13, 30000);
    QCOMPARE(speech.queuedCount(), 0);
    for (const Text &t : ahead)
        QVERIFY2(speech.cached(t), qPrintable(t.text));

    // Kept texts are not queued again; a new list takes the place of the old one.
    speech.prefetch(ahead + QList<Text>{russian(QStringLiteral("ещё одно"))});
    QTRY_COMPARE_WITH_TIMEOUT(speech.synthesisCount(), 14, 20000);
    QTest::qWait(50);
    QCOMPARE(speech.synthesisCount(), 14);
}

void TestSpeechPrefetcher::clearSilencesPendingWork()
{
    SpeechPrefetcher speech;
    const QList<Text> ahead
        = lessonLines(QStringLiteral("Урок, который уже не нужен, строка %1."), 20);
    speech.prefetch(ahead);
    Answer answer;
    speech.request(russian(longText(2)), this, into(answer));
    speech.clear();
    QCOMPARE(speech.queuedCount(), 0);
    // At most the text under way when clear() came is finished, and thrown away.
    QTest::qWait(1500);
    QVERIFY(!answer.arrived);
    QVERIFY(speech.synthesisCount() <= 1);
    QVERIFY(!speech.cached(russian(longText(2))));
    QVERIFY(!speech.cached(ahead.first()));

    // An answer already on its way when clear() comes is silenced too.
    Answer kept;
    speech.request(russian(QStringLiteral("кошка")), this, into(kept));
    QTRY_VERIFY(kept.arrived);
    Answer late;
    speech.request(russian(QStringLiteral("кошка")), this, into(late)); // answered from the store
    speech.clear();
    QTest::qWait(50);
    QVERIFY(!late.arrived);
}

void TestSpeechPrefetcher::nothingIsAnsweredToAContextThatIsGone()
{
    SpeechPrefetcher speech;
    auto context = std::make_unique<QObject>();
    Answer answer;
    speech.request(russian(QStringLiteral("собака")), context.get(), into(answer));
    context.reset();
    QTRY_COMPARE_WITH_TIMEOUT(speech.synthesisCount(), 1, 10000);
    QTest::qWait(50);
    QVERIFY(!answer.arrived);
    QVERIFY(speech.cached(russian(QStringLiteral("собака"))));
}

void TestSpeechPrefetcher::unspeakableTextIsAnsweredWithNoSound()
{
    SpeechPrefetcher speech;
    Answer answer;
    speech.request(russian(QStringLiteral("   ")), this, into(answer));
    QTRY_VERIFY(answer.arrived);
    QVERIFY(!answer.sound);
    QVERIFY(!speech.cached(russian(QStringLiteral("   "))));
}

void TestSpeechPrefetcher::voiceIsPartOfTheKey()
{
    QString other;
    for (const Speech::Voice &v : Speech::voices(Speech::Language::Russian))
        if (!v.isDefault)
            other = v.identifier;
    if (other.isEmpty())
        QSKIP("espeak-ng has one Russian voice here");
    SpeechPrefetcher speech;
    const Text word = russian(QStringLiteral("привет"));
    Answer first;
    speech.request(word, this, into(first));
    QTRY_VERIFY(first.arrived);
    QVERIFY(speech.cached(word));

    Speech::setVoice(Speech::Language::Russian, other);
    QVERIFY(!speech.cached(word));
    Answer second;
    speech.request(word, this, into(second));
    QTRY_VERIFY(second.arrived);
    QVERIFY(second.sound && second.sound != first.sound);
    QCOMPARE(speech.synthesisCount(), 2);

    Speech::setVoice(Speech::Language::Russian, {});
    QCOMPARE(speech.cached(word), first.sound);
}

void TestSpeechPrefetcher::oldestSoundsGoBeyondTheBound()
{
    SpeechPrefetcher speech(2);
    const QList<Text> words = {russian(QStringLiteral("раз")), russian(QStringLiteral("два")),
                               russian(QStringLiteral("три"))};
    // The bound also limits what is queued ahead, to half of it.
    speech.prefetch(words);
    QTRY_COMPARE_WITH_TIMEOUT(speech.synthesisCount(), 1, 10000);
    QTest::qWait(50);
    QCOMPARE(speech.synthesisCount(), 1);
    QVERIFY(speech.cached(words[0]));
    QVERIFY(!speech.cached(words[1]));
    for (const Text &w : words) {
        Answer a;
        speech.request(w, this, into(a));
        QTRY_VERIFY(a.arrived);
    }
    QVERIFY(!speech.cached(words[0]));
    QVERIFY(speech.cached(words[1]));
    QVERIFY(speech.cached(words[2]));
}

QTEST_GUILESS_MAIN(TestSpeechPrefetcher)
#include "test_speechprefetcher.moc"
