#pragma once

#include "lessondefaults.h"

#include <QString>

/// Fixed texts about the product.
namespace ProductInfo {
/// The product title; the core keeps it for the messages it builds.
inline const QString &kTitle = LessonDefaults::kProductTitle;
inline const QString kCaption = kTitle + QStringLiteral(" v4.0");
inline const QString kBuild = QStringLiteral("4.0 Build 2014.09.20");
inline const QString kHomePage = QStringLiteral("https://zhuxi-eyu.example.org/");
inline const QString kFeedbackMail = QStringLiteral("feedback@zhuxi-eyu.example.org");
} // namespace ProductInfo
