/*
 * Checks SpreadsheetReader against workbooks made by TestWorkbooks. Each test follows the same
 * order: open() on a path from m_books, then sheetNames(), then readSheet(index, &SheetData).
 * Cells come back as strings through SheetData::text(column, row), or as one line per row through
 * toTabSeparated(). Failures are checked through error(), which must name the file and give a
 * Chinese reason; after a failed open the reader has no sheet names and refuses readSheet. The
 * static cellText() is tested on its own, turning single QVariant values into text.
 */
#include "spreadsheetreader.h"
#include "workbooks.h"

#include <QFile>
#include <QTest>

#include <memory>

class TestSpreadsheetReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsCellsAsText_data();
    void readsCellsAsText();
    void everyKindOfCellFromEveryWriter_data();
    void everyKindOfCellFromEveryWriter();
    void sharedStringsStylesAndFormulas();
    void emptySheetAndSecondSheet();
    void badFilesGiveAMessage_data();
    void badFilesGiveAMessage();
    void damagedRecordsRefuseTheSheet();
    void cellText_data();
    void cellText();

private:
    // Built once in initTestCase and shared by every test; file(name) turns a workbook name into
    // the path passed to open().
    std::unique_ptr<TestWorkbooks> m_books;
};

void TestSpreadsheetReader::initTestCase()
{
    m_books = std::make_unique<TestWorkbooks>();
    // Stops the whole class if the workbooks could not be made, and shows what the builder
    // printed, so later tests can assume every file exists.
    QVERIFY2(m_books->ok(), qPrintable(m_books->output()));
}

void TestSpreadsheetReader::readsCellsAsText_data()
{
    QTest::addColumn<QString>("file");
    // The extensions of the disguised files do not match their content, so the format must be
    // found from the bytes; each row must read exactly like the honest file of its format.
    QTest::newRow("xlsx") << "types.xlsx";
    QTest::newRow("xlsm by content") << "types.xlsm";
    QTest::newRow("xlsx named .xls") << "disguised.xls";
    QTest::newRow("xls") << "types.xls";
    QTest::newRow("xls named .xlsx") << "disguised.xlsx";
}

void TestSpreadsheetReader::readsCellsAsText()
{
    QFETCH(QString, file);
    SpreadsheetReader reader;
    QVERIFY2(reader.open(m_books->file(file)), qPrintable(reader.error()));
    // All five files hold the same three sheets in workbook order; the third is the blank sheet
    // that emptySheetAndSecondSheet reads.
    QCOMPARE(reader.sheetNames(), QStringList({ "数据", "第二页", "空白" }));
    SheetData s;
    QVERIFY2(reader.readSheet(0, &s), qPrintable(reader.error()));
    // Six rows: the header, two word rows, an empty row at index 3, then the rows with the long
    // text and the punctuated text.
    QCOMPARE(s.columnCount, 6);
    QCOMPARE(s.rowCount, 6);
    const QStringList row1 { "мама", "n.", "妈妈", "3", "True", "2024-01-05" };
    // Numbers lose trailing zeros and booleans read True or False; a date whose value has a time
    // of day gets the time after a space, and a whole-day date stays bare.
    const QStringList row2 { "дом", "", "房子", "0.25", "False", "2024-01-05 13:30:00" };
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(
            s.text(c, 0), QStringList({ "俄语", "词性", "汉语", "数字", "布尔", "日期" }).at(c));
        QCOMPARE(s.text(c, 1), row1.at(c));
        QCOMPARE(s.text(c, 2), row2.at(c));
        QCOMPARE(s.text(c, 3), QString()); // an empty row inside the sheet stays a row
    }
    // Never cut: the whole long text, and names with quotes, "&" and tabs.
    QCOMPARE(s.text(0, 4), QString("Длинное слово ").repeated(30));
    // A whole number has no decimal point, and 1E20 uses the upper-case exponent form that
    // cellText also gives for tiny values.
    QCOMPARE(s.text(3, 4), QStringLiteral("-7"));
    QCOMPARE(s.text(0, 5), QStringLiteral("Ёлка & \"ель\"\tx"));
    QCOMPARE(s.text(3, 5), QStringLiteral("1E20"));
    // A cell outside the sheet reads as an empty string rather than failing.
    QCOMPARE(s.text(9, 9), QString());
}

