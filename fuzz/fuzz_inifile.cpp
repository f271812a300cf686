/*
 * Feeds arbitrary bytes to IniFile::lookup with two named section and key pairs and one empty
 * pair; results are discarded, so only crashes count.
 */
#include "inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString value;
    IniFile::lookup(content, QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), &value);
    IniFile::lookup(content, QStringLiteral("WordSteno"), QStringLiteral("BookName"), &value);
    IniFile::lookup(content, QString(), QString(), &value);
    return 0;
}
