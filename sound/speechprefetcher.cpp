/*
 * Speech synthesis runs on one worker thread, started by the constructor, whose run() loop takes
 * requested texts before texts queued ahead. It synthesizes each one with the lock released, keeps
 * the sound in a bounded cache and answers whoever waits for that key. request() and prefetch()
 * fill the two queues under m_mutex and wake the worker. answer() posts the callbacks to this
 * object's thread, where m_epoch lets clear() silence answers already sent.
 */
#include "speechprefetcher.h"

#include <QMetaObject>

#include <algorithm>

SpeechPrefetcher::SpeechPrefetcher(int capacity, QObject *parent)
    : QObject(parent)
    , m_capacity(std::max(capacity, 1))
{
    m_worker = std::thread([this] { run(); });
}

SpeechPrefetcher::~SpeechPrefetcher()
{
    {
        // The queues are emptied so the worker sees m_quit at its next check, and join() then
        // waits only for the synthesis under way.
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_urgent.clear();
        m_ahead.clear();
        m_waiters.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

QString SpeechPrefetcher::keyOf(const Text &text, const QString &voice)
{
    // The voice is part of the key: a voice chosen in the settings is heard at once.
    return QString::number(int(text.language)) + voice + u'\n' + text.text.trimmed();
}

QString SpeechPrefetcher::keyOf(const Text &text)
{
    return keyOf(text, Speech::voice(text.language));
}

std::shared_ptr<const Pcm> SpeechPrefetcher::cached(const Text &text) const
{
    const QString key = keyOf(text);
    std::lock_guard lock(m_mutex);
    return m_cache.value(key);
}

void SpeechPrefetcher::request(const Text &text, QObject *context, Done done)
{
    const QString key = keyOf(text);
    {
        std::lock_guard lock(m_mutex);
        // The waiter is registered before the cache check, so answer() finds it; a kept sound is
        // still delivered through the queued call, never synchronously.
        m_waiters[key].append(Waiter{context, std::move(done)});
        if (const auto kept = m_cache.value(key)) {
            answer(key, kept);
            return;
        }
        // Pushed to the front, so the newest request is made first.
        m_urgent.push_front(Job{key, text});
    }
    m_wake.notify_one();
}

void SpeechPrefetcher::prefetch(const QList<Text> &texts)
{
    // Each voice is looked up once for the whole list, not once per text.
    const QString voices[] = {Speech::voice(Speech::Language::Russian),
                              Speech::voice(Speech::Language::Chinese)};
    QList<Job> jobs;
    jobs.reserve(texts.size());
    for (const Text &text : texts) {
        if (!text.text.trimmed().isEmpty())
            jobs.append(Job{keyOf(text, voices[text.language == Speech::Language::Russian ? 0 : 1]), text});
    }
    {
        std::lock_guard lock(m_mutex);
        m_ahead.clear();
        for (const Job &job : jobs) {
            // With capacity 512 at most 256 texts are queued. Only texts not yet kept count toward
            // that limit.
            if (int(m_ahead.size()) >= m_capacity / 2)
                break;
            if (!m_cache.contains(job.key))
                m_ahead.push_back(job);
        }
    }
    m_wake.notify_one();
}

void SpeechPrefetcher::clear()
{
    std::lock_guard lock(m_mutex);
    ++m_epoch;
    m_cache.clear();
    m_cacheOrder.clear();
    m_urgent.clear();
    m_ahead.clear();
    m_waiters.clear();
}

int SpeechPrefetcher::synthesisCount() const
{
    std::lock_guard lock(m_mutex);
    return m_syntheses;
}

int SpeechPrefetcher::queuedCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_ahead.size());
}

void SpeechPrefetcher::answer(const QString &key, const std::shared_ptr<const Pcm> &sound)
{
    // take() empties the entry, so a second answer for the same key reaches nobody.
    QList<Waiter> waiters = m_waiters.take(key);
    if (waiters.isEmpty())
        return;
    const quint64 epoch = m_epoch;
    QMetaObject::invokeMethod(
            this,
            [this, epoch, sound, waiters = std::move(waiters)] {
                {
                    // A clear() after the answer was sent still silences it.
                    std::lock_guard lock(m_mutex);
                    if (epoch != m_epoch)
                        return;
                }
                for (const Waiter &w : waiters) {
                    // The QPointer becomes null once the context object is destroyed; a null sound
                    // is still passed on as a failure.
                    if (w.context && w.done)
                        w.done(sound);
                }
            },
            Qt::QueuedConnection);
}

void SpeechPrefetcher::keep(const QString &key, std::shared_ptr<const Pcm> sound)
{
    // A key kept again keeps its old place, so eviction follows first insertion, not last use.
    if (!m_cache.contains(key))
        m_cacheOrder.push_back(key);
    m_cache.insert(key, std::move(sound));
    while (int(m_cacheOrder.size()) > m_capacity) {
        m_cache.remove(m_cacheOrder.front());
        m_cacheOrder.pop_front();
    }
}

void SpeechPrefetcher::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_urgent.empty() || !m_ahead.empty(); });
        if (m_quit)
            return;
        // Requests always go first; texts queued ahead are taken only when no request waits.
        std::deque<Job> &queue = m_urgent.empty() ? m_ahead : m_urgent;
        const Job job = std::move(queue.front());
        queue.pop_front();
        // A key can be queued twice or made meanwhile, so the cache is checked again.
        if (const auto kept = m_cache.value(job.key)) {
            answer(job.key, kept);
            continue;
        }
        const quint64 epoch = m_epoch;
        // Released during synthesis, so request(), prefetch() and clear() never wait for the
        // engine.
        lock.unlock();
        // Kept under the voice that speaks now, should another have been chosen since the
        // text was queued; those waiting hear the voice chosen last either way.
        const QString spokenKey = keyOf(job.text);
        auto spoken = Speech::synthesize(job.text.text.trimmed(), job.text.language);
        std::shared_ptr<const Pcm> sound;
        // An empty result is treated like a failure: it is not kept and waiters get null.
        if (spoken && !spoken->isEmpty())
            sound = std::make_shared<const Pcm>(std::move(*spoken));
        lock.lock();
        ++m_syntheses;
        // After clear() the sound is dropped; its waiters were cleared with it.
        if (epoch != m_epoch)
            continue;
        if (sound)
            keep(spokenKey, sound);
        // Waiters are found under the queued key, even when the sound was kept under another
        // voice.
        answer(job.key, sound);
    }
}
