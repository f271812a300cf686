// Workbook reading and import speed, side by side with openpyxl in one run: a 10 000-row x
// 5-column .xlsx read by our reader and by openpyxl's read-only mode, the whole import of it
// (encipher and store in one transaction), and the same sheet as .xls (absolute figure; the
// comparison needs xlrd, which is used when installed). Best of three runs each.

#include "schema.h"
#include "runtimekeys.h"
#include "spreadsheetreader.h"
#include "sqldatabase.h"
#include "userlibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Writes the two test workbooks with openpyxl and xlwt: a header row plus rows − 1 data rows of
// five columns, so 10 000 rows in all. The .xls header holds only its first cell.
const char *const kWrite = R"(
import sys, openpyxl, xlwt
rows, out = int(sys.argv[1]), sys.argv[2]
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("words")
ws.append(["单词", "词性", "词意", "序号", "备注"])
for i in range(1, rows):
    ws.append(["слово%d" % i, "n.", "词意%d" % i, i, "примечание к слову %d" % i])
wb.save(out + "/big.xlsx")
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("words")
sheet.write(0, 0, "单词")
for i in range(1, rows):
    for c, v in enumerate(["слово%d" % i, "n.", "词意%d" % i, i, "примечание к слову %d" % i]):
        sheet.write(i, c, v)
book.save(out + "/big.xls")
)";

// Times openpyxl's read-only load three times and prints the best. Every cell is counted, so all
// rows really are walked.
const char *const kOpenpyxl = R"(
import sys, time, openpyxl
best = None
for _ in range(3):
    t = time.perf_counter()
    wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
    n = sum(1 for row in wb.worksheets[0].iter_rows(values_only=True) for v in row)
    wb.close()
    d = time.perf_counter() - t
    best = d if best is None else min(best, d)
print(best)
)";

// Prints -1 when xlrd cannot be imported, which main reads as "not installed" rather than as a
// failure.
const char *const kXlrd = R"(
import sys, time
try:
    import xlrd
except ImportError:
    print(-1); sys.exit(0)
best = None
for _ in range(3):
    t = time.perf_counter()
    sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    n = sum(1 for r in range(sh.nrows) for v in sh.row_values(r))
    d = time.perf_counter() - t
    best = d if best is None else min(best, d)
print(best)
)";

// Runs a script through python3 -c with its arguments and returns its standard output read as a
// number. Gives -1 when the process fails, runs past ten minutes or exits non-zero.
double python(const char *script, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral("-c"), QString::fromUtf8(script) } + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "python failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return p.readAllStandardOutput().trimmed().toDouble();
}

// Returns the shortest of three timed runs in seconds, or -1 as soon as any run fails. The 1e9
// start is replaced by the first real time.
double bestOf3(const std::function<bool()> &run)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// Opens the file and reads its first sheet into `sheet`, printing the reader's error on failure.
bool parse(const QString &file, SheetData *sheet)
{
    SpreadsheetReader reader;
    if (!reader.open(file) || !reader.readSheet(0, sheet)) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.error()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = 10000;
    QTemporaryDir dir;
    if (python(kWrite, { QString::number(rows), dir.path() }) < 0)
        return 1;
    const QString xlsx = dir.filePath(QStringLiteral("big.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("big.xls"));

    SheetData sheet;
    // `sheet` keeps the last parse, so the import below works on the same rows without reading the
    // file again.
    const double ours = bestOf3([&] { return parse(xlsx, &sheet); });
    const double theirs = python(kOpenpyxl, { xlsx });
    std::printf("xlsx %d x %d: ours %.3f s, openpyxl read-only %.3f s, ratio %.2f\n",
        sheet.rowCount, sheet.columnCount, ours, theirs, ours / theirs);

    // Each import run gets its own database file (u0.dat, u1.dat, u2.dat), so no run meets the
    // tables or rows of an earlier one.
    int run = 0;
    const double import = bestOf3([&] {
        SqlDatabase db(QStringLiteral("User_Data"));
        db.configure(
            dir.filePath(QStringLiteral("u%1.dat").arg(run++)), RuntimeKeys::databasePassword());
        if (!db.connect(true) || !db.exec(Schema::userData()))
            return false;
        UserLibrary library(db, CourseKind::Word);
        ImportOptions o;
        o.unit = QStringLiteral("单元");
        // Skips the header row; columns 0, 1 and 2 give the word, part of speech and meaning.
        o.skipFirstRow = true;
        o.russianColumn = 0;
        o.partOfSpeechColumn = 1;
        o.meaningColumn = 2;
        return library.addUnit(o.unit) && library.importSheet(sheet, o).has_value();
    });
    std::printf("import of it (encipher + store, one transaction): %.3f s\n", import);

    SheetData xlsSheet;
    const double oursXls = bestOf3([&] { return parse(xls, &xlsSheet); });
    const double xlrd = python(kXlrd, { xls });
    // `xlrd` is -1 when the module is missing or python failed, and either case prints only our
    // own figure.
    if (xlrd > 0)
        std::printf("xls %d x %d: ours %.3f s, xlrd %.3f s, ratio %.2f\n", xlsSheet.rowCount,
            xlsSheet.columnCount, oursXls, xlrd, oursXls / xlrd);
    else
        std::printf("xls %d x %d: ours %.3f s (xlrd not installed)\n", xlsSheet.rowCount,
            xlsSheet.columnCount, oursXls);
    // Exits 0 only when our xlsx read is no slower than openpyxl's and the import takes at most
    // one second; otherwise 2.
    return ours <= theirs && import <= 1.0 ? 0 : 2;
}
