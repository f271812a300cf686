#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

/// The cells of one worksheet from A1 to the last row and column that hold a value.
/// A cell is a null QVariant (empty), a bool, a double (number), a QDate, QTime or
/// QDateTime (date), or a QString (text). A value type; any thread.
struct SheetData
{
    int columnCount = 0;
    int rowCount = 0;
    /// Row by row; a row may be shorter than columnCount (the missing cells are empty).
    QList<QVariantList> rows;

    /// The cell at column c and row r, both counted from 0; empty outside the sheet.
    QVariant cell(int c, int r) const;
    /// The cell as the import shows and stores it (see cellText).
    QString text(int c, int r) const;
    /// The sheet as the import reads it, for bug reports and tests: one line per row, cells
    /// separated by tabs, with a tab, CR or LF inside a cell written as \t, \r, \n.
    QString toTabSeparated() const;
};

/// A workbook opened for reading: .xls (97–2003, see XlsWorkbook) or Office Open XML
/// (.xlsx, .xlsm, .xltx, .xltm, through a zip reader and QXmlStreamReader), chosen by the
/// file's content, never its extension. Every failure is a Chinese message naming the file.
/// Holds no widgets; one thread at a time.
class SpreadsheetReader
{
public:
    enum class Format { Unknown, Xls, OfficeOpenXml };

    SpreadsheetReader();
    ~SpreadsheetReader();
    SpreadsheetReader(const SpreadsheetReader &) = delete;
    SpreadsheetReader &operator=(const SpreadsheetReader &) = delete;

    /// The file-type filter of the open dialog, one entry per kind of workbook.
    static QString fileFilter();
    /// The format the first bytes of a file announce.
    static Format detectFormat(QByteArrayView head);

    /// Opens a workbook file and reads its sheet list. False with error() on failure.
    bool open(const QString &path);
    /// Opens a workbook held in memory (fuzzing, tests); name is used in the messages only.
    bool openXls(const QByteArray &data, const QString &name);
    bool openOfficeOpenXml(const QByteArray &data, const QString &name);

    /// The sheets' captions in workbook order.
    QStringList sheetNames() const;
    /// Reads the sheet at position index. False with error() on failure.
    bool readSheet(int index, SheetData *sheet);

    QString error() const { return m_error; }

    /// A cell's text: empty for an empty cell, "True"/"False" for a boolean, a number in
    /// its ordinary form (3, 0.25, 1E20), a date as "yyyy-MM-dd" (with " hh:mm:ss" when it
    /// has a time of day), a time as "hh:mm:ss", text unchanged.
    static QString cellText(const QVariant &value);

    class Backend;

private:
    template <typename BackendType>
    bool openWith(const QByteArray &data, const QString &name);

    std::unique_ptr<Backend> m_backend;
    QString m_error;
};
