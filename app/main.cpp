/*
 * Starts the program. It sets up the application, then registers every family of screens with the
 * registry before any screen can be opened. It shows the about window modally as a splash. It then
 * builds the main window, the full-screen window and the settings dialog on the stack, where they
 * live until the event loop returns.
 */
#include "aboutwindow.h"
#include "appcontext.h"
#include "appsetup.h"
#include "exportscreens.h"
#include "fullscreenwindow.h"
#include "gamescreens.h"
#include "libraryscreens.h"
#include "mainwindow.h"
#include "pronunciationscreens.h"
#include "sentencescreens.h"
#include "settingsdialog.h"
#include "wordscreens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Setup runs before any widget is created.
    AppSetup::setUp(app);

    registerWordScreens();
    registerSentenceScreens();
    registerExportScreens();
    registerLibraryScreens();
    registerPronunciationScreens();
    registerGameScreens();

    AppContext ctx;
    // The about window lives for the whole run: it is the splash now and the about box later.
    AboutWindow about(ctx);
    // exec blocks, so the main window is built only after the splash closes.
    about.exec();

    MainWindow window(ctx, &about);
    FullScreenWindow fullScreen(ctx);
    // The context gets the full-screen window so that the reading screens can reach it.
    ctx.fullScreen = &fullScreen;
    SettingsDialog systemSet(ctx, &window);
    // The dialog is centred on the work area again each time the main window asks for settings.
    QObject::connect(&window, &MainWindow::settingsRequested, &systemSet,
                     [&] { systemSet.showCentredOn(window.workArea()); });
    window.show();
    return QApplication::exec();
}
