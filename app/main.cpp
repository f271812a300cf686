#include "aboutform.h"
#include "appcontext.h"
#include "appsetup.h"
#include "exportscreens.h"
#include "fullscreenform.h"
#include "gamescreens.h"
#include "libraryscreens.h"
#include "mainform.h"
#include "pronunciationscreens.h"
#include "sentencescreens.h"
#include "systemsetform.h"
#include "wordscreens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppSetup::setUp(app);

    registerWordScreens();
    registerSentenceScreens();
    registerExportScreens();
    registerLibraryScreens();
    registerPronunciationScreens();
    registerGameScreens();

    AppContext ctx;
    // The about window lives for the whole run: it is the splash now and the about box later.
    AboutForm about(ctx);
    about.exec();

    MainForm window(ctx, &about);
    FullScreenForm fullScreen(ctx);
    ctx.fullScreen = &fullScreen;
    SystemSetForm systemSet(ctx, &window);
    QObject::connect(&window, &MainForm::settingsRequested, &systemSet,
                     [&] { systemSet.showCentredOn(window.workArea()); });
    window.show();
    return QApplication::exec();
}
