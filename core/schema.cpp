/*
 * Keeps the CREATE statements as raw string literals and joins them into one SQL text per database
 * file. The word, sentence and course-tree texts are shared. The user database is the course tree
 * followed by the word and sentence tables, and the catalogue puts its book and stress tables in
 * front of the course tree. Every call builds a new QString from UTF-8.
 */
#include "schema.h"

namespace Schema {
namespace {

// Carries both the table and its Lesson index. Running the text twice in one database fails on the
// repeated names, so each function below includes it at most once.
const char *const kWordTable = R"(
CREATE TABLE TB_Word (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DanCi TEXT,
  YinBiao TEXT,
  CiXing TEXT,
  CiYi TEXT,
  Sound_Zv BLOB,
  Sound_Chi BLOB,
  Lesson TEXT,
  Unit TEXT,
  Book TEXT
);
CREATE INDEX TB_Word_Lesson ON TB_Word(Lesson);
)";

// Same shape as the word table with sentence columns, plus SoundCode, and its own Lesson index.
const char *const kSentenceTable = R"(
CREATE TABLE TB_Sentence (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  JuZi TEXT,
  JuYi TEXT,
  Sound_Zv BLOB,
  Sound_Chi BLOB,
  Lesson TEXT,
  Unit TEXT,
  Book TEXT,
  SoundCode TEXT
);
CREATE INDEX TB_Sentence_Lesson ON TB_Sentence(Lesson);
)";

// Units and lessons of the catalogue and of the user libraries share one shape.
const char *const kCourseTree = R"(
CREATE TABLE TB_cUnit (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT);
CREATE TABLE TB_cLesson (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT, Lesson TEXT);
CREATE TABLE TB_jUnit (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT);
CREATE TABLE TB_jLesson (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT, Lesson TEXT);
)";

} // namespace

QString menuData()
{
    // Two book tables, one per prefix, each naming the database file of a book. TB_Stress has Word
    // as its primary key, so a word can hold only one stressed form. The shared course tree
    // follows.
    return QString::fromUtf8(R"(
CREATE TABLE TB_cBook (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, DBFileName TEXT);
CREATE TABLE TB_jBook (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, DBFileName TEXT);
CREATE TABLE TB_Stress (Word TEXT PRIMARY KEY, Stressed TEXT);
)") + QString::fromUtf8(kCourseTree);
}

QString userData()
{
    // In order: the four course-tree tables, then TB_Word and TB_Sentence, each with its Lesson
    // index.
    return QString::fromUtf8(kCourseTree) + QString::fromUtf8(kWordTable)
            + QString::fromUtf8(kSentenceTable);
}

QString wordBook()
{
    return QString::fromUtf8(kWordTable);
}

QString sentenceBook()
{
    return QString::fromUtf8(kSentenceTable);
}

QString russianVoice()
{
    // Three tables, each with its own audio BLOB column.
    return QString::fromUtf8(R"(
CREATE TABLE RussianLetter (ID INTEGER PRIMARY KEY AUTOINCREMENT, Letter TEXT, Sound BLOB);
CREATE TABLE PhoneticSymbol (ID INTEGER PRIMARY KEY AUTOINCREMENT, Symbol TEXT, Explain TEXT, Sound_M BLOB);
CREATE TABLE WordSample (ID INTEGER PRIMARY KEY AUTOINCREMENT, Letter TEXT, Word TEXT, Chinese TEXT, Sound BLOB);
)");
}

QString grammar()
{
    // Two tree tables with Key, Parent and List columns, and two document tables with Title and
    // Data columns.
    return QString::fromUtf8(R"(
CREATE TABLE Introduction_TV (ID INTEGER PRIMARY KEY AUTOINCREMENT, Key INTEGER, Parent INTEGER, List TEXT);
CREATE TABLE Introduction_Data (ID INTEGER PRIMARY KEY AUTOINCREMENT, Title TEXT, Data TEXT);
CREATE TABLE ZvSpanish_TV (ID INTEGER PRIMARY KEY AUTOINCREMENT, Key INTEGER, Parent INTEGER, List TEXT);
CREATE TABLE QuendaCJ_Data (ID INTEGER PRIMARY KEY AUTOINCREMENT, Title TEXT, Data TEXT);
)");
}

QString resource()
{
    // Two tables, one BLOB column each.
    return QString::fromUtf8(R"(
CREATE TABLE ICO (ID INTEGER PRIMARY KEY AUTOINCREMENT, ICO BLOB);
CREATE TABLE PIC (ID INTEGER PRIMARY KEY AUTOINCREMENT, PIC BLOB);
)");
}

QString voiceName()
{
    // One table of voice names with their language.
    return QString::fromUtf8(R"(
CREATE TABLE VoiceName (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Language TEXT);
)");
}

} // namespace Schema
