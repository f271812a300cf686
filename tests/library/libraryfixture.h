#pragma once

#include "appcontext.h"
#include "fullscreenform.h"
#include "libraryscreens.h"
#include "mainform.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "runtimekeys.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "sqldatabase.h"
#include "userlibraryframe.h"

#include <QFile>
#include <QTest>

#include <memory>

/// A main window over a coursegen program folder, with scripted dialogs, in which the
/// library screens open as the navigation bar opens them.
class LibraryFixture
{
public:
    LibraryFixture() { registerLibraryScreens(); }

    bool folderOk() const { return m_folder.ok(); }
    QString folderOutput() const { return m_folder.output(); }
    QString userDataFile() const { return m_folder.file(QStringLiteral("data/u_Data.dat")); }

    /// Empties the six tables of the user database.
    bool clearUserData()
    {
        SqlDatabase db(QStringLiteral("User_Data"));
        db.configure(userDataFile(), RuntimeKeys::databasePassword());
        return db.exec(QStringLiteral(
            "DELETE FROM TB_cUnit; DELETE FROM TB_cLesson; DELETE FROM TB_Word; "
            "DELETE FROM TB_jUnit; DELETE FROM TB_jLesson; DELETE FROM TB_Sentence;"));
    }

    void start()
    {
        QFile::remove(m_folder.file(QStringLiteral("Config.ini")));
        ctx = std::make_unique<AppContext>();
        ctx->dialogs().setScripted(true);
        ctx->settings().WriteBool("SystemSet", "FirstRun", false);
        player = std::make_unique<SoundPlayer>();
        player->setUseOutputDevice(false);
        recorder = std::make_unique<SoundRecorder>();
        ctx->player = player.get();
        ctx->recorder = recorder.get();
        playback = std::make_unique<PlaybackService>(*ctx);
        ctx->playback = playback.get();
        main = std::make_unique<MainForm>(*ctx, nullptr);
        full = std::make_unique<FullScreenForm>(*ctx);
        ctx->fullScreen = full.get();
        main->resize(1010, 700);
        main->show();
    }

    void stop()
    {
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

    /// Opens a library screen (14 words, 15 sentences) and waits for its load chain.
    UserLibraryFrame *open(int activityKind)
    {
        main->openScreen(activityKind);
        auto *screen = qobject_cast<UserLibraryFrame *>(ctx->CurrentScreen.data());
        if (screen && !settle(screen))
            return nullptr;
        return screen;
    }

    static bool settle(UserLibraryFrame *s)
    {
        return QTest::qWaitFor(
            [s] {
                return !s->Timer1->isActive() && !s->Timer2->isActive() && !s->Timer3->isActive();
            },
            3000);
    }

    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SoundPlayer> player;
    std::unique_ptr<SoundRecorder> recorder;
    std::unique_ptr<PlaybackService> playback;
    std::unique_ptr<MainForm> main;
    std::unique_ptr<FullScreenForm> full;

private:
    TestProgramFolder m_folder;
};
