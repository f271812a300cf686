#pragma once

#include <QString>

/// What the build knows about itself: the project's version and the date (UTC,
/// "yyyy.MM.dd") of the commit it was built from.
namespace BuildInfo {
QString version();
QString date();
} // namespace BuildInfo
