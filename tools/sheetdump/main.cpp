// sheetdump FILE [SHEET]: the rows of one sheet (the first, or the one named or numbered
// from 1) as the import reads them, cells tab-separated, with a tab, CR or LF inside a cell
// written as \t, \r, \n.

#include "spreadsheetreader.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fputs("usage: sheetdump FILE [SHEET]\n", stderr);
        return 2;
    }
    SpreadsheetReader reader;
    if (!reader.open(args.at(0))) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.error()));
        return 1;
    }
    int index = 0;
    if (args.size() == 2) {
        index = reader.sheetNames().indexOf(args.at(1));
        bool isNumber = false;
        const int number = args.at(1).toInt(&isNumber);
        if (index < 0 && isNumber)
            index = number - 1;
        if (index < 0 || index >= reader.sheetNames().size()) {
            std::fprintf(stderr, "%s: no sheet \"%s\"; the sheets are: %s\n",
                qPrintable(args.at(0)), qPrintable(args.at(1)),
                qPrintable(reader.sheetNames().join(QStringLiteral(", "))));
            return 1;
        }
    }
    SheetData sheet;
    if (!reader.readSheet(index, &sheet)) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.error()));
        return 1;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write(sheet.toTabSeparated().toUtf8());
    return 0;
}
