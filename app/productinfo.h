#pragma once

#include <QString>

/// Fixed texts about the product.
namespace ProductInfo {
inline const QString kTitle = QStringLiteral("竹溪俄语");
inline const QString kCaption = QStringLiteral("竹溪俄语 v4.0");
inline const QString kBuild = QStringLiteral("4.0 Build 2014.09.20");
inline const QString kHomePage = QStringLiteral("https://zhuxi-eyu.example.org/");
inline const QString kFeedbackMail = QStringLiteral("feedback@zhuxi-eyu.example.org");
} // namespace ProductInfo
