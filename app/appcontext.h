#pragma once

#include "datastore.h"
#include "dialogs.h"
#include "inifile.h"
#include "wordmemory.h"
#include "stressmarks.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class Screen;
class SoundPlayer;
class SoundRecorder;
class PlaybackService;
class CourseMenus;
class MainWindow;
class FullScreenWindow;

/// The application-wide state and services, handed to every window: the settings file,
/// the databases, the shared player and recorder, the dialogs service, and the state the
/// sound notifications consult. One per run; no hidden globals. UI thread only.
class AppContext : public QObject
{
    Q_OBJECT
public:
    /// Opens Config.ini in the program folder.
    explicit AppContext(QObject *parent = nullptr);
    ~AppContext() override;

    IniFile &settings() { return m_settings; }
    DataStore &store() { return m_store; }
    Dialogs &dialogs() { return m_dialogs; }

    /// The shared sound components; owned by the about window, which lives for the run.
    SoundPlayer *player = nullptr;
    SoundRecorder *recorder = nullptr;
    /// Lesson sounds on player 3 and the routing of sound notifications.
    PlaybackService *playback = nullptr;
    /// The word-course and sentence-course menus (a screen's lesson label pops them up).
    CourseMenus *menus = nullptr;
    /// The main window, for the screens that hide it or drive its menus.
    MainWindow *mainWindow = nullptr;
    /// The full-screen window of the reading screens; created after the main window.
    FullScreenWindow *fullScreen = nullptr;

    /// Which activity the sound notifications serve (0 none).
    int ActivityKind = 0;
    /// True while a screen reads automatically or exports.
    bool AutoPlaying = false;
    /// Tempo change for lesson sounds, percent, -50 to 50.
    int SharedTempo = 0;
    /// The screen in the main window's work area.
    QPointer<Screen> CurrentScreen;
    /// Starts on which the screens still show their lesson hints.
    int remainingHints = 0;
    /// The user database failed to read for a course menu and the learner was told; once
    /// per run is enough while the course books keep working.
    bool userDataErrorShown = false;

    /// What the program remembers of the learner's words, on the user database, with the
    /// retention of the settings applied each time it is asked for.
    WordMemory::Store &memory();
    /// Replaces the clock the memory reads "now" from (tests).
    void setMemoryClock(WordMemory::Store::Clock clock);
    /// Shows a failure to read or write the word memory, once per run: the lesson goes on.
    void reportMemoryFailure(QWidget *parent);
    /// The stressed forms of the course's words, read from the catalogue on first use;
    /// the word displays show words with them.
    const StressMarks &stressMarks();

private:
    IniFile m_settings;
    DataStore m_store;
    Dialogs m_dialogs;
    bool m_toldSettingsFailure = false;
    std::unique_ptr<WordMemory::Store> m_memory;
    WordMemory::Store::Clock m_memoryClock;
    bool m_toldMemoryFailure = false;
    std::optional<StressMarks> m_stressMarks;
};
