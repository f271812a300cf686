#pragma once

#include "appcontext.h"
#include "mainform.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "wordscreens.h"

#include <QFile>
#include <QTest>

#include <memory>

/// The program around a word screen in a test: a program folder made from the tiny
/// content, the context with scripted dialogs, timed players (no sound server needed),
/// the playback service and the main window. UI thread only.
struct WordScreenFixture
{
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SoundPlayer> player;
    std::unique_ptr<SoundRecorder> recorder;
    std::unique_ptr<PlaybackService> playback;
    std::unique_ptr<MainForm> main;

    /// Once per test program: the folder and the screen factories.
    bool makeFolder()
    {
        folder = std::make_unique<TestProgramFolder>();
        registerWordScreens();
        return folder->ok();
    }

    /// Before each test: a fresh Config.ini and a shown main window.
    bool setUp()
    {
        QFile::remove(folder->file(QStringLiteral("Config.ini")));
        ctx = std::make_unique<AppContext>();
        ctx->dialogs().setScripted(true);
        ctx->settings().WriteBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        player = std::make_unique<SoundPlayer>();
        player->setUseOutputDevice(false);
        recorder = std::make_unique<SoundRecorder>();
        ctx->player = player.get();
        ctx->recorder = recorder.get();
        playback = std::make_unique<PlaybackService>(*ctx);
        ctx->playback = playback.get();
        main = std::make_unique<MainForm>(*ctx, nullptr);
        main->resize(1010, 700);
        main->show();
        return QTest::qWaitForWindowExposed(main.get());
    }

    /// After each test: the main window closes as at exit, then everything goes.
    void tearDown()
    {
        ctx->dialogs().pushAnswer(QMessageBox::Yes);
        main->close();
        main.reset();
        playback.reset();
        ctx->playback = nullptr;
        recorder.reset();
        player.reset();
        ctx.reset();
    }
};
