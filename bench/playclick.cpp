// The UI thread's share of playing a lesson row (PlaybackService::PlayCurrentSound): a row
// whose sound is missing, so that it is spoken, and rows that carry MP3 clips from a word
// (1 s) to a whole text (60 s). For each kind it prints, as medians over the clicks:
//   call     the time the click's own call takes on the UI thread
//   busy     the longest stretch of UI-thread CPU time between two turns of the event loop,
//            from the click until the sound plays (the call itself, and whatever is finished
//            later on the UI thread); CPU time, so that a machine busy with other work does
//            not count the time the thread waited for a core
//   to play  from the click until the player plays
// Plays run on the player's clock (no device) unless --device is given.
#include "appcontext.h"
#include "lessontable.h"
#include "mp3encoder.h"
#include "playbackservice.h"
#include "soundplayer.h"
#include "speechaudio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

const char *const kWords[] = {
    "дом", "книга", "работа", "вода", "город", "время", "человек", "рука", "жизнь", "день",
    "слово", "место", "дело", "голова", "лицо", "друг", "глаз", "вопрос", "сторона", "страна",
    "мир", "случай", "ребёнок", "сила", "конец", "вид", "система", "часть", "земля", "война",
    "машина", "школа", "улица", "окно", "дорога", "семья", "утро", "вечер", "ночь", "неделя",
};

struct Figures
{
    std::vector<double> call, blocked, toPlay;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

/// One click on the current row: the call timed, then the event loop run (with a heartbeat
/// that notes its longest gap) until player 3 plays.
void click(PlaybackService &service, SoundPlayer &player, const LessonTable &table, int language,
           Figures &out)
{
    QElapsedTimer clock;
    double lastTurn = 0;
    double longest = 0;
    QTimer heartbeat;
    // A turn every millisecond; the loop sleeps in between, as the program's does, leaving
    // the cores to the workers.
    heartbeat.setInterval(1);
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const double now = threadCpuMs();
        longest = std::max(longest, now - lastTurn);
        lastTurn = now;
    });
    heartbeat.start();
    clock.start();
    lastTurn = threadCpuMs();
    const bool ok = service.PlayCurrentSound(table, language, false, 0);
    const double call = clock.nsecsElapsed() / 1e6;
    double playing = -1;
    while (ok && clock.elapsed() < 5000) {
        if (player.GetPlayerStatus(PlaybackService::kLessonPlayer)) {
            playing = clock.nsecsElapsed() / 1e6;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    longest = std::max(longest, threadCpuMs() - lastTurn);
    heartbeat.stop();
    player.StopSound(PlaybackService::kLessonPlayer);
    out.call.push_back(call);
    out.blocked.push_back(longest);
    if (playing >= 0)
        out.toPlay.push_back(playing);
}

void report(const char *what, const Figures &f)
{
    std::printf("%-44s call %7.2f ms  busy %7.2f ms (max %7.2f)  to play %7.2f ms  (%zu clicks, %zu played)\n",
                what, median(f.call), median(f.blocked), maximum(f.blocked), median(f.toPlay),
                f.call.size(), f.toPlay.size());
}

/// A word row whose Russian sound is the clip (empty: none) and whose word is text.
void fillRow(LessonTable &table, const QString &word, const QByteArray &clip)
{
    table.Append();
    table.setFieldByName(u"DanCi", word);
    table.setFieldByName(u"CiYi", QStringLiteral("词"));
    table.setFieldByName(u"Sound_Zv", clip);
    table.Post();
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool device = app.arguments().contains(QStringLiteral("--device"));
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Temp"));
    qputenv("ZHUXI_HOME", home.path().toUtf8());

    AppContext ctx;
    SoundPlayer player;
    player.setUseOutputDevice(device);
    ctx.player = &player;
    PlaybackService service(ctx);
    ctx.playback = &service;

    // A row without a stored sound, its word never spoken before: each click on a lesson of
    // its own, so that nothing was made ready ahead of it.
    // The second round has the same words again: spoken before, kept.
    for (const char *round :
        { "word without sound, not spoken before", "word without sound, spoken before" }) {
        Figures f;
        for (const char *w : kWords) {
            LessonTable table(LessonLayout::WordTemp);
            fillRow(table, QString::fromUtf8(w), {});
            click(service, player, table, 0, f);
        }
        report(round, f);
    }

    // The same for sentences, which take longer to speak.
    {
        Figures f;
        const int n = int(std::size(kWords));
        for (int i = 0; i < 20; ++i) {
            LessonTable table(LessonLayout::TextTemp);
            table.Append();
            table.setFieldByName(u"JuZi", QStringLiteral("Вот %1, а там %2 и %3, которые я вижу каждый день.")
                                              .arg(QString::fromUtf8(kWords[i]), QString::fromUtf8(kWords[(i + 7) % n]),
                                                   QString::fromUtf8(kWords[(i + 13) % n])));
            table.setFieldByName(u"JuYi", QStringLiteral("句子"));
            table.Post();
            click(service, player, table, 0, f);
        }
        report("sentence without sound, not spoken before", f);
    }

    // A lesson whose rows have no stored sound, read from its first row as automatic reading
    // does: each row played after the one before it has ended (about a second).
    {
        service.clearSpeechCache();
        LessonTable table(LessonLayout::WordTemp);
        for (const char *w : kWords)
            fillRow(table, QString::fromUtf8(w) + QStringLiteral(" и ") + QString::fromUtf8(w), {});
        table.First();
        Figures f;
        for (int i = 0; i < table.RecordCount(); ++i, table.Next()) {
            click(service, player, table, 0, f);
            settle(300);
        }
        report("lesson without sound, read in order", f);
    }

    // Rows with clips of several lengths (44.1 kHz stereo, 128 kbit/s).
    for (const double seconds : { 1.0, 3.0, 10.0, 30.0, 60.0 }) {
        const auto mp3 = Mp3Encoder::encodePcm(speechAudio(seconds));
        if (!mp3) {
            std::fprintf(stderr, "cannot encode the test clip\n");
            return 1;
        }
        LessonTable table(LessonLayout::WordTemp);
        fillRow(table, QStringLiteral("текст"), *mp3);
        Figures f;
        for (int i = 0; i < 15; ++i)
            click(service, player, table, 0, f);
        const QByteArray label = QStringLiteral("clip of %1 s (%2 kB)").arg(seconds).arg(mp3->size() / 1024).toUtf8();
        report(label.constData(), f);
    }
    return 0;
}
