#include "aboutform.h"
#include "appcontext.h"
#include "exportscreens.h"
#include "fullscreenform.h"
#include "libraryscreens.h"
#include "mainform.h"
#include "productinfo.h"
#include "pronunciationscreens.h"
#include "sentencescreens.h"
#include "systemsetform.h"
#include "wordscreens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductInfo::kTitle);
    QApplication::setApplicationDisplayName(ProductInfo::kTitle);

    registerWordScreens();
    registerSentenceScreens();
    registerExportScreens();
    registerLibraryScreens();
    registerPronunciationScreens();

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
