#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// The course sources of a content folder, parsed (format in content/README.md).
namespace Content {

struct Word
{
    QString danCi, yinBiao, ciXing, ciYi, speech;
    QString unit, lesson;
};

struct Sentence
{
    QString juZi, juYi, speech;
    QString unit, lesson;
};

struct Unit
{
    QString name;
    QStringList lessons;
};

struct WordBook
{
    QString name, file;
    QList<Unit> units;
    QList<Word> words;
};

struct SentenceBook
{
    QString name, file;
    QList<Unit> units;
    QList<Sentence> sentences;
};

struct Letter
{
    QString letter, speech;
};

struct Sample
{
    QString word, chinese, speech;
};

struct Symbol
{
    QString symbol, speech, html;
    QList<Sample> samples;
};

struct TreeNode
{
    int key = 0;
    int parent = 0;
    QString title, html; ///< html is empty for a node without a document
};

struct Course
{
    QList<WordBook> wordBooks;
    QList<SentenceBook> sentenceBooks;
    QList<Letter> letters;
    QList<Symbol> symbols;
    QList<TreeNode> introduction;
    QList<TreeNode> grammar;
    QString testRussian, testChinese;
    /// Stress-marked word (lower case) → what speech synthesis reads instead.
    QHash<QString, QString> pronunciations;
    QString helpFolder; ///< absolute path, empty when the content has no help pages
};

/// Reads a whole content folder. Every malformed line is reported as "file:line: problem"
/// in errors; the result is only meaningful when errors stays empty.
Course read(const QString &folder, QStringList *errors);

/// The Russian text speech synthesis reads for a word: its speech field, else the word
/// without a bracketed note.
QString speechText(const Word &word);

/// Replaces every stress-marked word of a Russian speech text that has an entry in
/// pronunciations (matched in lower case) by that entry.
QString applyPronunciations(const QString &speech, const QHash<QString, QString> &pronunciations);

} // namespace Content
