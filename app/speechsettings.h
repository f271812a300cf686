#pragma once

#include "speech.h"

#include <QString>

class IniFile;

/// What the settings dialog stores: the start tempo of every sound (`Tempo`) and the
/// speech engine's voice for each language (`RussianVoice`, `ChineseVoice`, by the
/// engine's identifier), all in `SystemSet`.
namespace SpeechSettings {

/// The stored voice of the language; empty when none was chosen.
QString storedVoice(const IniFile &settings, Speech::Language language);
/// Writes the confirmed values; false when the settings file could not be written.
bool store(IniFile &settings, int tempo, const QString &russianVoice, const QString &chineseVoice);
/// Hands the stored voices to the speech engine.
void apply(const IniFile &settings);

} // namespace SpeechSettings
