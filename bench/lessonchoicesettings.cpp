// What a lesson choice costs in the settings file: the six lesson keys written one by one
// (each a whole-file replacement) against one batch, on a Config.ini of the size a learner
// who has used every screen has. Prints the median of many choices in milliseconds, with
// the number of parses and writes of the file per choice; the last row hands the batch to
// the background writer, as the program does, so no sync to the disk is in the choice.
#include "inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void writeLearnersFile(const QString &name)
{
    // Every section the screens keep, with its lesson keys and a dozen other keys each.
    QByteArray text;
    const char *sections[] = {"SystemSet", "WordSteno", "WordReview", "MiniWord", "Sentence",
                              "VoiceRepeat", "VoiceOut", "Game01", "Game02", "Translate"};
    for (const char *section : sections) {
        text += QByteArray("[") + section + "]\n";
        for (const char *prefix : {"", "c", "j"}) {
            text += QByteArray(prefix) + "BookIdx=0\n" + prefix + "BookName=" + QStringLiteral("俄语高频词汇").toUtf8() + "\n";
            text += QByteArray(prefix) + "UnitIdx=0\n" + prefix + "UnitName=" + QStringLiteral("俄语高频词汇(一)").toUtf8() + "\n";
            text += QByteArray(prefix) + "LessonIdx=0\n" + prefix + "LessonName=" + QStringLiteral("俄语高频词汇(一)第1组").toUtf8() + "\n";
        }
        for (int i = 0; i < 12; ++i)
            text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
        text += "\n";
    }
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

struct Result
{
    double medianMs;
    double slowestMs;
    double parsesPerChoice;
    double writesPerChoice;
};

Result run(const QString &name, bool batched, bool behind, int choices)
{
    IniFile ini(name);
    ini.setWriteBehind(behind);
    std::vector<double> times;
    const QString section = QStringLiteral("Sentence");
    const int parses = ini.parseCount(), writes = ini.writeCount();
    for (int i = 0; i < choices; ++i) {
        QElapsedTimer t;
        t.start();
        // What a screen entry and the choice read: the names, then the six keys.
        ini.ReadString(section, QStringLiteral("BookName"), {});
        {
            IniFile::Batch batch(ini);
            if (!batched)
                batch.commit();
            ini.WriteInteger(section, QStringLiteral("BookIdx"), i % 3);
            ini.WriteString(section, QStringLiteral("BookName"), QStringLiteral("常用俄语会话"));
            ini.WriteInteger(section, QStringLiteral("UnitIdx"), i % 5);
            ini.WriteString(section, QStringLiteral("UnitName"), QStringLiteral("招呼与问候"));
            ini.WriteInteger(section, QStringLiteral("LessonIdx"), i % 7);
            ini.WriteString(section, QStringLiteral("LessonName"), QStringLiteral("招呼与问候—对话%1").arg(i % 7));
        }
        ini.ReadString(section, QStringLiteral("LessonName"), {});
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    ini.waitForWrites();
    return { times[times.size() / 2], times.back(), double(ini.parseCount() - parses) / choices,
        double(ini.writeCount() - writes) / choices };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Beside the build's program folder: the same file system the learner's Config.ini is on.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-settings-XXXXXX"));
    const QString name = dir.filePath(QStringLiteral("Config.ini"));
    writeLearnersFile(name);
    const int choices = argc > 1 ? QByteArray(argv[1]).toInt() : 40;
    std::printf("%-28s %10s %10s %10s %10s\n", "lesson choice", "median ms", "slowest ms", "parses",
        "writes");
    struct Way
    {
        const char *name;
        bool batched, behind;
    };
    for (const Way &way :
        { Way { "six keys, one by one", false, false }, Way { "six keys, one batch", true, false },
            Way { "one batch, written behind", true, true } }) {
        const Result r = run(name, way.batched, way.behind, choices);
        std::printf("%-28s %10.2f %10.2f %10.2f %10.2f\n", way.name, r.medianMs, r.slowestMs,
            r.parsesPerChoice, r.writesPerChoice);
    }
    return 0;
}
