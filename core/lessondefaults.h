#pragma once

#include <QString>

/// The lesson a screen starts on before the learner has chosen one, per course kind.
namespace LessonDefaults {

inline const QString kWordBook = QStringLiteral("俄语高频词汇");
inline const QString kWordUnit = QStringLiteral("俄语高频词汇(一)");
inline const QString kWordLesson = QStringLiteral("俄语高频词汇(一)第1组");

inline const QString kSentenceBook = QStringLiteral("常用俄语会话");
inline const QString kSentenceUnit = QStringLiteral("招呼与问候");
inline const QString kSentenceLesson = QStringLiteral("招呼与问候—对话1");

/// The two books whose units and lessons live in the learner's own database.
inline const QString kUserWordBook = QStringLiteral("用户词库");
inline const QString kUserSentenceBook = QStringLiteral("用户句子");
inline const QString kUserDataFile = QStringLiteral("u_Data.dat");

inline const QString kProductTitle = QStringLiteral("竹溪俄语");

} // namespace LessonDefaults
