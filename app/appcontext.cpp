#include "appcontext.h"

#include "programpaths.h"
#include "screen.h"

AppContext::AppContext(QObject *parent)
    : QObject(parent), m_settings(ProgramPaths::file(QStringLiteral("Config.ini")))
{
    // A setting changed while the learner works (a lesson choice, every step of a slider)
    // reaches the disk in the background; no sync to the disk holds up the window.
    m_settings.setWriteBehind(true);
    // Said once per run: every later change would fail the same way.
    m_settings.setWriteFailureHandler([this](const QString &error) {
        if (m_toldSettingsFailure)
            return;
        m_toldSettingsFailure = true;
        m_dialogs.error(nullptr, QStringLiteral("设置无法保存（%1），更改的设置不会被保留。").arg(error));
    });
}

AppContext::~AppContext()
{
    m_store.disconnectAll();
}

WordMemory::Store &AppContext::memory()
{
    if (!m_memory)
        m_memory = std::make_unique<WordMemory::Store>(
            m_store.database(DbName::kUserData), m_memoryClock);
    m_memory->setRetention(WordMemory::retentionSetting(m_settings));
    return *m_memory;
}

void AppContext::setMemoryClock(WordMemory::Store::Clock clock)
{
    m_memoryClock = std::move(clock);
    m_memory.reset();
}

void AppContext::reportMemoryFailure(QWidget *parent)
{
    if (m_toldMemoryFailure || !m_memory)
        return;
    m_toldMemoryFailure = true;
    m_dialogs.error(parent,
        QStringLiteral("学习记录无法保存（%1），本次的复习安排不会被保留。").arg(m_memory->lastError()));
}

const StressMarks &AppContext::stressMarks()
{
    if (!m_stressMarks) {
        SqlDatabase &catalogue = m_store.database(DbName::kMenuData);
        // Before the main window points the catalogue at its file there is nothing to read.
        if (catalogue.fileName().isEmpty()) {
            static const StressMarks none;
            return none;
        }
        m_stressMarks = readStressMarks(catalogue);
    }
    return *m_stressMarks;
}
