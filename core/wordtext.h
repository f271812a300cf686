#pragma once

#include <QString>

/// Text rules shared by the drills and games for words that carry a bracketed grammar
/// note ("сказать (сов.)"). Pure; any thread.
namespace WordText {

/// Removes every bracketed stretch: "(" or "（" starts a skipped stretch, ")" or "）" ends
/// it. Brackets are never kept, a closing bracket without an opening one is dropped too,
/// and the result is not trimmed (the space in front of a note stays), so the games show
/// and match the same text.
QString removeBrackets(const QString &text);

/// The bracketed notes of a stored word as written ("(сов.)"), joined by a space; empty
/// when there is none. Shown beside the word after a spelling answer.
QString bracketNote(const QString &stored);

/// The form a learner is expected to type: the stored word without its notes and without
/// the white space the notes leave at either end.
QString expectedAnswer(const QString &stored);

/// A typed answer is right when it equals the expected form exactly (case and inner
/// spacing count), stress marks on either side left out. An empty answer is never right.
bool answerMatches(const QString &typed, const QString &stored);

} // namespace WordText
