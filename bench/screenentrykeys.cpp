// What entering a screen costs in database keys: opens the main window on the generated
// course, then enters the word memorisation and the sentence reading screens in turn (each
// entry closes the previous screen and its connections, opens the new one, loads its lesson
// and rebuilds its course menu on a worker), and prints for each entry the key derivations
// it caused (passphrase keyings, each a full derivation: ~57 ms of CPU) and its wall time
// until the lesson is shown and the menu is built. Usage: bench_screen_entry_keys [entries]
#include "benchsupport.h"
#include "coursemenus.h"
#include "screenharness.h"
#include "sentencescreens.h"
#include "sqldatabase.h"
#include "wordscreens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
    CourseFolder folder;
    if (!folder.ok) {
        std::fprintf(stderr, "coursegen failed\n");
        return 1;
    }
    registerWordScreens();
    registerSentenceScreens();
    ScreenHarness h(folder);
    CourseMenus *menus = h.main->courseMenus();
    quint64 total = 0, later = 0;
    for (int i = 0; i < entries; ++i) {
        const bool word = i % 2 == 0;
        QSignalSpy built(menus, &CourseMenus::menuBuilt);
        const quint64 before = SqlDatabase::keyDerivationCount();
        QElapsedTimer wall;
        wall.start();
        h.main->openScreen(word ? 4 : 7);
        const QVariant kind = QVariant::fromValue(word ? CourseKind::Word : CourseKind::Sentence);
        if (!QTest::qWaitFor([&] { return built.contains(QVariantList{kind}) && menus->menusReady(); }, 60000)) {
            std::fprintf(stderr, "the course menu was not built\n");
            return 1;
        }
        QTest::qWait(200); // the screen's lesson load
        const quint64 keys = SqlDatabase::keyDerivationCount() - before;
        total += keys;
        if (i >= 2)
            later += keys;
        std::printf("entry %d (%s): %llu key derivations, %lld ms to the built menu\n", i + 1,
                    word ? "word memorisation" : "sentence reading", qulonglong(keys),
                    qlonglong(wall.elapsed() - 200));
    }
    std::printf("key derivations: %llu over %d entries; %llu over the %d entries after the first of each screen\n",
                qulonglong(total), entries, qulonglong(later), entries - 2);
    h.ctx->dialogs().pushAnswer(QMessageBox::Yes);
    return 0;
}
