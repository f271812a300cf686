#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

/// An Excel 97-2003 workbook held in memory (BIFF8, and the BIFF5/7 of Excel 5 and 95 with
/// its code page). libgsf takes the workbook stream out of the compound file; its records
/// are read here. Holds no widgets; one thread at a time.
class XlsWorkbook
{
public:
    enum class Status { Ok, NotWorkbook, Encrypted, Damaged, TooLarge };

    /// Reads the workbook-wide records: the sheet list, the shared strings, the number
    /// formats. The file's bytes are not kept.
    Status open(QByteArrayView file);

    /// The worksheets' captions in workbook order (chart and module sheets are left out).
    QStringList sheetNames() const;
    bool date1904() const { return m_date1904; }
    /// The number format id of each cell format, by the format's index.
    const QList<int> &formatIdOfXf() const { return m_xfFormats; }
    /// The format codes the workbook defines, by id.
    const QHash<int, QString> &formatCodes() const { return m_formatCodes; }

    /// Receives one cell that holds a value: a double, a bool, or a QString (text, or an
    /// error value as Excel shows it, "#DIV/0!"); xf is the cell's format index. Returns
    /// false to stop reading.
    using CellSink = std::function<bool(int row, int column, QVariant value, int xf)>;
    /// Reads the sheet at position index; Damaged when its records are, TooLarge when the
    /// sink stopped the reading.
    Status readSheet(int index, const CellSink &sink) const;

private:
    struct Sheet
    {
        QString name;
        quint32 offset = 0;
    };

    Status readGlobals();
    QString decodeBytes(QByteArrayView bytes) const;

    QByteArray m_stream; ///< the workbook stream
    bool m_biff5 = false;
    bool m_date1904 = false;
    QByteArray m_codecName = "windows-1252";
    QList<Sheet> m_sheets;
    QStringList m_strings;
    QList<int> m_xfFormats;
    QHash<int, QString> m_formatCodes;
};
