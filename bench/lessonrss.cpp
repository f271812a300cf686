// The program's resident memory with a lesson open: the application set up as main() does,
// the main window, its services and the word memorisation screen on the default lesson of
// the generated course, as the learner has them after choosing it. Prints the resident
// memory; bench/rss-ratio.sh compares it with the bare Qt window of bareqttable.cpp.
#include "appsetup.h"
#include "benchsupport.h"
#include "screenharness.h"
#include "wordscreens.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fonts, icon and translations as the program sets them up.
    AppSetup::setUp(app);
    CourseFolder folder;
    if (!folder.ok)
        return 1;
    registerWordScreens();
    ScreenHarness h(folder);
    if (!h.open<Screen>(4, QStringLiteral("WordSteno"), {}))
        return 1;
    QTest::qWait(2000);
    const long kb = residentKb();
    printResidentByMapping();
    std::printf("program with a lesson open: %ld kB resident\n", kb);
    endAtOnceIfAsked();
    return 0;
}
