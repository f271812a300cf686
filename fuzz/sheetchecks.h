#pragma once

#include "spreadsheetreader.h"

/// Reads the first sheets of an opened workbook and stops the run when one is out of its
/// own bounds; a sheet refused with a message is fine.
inline void checkSheets(SpreadsheetReader &reader)
{
    for (int i = 0; i < reader.sheetNames().size() && i < 4; ++i) {
        SheetData sheet;
        if (!reader.readSheet(i, &sheet))
            continue;
        if (sheet.rows.size() != sheet.rowCount || sheet.columnCount < 0)
            __builtin_trap();
        for (const QVariantList &row : sheet.rows) {
            if (row.size() > sheet.columnCount)
                __builtin_trap();
        }
        // A few cells far apart make a huge grid whose text would only time the run out.
        if (qint64(sheet.rowCount) * sheet.columnCount <= 100000)
            sheet.toTabSeparated();
    }
}
