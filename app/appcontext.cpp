#include "appcontext.h"

#include "programpaths.h"
#include "screen.h"

AppContext::AppContext(QObject *parent)
    : QObject(parent), m_settings(ProgramPaths::file(QStringLiteral("Config.ini")))
{
}

AppContext::~AppContext()
{
    m_store.disconnectAll();
}
