/*
 * Handles the command line in one of four modes, chosen in the order the checks are made: verify a
 * program folder, print the phonemes of a text, check the speech of course sources, or generate a
 * program folder. Generation reads the course and builds a Generator whose sound maker turns text
 * into phonemes and asks the clip cache for a clip, passing a callback that speaks the text.
 * Speech failures are gathered while sounds are made and added to the other errors at the end.
 * Exit codes are 0 for success, 1 for faults or errors and 2 for a bad command line.
 */
#include "clipcache.h"
#include "content.h"
#include "generator.h"
#include "pictures.h"
#include "sounds.h"
#include "speech.h"
#include "speechcheck.h"
#include "verifier.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QThread>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Prints to whichever stream it is given and returns 2, the exit code for a bad command line.
int usage(QTextStream &err)
{
    err << "usage: coursegen --content DIR --out PROGRAM_FOLDER [--cache DIR] [--threads N]\n"
           "       coursegen --verify PROGRAM_FOLDER\n"
           "       coursegen --check-speech DIR [--voice-only]\n"
           "       coursegen --phonemes TEXT\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the platform variable is set, because the pictures are drawn later and need a
    // QGuiApplication.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption contentOpt("content", "Course sources folder.", "DIR");
    const QCommandLineOption outOpt("out", "Program folder to write.", "PROGRAM_FOLDER");
    const QCommandLineOption verifyOpt("verify", "Check a program folder.", "PROGRAM_FOLDER");
    const QCommandLineOption checkOpt("check-speech",
        "Check how the voice says every Russian text of the course sources.", "DIR");
    const QCommandLineOption voiceOnlyOpt(
        "voice-only", "With --check-speech: the voice without the pronunciation rules.");
    const QCommandLineOption phonemesOpt("phonemes",
        "Print, phrase by phrase, the phonemes handed to the voice for a Russian text and the "
        "phonemes it says.",
        "TEXT");
    const QCommandLineOption cacheOpt("cache",
        "Keep the speech clips in DIR and reuse those whose text, phonemes and settings are "
        "unchanged.",
        "DIR");
    const QCommandLineOption threadsOpt("threads",
        "Make N speech clips at a time (default: one per core; 1 makes each where it is written).",
        "N");
    parser.addOptions({ contentOpt, outOpt, cacheOpt, threadsOpt, verifyOpt, checkOpt, voiceOnlyOpt, phonemesOpt });
    if (!parser.parse(QCoreApplication::arguments())) {
        err << parser.errorText() << '\n';
        return usage(err);
    }
    // Prints the short usage instead of the parser's help text; 2 - 2 makes the exit code 0.
    if (parser.isSet(QStringLiteral("help")))
        return usage(out) - 2;

    // The first mode found wins, so --verify together with --content ignores the content.
    if (parser.isSet(verifyOpt)) {
        // Sounds::check returns an empty string for a sound that decodes and is not empty, and a
        // message otherwise.
        const VerifyReport report = verifyProgramFolder(parser.value(verifyOpt), &Sounds::check);
        for (const QString &f : report.faults)
            err << "fault: " << f << '\n';
        out << report.summary() << '\n';
        return report.faults.isEmpty() ? 0 : 1;
    }

    if (parser.isSet(phonemesOpt)) {
        for (const QString &line : SpeechCheck::phonemeLines(parser.value(phonemesOpt)))
            out << line << '\n';
        return 0;
    }

    if (parser.isSet(checkOpt)) {
        QStringList errors;
        const Content::Course course = Content::read(parser.value(checkOpt), &errors);
        for (const QString &e : errors)
            err << e << '\n';
        if (!errors.isEmpty())
            return 1;
        // Without --voice-only the pronunciation rules are applied before the voice speaks.
        const SpeechCheck::Report report = SpeechCheck::check(course, !parser.isSet(voiceOnlyOpt));
        for (const QString &f : report.faults)
            out << f << '\n';
        out << report.summary() << '\n';
        return report.faults.isEmpty() ? 0 : 1;
    }

    if (!parser.isSet(contentOpt) || !parser.isSet(outOpt))
        return usage(err);

    QStringList errors;
    const Content::Course course = Content::read(parser.value(contentOpt), &errors);
    // Nothing is written when the sources have any error at all.
    if (!errors.isEmpty()) {
        for (const QString &e : errors)
            err << e << '\n';
        return 1;
    }
    QStringList speechErrors;
    // The sound maker may run on several threads at once when more than one sound thread is set,
    // so appends to speechErrors are guarded.
    QMutex speechErrorsLock;
    ClipCache cache(parser.value(cacheOpt), Sounds::speechSettings());
    // The lambda captures cache, speechErrors and its lock by reference; all three are locals
    // declared before the generator, so they outlive it.
    Generator generator([&](const QString &text, int language) {
        // Language 0 is Russian and any other value is Chinese. The phonemes go to the cache as
        // part of the clip's key.
        const QString phonemes
            = Speech::prepareText(text, language == 0 ? Speech::Language::Russian : Speech::Language::Chinese);
        return cache.clip(text, language, phonemes, [&] {
            QString error;
            const QByteArray mp3 = Sounds::speak(text, language, &error);
            // An empty clip counts as failure. It is still returned, so the generator gets no
            // sound for that text.
            if (mp3.isEmpty()) {
                const QMutexLocker lock(&speechErrorsLock);
                speechErrors.append(QStringLiteral("speech of \"%1\": %2").arg(text, error));
            }
            return mp3;
        });
    });
    // A --threads value that is not a number gives 0, which is raised to 1.
    generator.setSoundThreads(parser.isSet(threadsOpt) ? std::max(1, parser.value(threadsOpt).toInt())
                                                       : QThread::idealThreadCount());
    generator.setPictures(Pictures::icons(), Pictures::backgrounds());
    // Stamps are kept only with --cache, in its "written" subfolder. Without them every file is
    // written.
    if (parser.isSet(cacheOpt))
        generator.setStampFolder(QDir(parser.value(cacheOpt)).filePath(QStringLiteral("written")));
    bool ok = generator.write(course, parser.value(outOpt), &errors);
    // Speech errors make the exit code 1 even when write() itself succeeded.
    errors += speechErrors;
    ok = ok && speechErrors.isEmpty();
    for (const QString &line : generator.log())
        out << line << '\n';
    if (parser.isSet(cacheOpt))
        out << QStringLiteral("speech clips: %1 made, %2 kept from earlier runs").arg(cache.misses()).arg(cache.hits())
            << '\n';
    for (const QString &e : errors)
        err << e << '\n';
    return ok ? 0 : 1;
}