void TestSpreadsheetReader::everyKindOfCellFromEveryWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    // The rows of the table of cell kinds are in make_workbooks.py.
    QTest::newRow("xls by gnumeric") << "kinds-gnumeric.xls"
                                     << "种类";
    QTest::newRow("xls by xlwt") << "kinds-xlwt.xls"
                                 << "种类";
    QTest::newRow("xls shared strings over CONTINUE, by gnumeric") << "many-gnumeric.xls"
                                                                   << "种类";
    QTest::newRow("xls MULRK and CONTINUE, by xlwt") << "many-xlwt.xls"
                                                     << "种类";
    QTest::newRow("Excel 95 in code page 1251") << "biff7-cyrillic.xls"
                                                << "Лист";
    QTest::newRow("xlsx by xlsxwriter") << "kinds-xlsxwriter.xlsx"
                                        << "种类";
    QTest::newRow("xlsx by gnumeric") << "kinds-gnumeric.xlsx"
                                      << "种类";
    QTest::newRow("escapes in shared strings") << "escapes-shared.xlsx"
                                               << "种类";
    QTest::newRow("escapes in inline strings") << "escapes-inline.xlsx"
                                               << "种类";
}

void TestSpreadsheetReader::everyKindOfCellFromEveryWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    SpreadsheetReader reader;
    QVERIFY2(reader.open(m_books->file(file)), qPrintable(reader.error()));
    QCOMPARE(reader.sheetNames(), QStringList { sheet });
    SheetData s;
    QVERIFY2(reader.readSheet(0, &s), qPrintable(reader.error()));
    // Each sheet row becomes one line, so line i can be compared with line i of a reference file.
    const QStringList ours = s.toTabSeparated().split(u'\n');
    // What an independent reader says, and what each kind is meant to arrive as.
    int compared = 0;
    // A workbook can have either reference file or both. A missing file is skipped, but the check
    // after the loop needs at least one, or the test would pass without comparing anything.
    for (const char *suffix : { ".expected", ".intended" }) {
        QFile f(m_books->file(file + QLatin1String(suffix)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList theirs = QString::fromUtf8(f.readAll()).split(u'\n');
        // Going to the longer list makes extra or missing rows fail as well, because value()
        // returns an empty string past the end, and that differs from any non-empty line.
        for (qsizetype i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
            const QString a = ours.value(i), b = theirs.value(i);
            // The message names the reference, gives the 1-based row and shows both lines; suffix
            // + 1 skips the leading dot, so the label reads expected or intended.
            QVERIFY2(a == b,
                qPrintable(QStringLiteral("%1 row %2:\n  read     %3\n  %4 %5")
                               .arg(suffix)
                               .arg(i + 1)
                               .arg(a, QString::fromLatin1(suffix + 1), b)));
        }
        ++compared;
    }
    QVERIFY(compared > 0);
}

void TestSpreadsheetReader::sharedStringsStylesAndFormulas()
{
    SpreadsheetReader reader;
    QVERIFY2(reader.open(m_books->file("shared.xlsx")), qPrintable(reader.error()));
    QCOMPARE(reader.sheetNames(), QStringList { "共享" });
    SheetData s;
    QVERIFY2(reader.readSheet(0, &s), qPrintable(reader.error()));
    // Formatted but empty cells (row 3, D3) and the stated dimension do not count as used.
    QCOMPARE(s.rowCount, 4);
    QCOMPARE(s.columnCount, 3);
    // Row 3 holds only formatting, so its cell reads empty, yet the row is counted because row 4
    // below it has text.
    QCOMPARE(s.text(0, 2), QString());
    QCOMPARE(s.text(0, 0), QStringLiteral("привет"));
    QCOMPARE(s.text(1, 0), QStringLiteral("你好 ")); // rich runs joined, phonetic run left out
    QCOMPARE(s.text(2, 0), QString());
    QCOMPARE(s.text(0, 1), QStringLiteral("1904-01-01")); // custom date format, 1904 system
    QCOMPARE(s.text(1, 1), QStringLiteral("1234.5"));
    QCOMPARE(s.text(2, 1), QStringLiteral("формула"));
    // Entities, character references, CDATA and line ends as any XML reader gives them.
    QCOMPARE(s.text(0, 3), QStringLiteral("a&bЖЖ<"));
    QCOMPARE(s.text(1, 3), QStringLiteral("<x>"));
    QCOMPARE(s.text(2, 3), QStringLiteral("one\ntwo\nthree"));
}

void TestSpreadsheetReader::emptySheetAndSecondSheet()
{
    // Both formats must agree on the second sheet and the blank third sheet.
    for (const char *file : { "types.xlsx", "types.xls" }) {
        SpreadsheetReader reader;
        QVERIFY2(reader.open(m_books->file(file)), qPrintable(reader.error()));
        SheetData s;
        QVERIFY(reader.readSheet(1, &s));
        QCOMPARE(s.rowCount, 1);
        QCOMPARE(s.text(0, 0), QStringLiteral("второй"));
        QCOMPARE(s.text(1, 0), QStringLiteral("第二"));
        // The same SheetData is reused, so reading the blank sheet must reset both counts from the
        // second sheet rather than keep them.
        QVERIFY(reader.readSheet(2, &s));
        QCOMPARE(s.rowCount, 0);
        QCOMPARE(s.columnCount, 0);
        // Index 3 is one past the last of the three sheets, so readSheet returns false.
        QVERIFY(!reader.readSheet(3, &s));
    }
}

void TestSpreadsheetReader::badFilesGiveAMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("truncated xlsx") << "truncated.xlsx"
                                    << "已损坏";
    // For the truncated xls the only fixed text checked is the file name, which every row must
    // also contain.
    QTest::newRow("truncated xls") << "truncated.xls"
                                   << "truncated.xls";
    QTest::newRow("password xls") << "password.xls"
                                  << "工作簿有密码保护";
    QTest::newRow("text named .xls") << "notes.xls"
                                     << "不是Excel工作簿";
    QTest::newRow("binary workbook") << "binary.xlsb"
                                     << "xlsb";
    QTest::newRow("zip without workbook") << "other.xlsx"
                                          << "已损坏";
    QTest::newRow("missing") << "nowhere.xlsx"
                             << "无法打开文件";
}

