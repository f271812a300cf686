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
    void sharedStringsStylesAndFormulas();
    void emptySheetAndSecondSheet();
    void badFilesGiveAMessage_data();
    void badFilesGiveAMessage();
    void cellText_data();
    void cellText();

private:
    std::unique_ptr<TestWorkbooks> m_books;
};

void TestSpreadsheetReader::initTestCase()
{
    m_books = std::make_unique<TestWorkbooks>();
    QVERIFY2(m_books->ok(), qPrintable(m_books->output()));
}

void TestSpreadsheetReader::readsCellsAsText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("trueText");
    QTest::addColumn<QString>("falseText");
    // The 97-2003 reader reports a boolean cell as the number it is stored as.
    QTest::newRow("xlsx") << "types.xlsx"
                          << "True"
                          << "False";
    QTest::newRow("xlsm by content") << "types.xlsm"
                                     << "True"
                                     << "False";
    QTest::newRow("xlsx named .xls") << "disguised.xls"
                                     << "True"
                                     << "False";
    QTest::newRow("xls") << "types.xls"
                         << "1"
                         << "0";
    QTest::newRow("xls named .xlsx") << "disguised.xlsx"
                                     << "1"
                                     << "0";
}

void TestSpreadsheetReader::readsCellsAsText()
{
    QFETCH(QString, file);
    QFETCH(QString, trueText);
    QFETCH(QString, falseText);
    SpreadsheetReader reader;
    QVERIFY2(reader.open(m_books->file(file)), qPrintable(reader.error()));
    QCOMPARE(reader.sheetNames(), QStringList({ "数据", "第二页", "空白" }));
    SheetData s;
    QVERIFY2(reader.readSheet(0, &s), qPrintable(reader.error()));
    QCOMPARE(s.columnCount, 6);
    QCOMPARE(s.rowCount, 6);
    const QStringList row1 { "мама", "n.", "妈妈", "3", trueText, "2024-01-05" };
    const QStringList row2 { "дом", "", "房子", "0.25", falseText, "2024-01-05 13:30:00" };
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(
            s.text(c, 0), QStringList({ "俄语", "词性", "汉语", "数字", "布尔", "日期" }).at(c));
        QCOMPARE(s.text(c, 1), row1.at(c));
        QCOMPARE(s.text(c, 2), row2.at(c));
        QCOMPARE(s.text(c, 3), QString()); // an empty row inside the sheet stays a row
    }
    // Never cut: the whole long text, and names with quotes, "&" and tabs.
    QCOMPARE(s.text(0, 4), QString("Длинное слово ").repeated(30));
    QCOMPARE(s.text(3, 4), QStringLiteral("-7"));
    QCOMPARE(s.text(0, 5), QStringLiteral("Ёлка & \"ель\"\tx"));
    QCOMPARE(s.text(3, 5), QStringLiteral("1E20"));
    QCOMPARE(s.text(9, 9), QString());
}

void TestSpreadsheetReader::sharedStringsStylesAndFormulas()
{
    SpreadsheetReader reader;
    QVERIFY2(reader.open(m_books->file("shared.xlsx")), qPrintable(reader.error()));
    QCOMPARE(reader.sheetNames(), QStringList { "共享" });
    SheetData s;
    QVERIFY2(reader.readSheet(0, &s), qPrintable(reader.error()));
    // Formatted but empty cells (row 3) and the stated dimension do not count as used.
    QCOMPARE(s.rowCount, 2);
    QCOMPARE(s.columnCount, 3);
    QCOMPARE(s.text(0, 0), QStringLiteral("привет"));
    QCOMPARE(s.text(1, 0), QStringLiteral("你好 ")); // rich runs joined, phonetic run left out
    QCOMPARE(s.text(2, 0), QString());
    QCOMPARE(s.text(0, 1), QStringLiteral("1904-01-01")); // custom date format, 1904 system
    QCOMPARE(s.text(1, 1), QStringLiteral("1234.5"));
    QCOMPARE(s.text(2, 1), QStringLiteral("формула"));
}

void TestSpreadsheetReader::emptySheetAndSecondSheet()
{
    for (const char *file : { "types.xlsx", "types.xls" }) {
        SpreadsheetReader reader;
        QVERIFY2(reader.open(m_books->file(file)), qPrintable(reader.error()));
        SheetData s;
        QVERIFY(reader.readSheet(1, &s));
        QCOMPARE(s.rowCount, 1);
        QCOMPARE(s.text(0, 0), QStringLiteral("второй"));
        QCOMPARE(s.text(1, 0), QStringLiteral("第二"));
        QVERIFY(reader.readSheet(2, &s));
        QCOMPARE(s.rowCount, 0);
        QCOMPARE(s.columnCount, 0);
        QVERIFY(!reader.readSheet(3, &s));
    }
}

void TestSpreadsheetReader::badFilesGiveAMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("truncated xlsx") << "truncated.xlsx"
                                    << "已损坏";
    QTest::newRow("truncated xls") << "truncated.xls"
                                   << "truncated.xls";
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
    QVERIFY2(reader.error().contains(file), qPrintable(reader.error()));
    QVERIFY(reader.sheetNames().isEmpty());
    SheetData s;
    QVERIFY(!reader.readSheet(0, &s));

    // A workbook without sheets opens and has nothing to read.
    QVERIFY(reader.open(m_books->file("nosheets.xlsx")));
    QVERIFY(reader.sheetNames().isEmpty());
    QVERIFY(!reader.readSheet(0, &s));
}

void TestSpreadsheetReader::cellText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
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
    QCOMPARE(SpreadsheetReader::cellText(value), text);
}

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "test_spreadsheetreader.moc"
