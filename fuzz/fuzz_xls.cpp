#include "spreadsheetreader.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

// FreeXL 1.0.6 loses some of its own buffers when it refuses a damaged file, also after
// freexl_close(); those are its leaks, not ours, and would stop every run.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfreexl.so\n";
}

// Any bytes as a 97-2003 workbook file: a clean refusal, or sheets within their bounds.
// The reader library opens files by name, so each input goes through a temporary file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        return 0;
    file.resize(0);
    file.seek(0);
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Keep the signature so that the input reaches the 97-2003 reader.
    file.write(input.startsWith(ole2) ? input : ole2 + input);
    file.flush();
    SpreadsheetReader reader;
    if (!reader.open(file.fileName()))
        return 0;
    for (int i = 0; i < reader.sheetNames().size() && i < 4; ++i) {
        SheetData sheet;
        if (!reader.readSheet(i, &sheet))
            continue;
        if (sheet.rows.size() != sheet.rowCount)
            __builtin_trap();
    }
    return 0;
}