void TestSpreadsheetReader::badFilesGiveAMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    SpreadsheetReader reader;
    QVERIFY(!reader.open(m_books->file(file)));
    QVERIFY2(reader.error().contains(expected), qPrintable(reader.error()));
    // Every failure message must include the file name, whatever the cause.
    QVERIFY2(reader.error().contains(file), qPrintable(reader.error()));
    QVERIFY(reader.sheetNames().isEmpty());
    SheetData s;
    QVERIFY(!reader.readSheet(0, &s));

    // A workbook without sheets opens and has nothing to read.
    QVERIFY(reader.open(m_books->file("nosheets.xlsx")));
    QVERIFY(reader.sheetNames().isEmpty());
    QVERIFY(!reader.readSheet(0, &s));
}

void TestSpreadsheetReader::damagedRecordsRefuseTheSheet()
{
    // The cells refer to shared strings the workbook does not have: a message, not a sheet
    // of empty cells.
    SpreadsheetReader reader;
    QVERIFY2(reader.open(m_books->file("nostrings.xls")), qPrintable(reader.error()));
    SheetData s;
    QVERIFY(!reader.readSheet(0, &s));
    QVERIFY2(reader.error().contains("nostrings.xls") && reader.error().contains("已损坏"),
        qPrintable(reader.error()));
    // The SheetData passed in stays without rows when readSheet fails.
    QCOMPARE(s.rowCount, 0);
}

void TestSpreadsheetReader::cellText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Whole doubles drop the fraction, very small values use an upper-case exponent, booleans are
    // capitalised, times are zero-padded, and text keeps its spaces.
    QTest::newRow("empty") << QVariant() << "";
    QTest::newRow("whole") << QVariant(3.0) << "3";
    QTest::newRow("negative") << QVariant(-12.0) << "-12";
    QTest::newRow("fraction") << QVariant(0.1) << "0.1";
    QTest::newRow("tiny") << QVariant(1e-7) << "1E-7";
    QTest::newRow("true") << QVariant(true) << "True";
    QTest::newRow("time") << QVariant(QTime(7, 5, 0)) << "07:05:00";
    QTest::newRow("text") << QVariant(QStringLiteral(" 空格 ")) << " 空格 ";
}

void TestSpreadsheetReader::cellText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // cellText is static, so no workbook or reader is needed.
    QCOMPARE(SpreadsheetReader::cellText(value), text);
}

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "test_spreadsheetreader.moc"
