#pragma once

#include "libraryscreens.h"
#include "programfolder.h"
#include "runtimekeys.h"
#include "screenharness.h"
#include "sqldatabase.h"
#include "userlibraryscreen.h"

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
        harness = std::make_unique<ScreenHarness>(m_folder);
        ctx = harness->ctx.get();
        main = harness->main.get();
    }

    void stop()
    {
        harness.reset();
        ctx = nullptr;
        main = nullptr;
    }

    /// Opens a library screen (14 words, 15 sentences) and waits for its load chain.
    UserLibraryScreen *open(int activityKind)
    {
        main->openScreen(activityKind);
        auto *screen = qobject_cast<UserLibraryScreen *>(ctx->CurrentScreen.data());
        if (screen && !settle(screen))
            return nullptr;
        return screen;
    }

    static bool settle(UserLibraryScreen *s)
    {
        return QTest::qWaitFor(
            [s] {
                return !s->lessonLoadTimer->isActive()
                    && !s->findChild<QTimer *>(QStringLiteral("groupsLoadTimer"))->isActive()
                    && !s->findChild<QTimer *>(QStringLiteral("itemsLoadTimer"))->isActive();
            },
            3000);
    }

    std::unique_ptr<ScreenHarness> harness;
    AppContext *ctx = nullptr;
    MainWindow *main = nullptr;

private:
    TestProgramFolder m_folder;
};
