#pragma once

#include "appcontext.h"
#include "fullscreenwindow.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "widgetlookup.h"
#include "screen.h"
#include "soundplayer.h"
#include "soundrecorder.h"

#include <QFile>
#include <QMap>
#include <QSize>
#include <QTest>
#include <QVariant>

#include <memory>

/// The parts a screen runs among, made afresh for each test function: a fresh Config.ini
/// in the test's program folder, the shared player (timed plays unless a test asks for the
/// device), recorder, playback service, main window and full-screen window.
struct ScreenHarness
{
    struct Options
    {
        /// Plays go to the sound server (tests that hear them) instead of being timed.
        bool outputDevice = false;
        QSize windowSize { 1010, 700 };
    };

    /// Folder: any test program folder with file(name); the program finds it by $ZHUXI_HOME.
    template <typename Folder>
    explicit ScreenHarness(const Folder &folder, const Options &options = {})
    {
        QFile::remove(folder.file(QStringLiteral("Config.ini")));
        ctx = std::make_unique<AppContext>();
        ctx->dialogs().setScripted(true);
        ctx->settings().WriteBool("SystemSet", "FirstRun", false);
        // No balloons unless a test asks for them (a missing key shows them).
        ctx->settings().WriteInteger("SystemSet", "Hint_TS", 0);
        ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 0);
        player = std::make_unique<SoundPlayer>();
        player->setUseOutputDevice(options.outputDevice);
        recorder = std::make_unique<SoundRecorder>();
        ctx->player = player.get();
        ctx->recorder = recorder.get();
        playback = std::make_unique<PlaybackService>(*ctx);
        ctx->playback = playback.get();
        main = std::make_unique<MainWindow>(*ctx, nullptr);
        // Each test starts with no word memory (the user database is configured by now):
        // grades and finished stages of an earlier test would change where a screen opens.
        ctx->memory().forgetAll();
        full = std::make_unique<FullScreenWindow>(*ctx);
        ctx->fullScreen = full.get();
        main->resize(options.windowSize);
        main->show();
        exposed = QTest::qWaitForWindowExposed(main.get());
    }

    ~ScreenHarness()
    {
        full->hide();
        ctx->dialogs().pushAnswer(QMessageBox::Yes);
        main->close();
        ctx->fullScreen = nullptr;
        full.reset();
        main.reset();
        ctx->playback = nullptr;
        playback.reset();
        recorder.reset();
        player.reset();
        ctx.reset();
    }

    /// Writes the keys into section, opens the screen of activityKind and waits for its
    /// lesson load; null when the screen is not of type T or the load does not finish.
    template <typename T>
    T *open(int activityKind, const QString &section, const QMap<QString, QVariant> &settings)
    {
        IniFile &ini = ctx->settings();
        ini.WriteBool(section, "RandomOrder", false);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            ini.WriteString(section, it.key(), it.value().toString());
        main->openScreen(activityKind);
        T *screen = qobject_cast<T *>(ctx->CurrentScreen.data());
        if (screen
            && !QTest::qWaitFor(
                [screen] { return !screen->lessonLoadTimer->isActive() && !screen->fillingControls; }, 3000))
            return nullptr;
        return screen;
    }

    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SoundPlayer> player;
    std::unique_ptr<SoundRecorder> recorder;
    std::unique_ptr<PlaybackService> playback;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<FullScreenWindow> full;
    /// The main window was shown on the screen.
    bool exposed = false;
};
