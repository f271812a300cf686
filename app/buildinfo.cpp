#include "buildinfo.h"

// Generated at each build; only this file depends on it, so a new commit recompiles one
// small object.
#include "buildinfo_values.h"

namespace BuildInfo {

QString version()
{
    return QStringLiteral(ZHUXI_VERSION);
}

QString date()
{
    return QStringLiteral(ZHUXI_BUILD_DATE);
}

} // namespace BuildInfo
