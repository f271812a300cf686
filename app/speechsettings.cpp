/*
 * Reads and writes the speech settings in the SystemSet section of the settings file, and hands
 * the stored voices to the speech engine.
 */
#include "speechsettings.h"

#include "inifile.h"

namespace SpeechSettings {
namespace {
const QString kSection = QStringLiteral("SystemSet");

QString key(Speech::Language language)
{
    // Any language other than Russian maps to the Chinese key.
    return language == Speech::Language::Russian ? QStringLiteral("RussianVoice")
                                                 : QStringLiteral("ChineseVoice");
}
} // namespace

QString storedVoice(const IniFile &settings, Speech::Language language)
{
    return settings.ReadString(kSection, key(language), QString());
}

bool store(IniFile &settings, int tempo, const QString &russianVoice, const QString &chineseVoice)
{
    // Tempo is clamped before writing, so 80 is stored as 50.
    bool ok = settings.WriteInteger(kSection, QStringLiteral("Tempo"), qBound(-50, tempo, 50));
    // An empty list (no engine) leaves the choice as it was.
    if (!russianVoice.isEmpty())
        ok = settings.WriteString(kSection, key(Speech::Language::Russian), russianVoice) && ok;
    if (!chineseVoice.isEmpty())
        ok = settings.WriteString(kSection, key(Speech::Language::Chinese), chineseVoice) && ok;
    return ok;
}

void apply(const IniFile &settings)
{
    for (const auto language : { Speech::Language::Russian, Speech::Language::Chinese })
        Speech::setVoice(language, storedVoice(settings, language));
}

} // namespace SpeechSettings
