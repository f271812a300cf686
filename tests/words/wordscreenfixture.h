#pragma once

#include "programfolder.h"
#include "screenharness.h"
#include "wordscreens.h"

#include <memory>

/// The program around a word screen in a test: a program folder made from the tiny
/// content and, for each test, a fresh ScreenHarness. UI thread only.
struct WordScreenFixture
{
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<ScreenHarness> harness;
    AppContext *ctx = nullptr;
    SoundPlayer *player = nullptr;
    MainWindow *main = nullptr;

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
        harness = std::make_unique<ScreenHarness>(*folder);
        ctx = harness->ctx.get();
        player = harness->player.get();
        main = harness->main.get();
        return harness->exposed;
    }

    /// After each test: the main window closes as at exit, then everything goes.
    void tearDown()
    {
        harness.reset();
        ctx = nullptr;
        player = nullptr;
        main = nullptr;
    }
};
