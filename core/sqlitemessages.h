#pragma once

#include <QString>

/// A database failure as a Chinese-speaking learner reads it: SQLite's result code in
/// Chinese words, then SQLite's own English reason on a detail line for bug reports, e.g.
/// "磁盘已满，无法写入\n详细信息：database or disk is full". Stateless; any thread.
QString sqliteReason(int resultCode, const QString &englishReason);
