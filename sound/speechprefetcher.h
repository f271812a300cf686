#pragma once

#include "pcm.h"
#include "speech.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// Speech made on a worker thread and kept for the plays that follow. A text asked for now
/// (request) goes before everything else; the texts of the rows a reading will come to
/// (prefetch) are made in the order given while nothing is asked for. Every sound made is
/// kept under its text and the voice that spoke it, up to a bound, the oldest going first.
/// Created, called and destroyed on one thread (the UI thread); answers arrive there.
class SpeechPrefetcher : public QObject
{
    Q_OBJECT
public:
    /// A lesson holds a few hundred rows at most; the bound keeps a long session small.
    static constexpr int kCapacity = 512;

    struct Text
    {
        QString text;
        Speech::Language language = Speech::Language::Russian;
    };
    /// The sound made, or null when the engine could not speak the text.
    using Done = std::function<void(std::shared_ptr<const Pcm>)>;

    explicit SpeechPrefetcher(int capacity = kCapacity, QObject *parent = nullptr);
    /// Waits for the synthesis under way, if any; nothing queued is made.
    ~SpeechPrefetcher() override;

    /// The kept sound of the text in the voice now set; null when it has not been made yet.
    /// Never waits for a synthesis.
    std::shared_ptr<const Pcm> cached(const Text &text) const;
    /// Has the text made before anything queued; done(sound) follows later on this object's
    /// thread, also when the sound is kept already. Nothing follows once clear() was called
    /// or context is gone.
    void request(const Text &text, QObject *context, Done done);
    /// The texts to make ahead, in this order, in place of those queued before and not yet
    /// begun. Kept texts are passed over; at most half the bound are queued, so that what is
    /// made ahead is not pushed out again before it is played.
    void prefetch(const QList<Text> &texts);
    /// Forgets the kept sounds and drops every queued text and waiting request; a synthesis
    /// under way finishes but its sound is thrown away.
    void clear();

    /// How many syntheses the worker has finished (for tests and benchmarks).
    int synthesisCount() const;
    /// How many texts are still queued ahead.
    int queuedCount() const;

private:
    struct Job
    {
        QString key;
        Text text;
    };
    struct Waiter
    {
        QPointer<QObject> context;
        Done done;
    };

    static QString keyOf(const Text &text);
    static QString keyOf(const Text &text, const QString &voice);
    void run();
    /// Hands the sound to the requests waiting for key (lock held): they run on this thread.
    void answer(const QString &key, const std::shared_ptr<const Pcm> &sound);
    void keep(const QString &key, std::shared_ptr<const Pcm> sound);

    const int m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_urgent;
    std::deque<Job> m_ahead;
    QHash<QString, std::shared_ptr<const Pcm>> m_cache;
    std::deque<QString> m_cacheOrder; // oldest first
    QHash<QString, QList<Waiter>> m_waiters;
    quint64 m_epoch = 0; // moves on at clear(): a sound begun before is thrown away
    int m_syntheses = 0;
    bool m_quit = false;
    std::thread m_worker;
};
