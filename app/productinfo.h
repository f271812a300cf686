#pragma once

#include "buildinfo.h"
#include "lessondefaults.h"

#include <QString>

/// Fixed texts about the product.
namespace ProductInfo {
/// The product title; the core keeps it for the messages it builds.
inline const QString &kTitle = LessonDefaults::kProductTitle;
/// "竹溪俄语 v<version>", the version being the build's own.
inline const QString kCaption = kTitle + QStringLiteral(" v") + BuildInfo::version();
/// "<version> Build <yyyy.MM.dd>", the date being that of the commit built.
inline const QString kBuild = BuildInfo::version() + QStringLiteral(" Build ") + BuildInfo::date();
inline const QString kHomePage = QStringLiteral("https://zhuxi-eyu.example.org/");
inline const QString kFeedbackMail = QStringLiteral("feedback@zhuxi-eyu.example.org");
} // namespace ProductInfo
