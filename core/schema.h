#pragma once

#include <QString>

/// The create statements of every table of every database file, one SQL text per file
/// (statements separated by ";"). coursegen makes the files from these.
namespace Schema {

QString menuData();      ///< data/m_Data.dat: the course catalogue
QString userData();      ///< data/u_Data.dat: the learner's words and sentences (six tables)
QString wordBook();      ///< one word-course book: TB_Word
QString sentenceBook();  ///< one sentence-course book: TB_Sentence
QString russianVoice();  ///< data/VoiceDB.dat: letters, phonetic symbols, sample words
QString grammar();       ///< data/GData.dat: introduction and grammar trees and documents
QString resource();      ///< data/Resource.dat: icons and pictures
QString voiceName();     ///< data/VoiceName.Dat: names of the speech voices

} // namespace Schema
