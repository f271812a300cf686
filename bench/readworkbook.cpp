// Reads the first sheet of a workbook as the import does (every cell's text) and prints the
// seconds it took; compare-spreadsheet.sh times it against xlrd and openpyxl.

#include "spreadsheetreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: read_workbook FILE\n", stderr);
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    SpreadsheetReader reader;
    SheetData sheet;
    if (!reader.open(QString::fromLocal8Bit(argv[1])) || !reader.readSheet(0, &sheet)) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.error()));
        return 1;
    }
    qsizetype characters = 0;
    for (int r = 0; r < sheet.rowCount; ++r) {
        for (int c = 0; c < sheet.columnCount; ++c)
            characters += sheet.text(c, r).size();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("%.6f %lld\n", seconds, static_cast<long long>(characters));
    return 0;
}
