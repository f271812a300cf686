#include "appcontext.h"

#include "programpaths.h"
#include "screen.h"

AppContext::AppContext(QObject *parent)
    : QObject(parent), m_settings(ProgramPaths::file(QStringLiteral("Config.ini")))
{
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
