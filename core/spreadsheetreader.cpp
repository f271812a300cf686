/*
 * Reads Excel workbooks, in the 97-2003 compound format or the zipped XML format, into ragged rows
 * of QVariant cells. SpreadsheetReader::open sniffs the first bytes and hands the whole file to
 * one of two backends. The XML backend indexes the zip parts and follows the package relationships
 * to the workbook, sheets, shared strings and styles, then reads sheets with a streaming scanner.
 * Both backends pass each cell through SheetBuilder, which enforces the row and column limits and
 * a cell budget. Both also turn numbers into dates when the cell's style has a date format.
 * readSheet needs a successful open first.
 */
#include "spreadsheetreader.h"
#include "xlsreader.h"
#include "xmlscanner.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

#include <cmath>
#include <limits>

namespace {

// Excel's own limits; a reference beyond them is damage, not data.
constexpr int kMaxRows = 1048576;
// parseCellRef and SheetBuilder::put both reject positions at or past these counts.
constexpr int kMaxColumns = 16384;
// Cells held in memory for one sheet; a sheet past this is refused rather than read into
// memory the machine may not have.
constexpr qint64 kMaxCells = 4'000'000;
// One part of a workbook, uncompressed. Guards against zip bombs.
constexpr qint64 kMaxPartBytes = 256ll * 1024 * 1024;

// The lengths are given explicitly, so each signature holds exactly its eight or four bytes.
const QByteArray kOle2Signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray kZipSignature("PK\x03\x04", 4);

QString fileLabel(const QString &path)
{
    // Falls back to the whole path when it has no file-name part, e.g. one ending in a separator.
    return QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
}

QString damagedMessage(const QString &name)
{
    return QStringLiteral("无法读取文件“%1”：文件已损坏或不是Excel工作簿。").arg(name);
}

QString tooLargeMessage(const QString &name)
{
    return QStringLiteral("无法读取文件“%1”：工作表太大。").arg(name);
}

/// Adds one cell to ragged rows, keeping the running count of cells held.
class SheetBuilder
{
public:
    // c and r count from 0. Returns false for a position outside the limits or when the cell
    // budget runs out, and callers treat false as a failed read. An invalid value or an empty
    // string is accepted but stored nowhere.
    bool put(int c, int r, QVariant v)
    {
        if (r < 0 || c < 0 || r >= kMaxRows || c >= kMaxColumns)
            return false;
        if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return true; // empty cells do not extend the sheet
        // Rows skipped on the way stay empty lists and do not count against the budget.
        if (r >= m_sheet.rows.size())
            m_sheet.rows.resize(r + 1);
        QVariantList &row = m_sheet.rows[r];
        // The budget counts every slot up to c, holes included. For example, a lone value at
        // column 9 of a new row adds 10 cells. The check comes before the resize, so a row that
        // would break the budget is never allocated.
        if (c >= row.size()) {
            if (row.isEmpty()) // rows are usually as wide as the ones before
                row.reserve(std::max(c + 1, m_sheet.columnCount));
            m_cells += c + 1 - row.size();
            if (m_cells > kMaxCells)
                return false;
            row.resize(c + 1);
        }
        row[c] = std::move(v);
        // Both counts only grow, so they describe the largest position that holds a value.
        // Trailing empty cells do not widen the sheet.
        m_sheet.rowCount = std::max(m_sheet.rowCount, r + 1);
        m_sheet.columnCount = std::max(m_sheet.columnCount, c + 1);
        return true;
    }
    // put returns false both for a bad position and for the budget, and this tells the two apart
    // for the error message.
    bool tooLarge() const { return m_cells > kMaxCells; }
    SheetData take() { return std::move(m_sheet); }

private:
    SheetData m_sheet;
    qint64 m_cells = 0;
};

// Whole numbers below 1e15 print without decimals, e.g. 42.0 gives "42". Other values print with
// 15 significant digits.
QString numberText(double v)
{
    // NaN and infinities are passed to QString::number as they are.
    if (!std::isfinite(v))
        return QString::number(v);
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    QString s = QString::number(v, 'g', 15);
    // "1e+20" → "1E20", "1e-07" → "1E-7": the usual spreadsheet form of a large or tiny number.
    const qsizetype e = s.indexOf(u'e');
    // 'g' output always signs the exponent, so the first character is dropped either way. Trace of
    // 1e-07: the exponent is "-07", negative is set, "07" loses its leading zero, and the result
    // is "1E-7". 1e20 is whole but not below 1e15, so it reaches here as "1e+20" and becomes
    // "1E20".
    if (e >= 0) {
        QString exponent = s.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        s = s.left(e) + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return s;
}

/// A spreadsheet serial day number as a date (1900 system with its phantom 29 February, or
/// the 1904 system).
QVariant serialToDate(double serial, bool date1904)
{
    // Non-finite, negative and too-large serials are returned as the number itself.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return serial;
    double days = std::floor(serial);
    const double fraction = serial - days;
    QDate base;
    // The 1900 system counts from 31 December 1899 below serial 61 and from 30 December 1899 from
    // 61 on. So 59 gives 28 February 1900 and 61 gives 1 March 1900.
    if (date1904)
        base = QDate(1904, 1, 1);
    else if (days >= 61)
        base = QDate(1899, 12, 30);
    else
        base = QDate(1899, 12, 31);
    // The fraction of a day is rounded to milliseconds. A fraction that rounds to a full day
    // carries into the next day at 00:00.
    qint64 ms = std::llround(fraction * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    // In the 1900 system a serial below 1 with a fraction is a time of day only, e.g. 0.5 gives
    // 12:00:00. Exactly 0 is still a date.
    if (days == 0 && !date1904 && ms > 0)
        return time;
    const QDate date = base.addDays(static_cast<qint64>(days));
    // Whole serials give a QDate, and anything with a time part gives a QDateTime.
    if (ms == 0)
        return date;
    return QDateTime(date, time);
}

/// Whether a number format code shows a date or a time: it holds y, m, d, h or s outside
/// quoted text, escapes and bracketed parts ([Red], [$-804]; but [h] counts).
bool isDateFormatCode(const QString &code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (quoted) {
            // Everything up to the closing quote is literal text and is skipped.
            quoted = ch != u'"';
            continue;
        }
        switch (ch.unicode()) {
        case u'"':
            quoted = true;
            break;
        // A backslash escapes the next character, and "_" and "*" take the next character as
        // padding or fill. The next character is skipped either way, so "\d" does not count as a
        // day.
        case u'\\':
        case u'_':
        case u'*':
            ++i;
            break;
        // Elapsed-time brackets such as [h], [mm] and [ss] count as date formats. Colour and
        // locale brackets are skipped whole, and an unclosed bracket ends the scan.
        case u'[': {
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty()
                && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's'))
                return true;
            i = end < 0 ? code.size() : end;
            break;
        }
        // Any of these letters outside the skipped parts makes it a date or time format, e.g.
        // "yyyy-mm-dd" or "h:mm".
        case u'y':
        case u'Y':
        case u'm':
        case u'M':
        case u'd':
        case u'D':
        case u'h':
        case u'H':
        case u's':
        case u'S':
            return true;
        // Formats stop here because ";" starts the next section.
        case u';':
            return false; // only the first section decides
        default:
            break;
        }
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    // These ranges of built-in format ids count as date formats when the workbook gives no code of
    // its own for the id.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

/// "BC12" → column 54, row 11 (both from 0). False when the text is not a cell reference.
bool parseCellRef(QByteArrayView ref, int *column, int *row)
{
    // Letters are read in base 26 with A as 1, lower case folded by clearing the 0x20 bit. For
    // example, "BC" is 2 × 26 + 3 = 55. Both totals are checked while they grow, so a long run of
    // letters or digits cannot overflow.
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ((ref.at(i) >= 'A' && ref.at(i) <= 'Z') || (ref.at(i) >= 'a' && ref.at(i) <= 'z'))) {
        c = c * 26 + ((ref.at(i) & ~0x20) - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    qint64 r = 0;
    const qsizetype digits = i;
    while (i < ref.size() && ref.at(i) >= '0' && ref.at(i) <= '9') {
        r = r * 10 + (ref.at(i) - '0');
        if (r > kMaxRows)
            return false;
        ++i;
    }
    // Trailing characters (such as a "$"), no letters, no digits or row 0 all make the text not a
    // reference.
    if (i != ref.size() || c == 0 || digits == i || r == 0)
        return false;
    *column = static_cast<int>(c - 1);
    *row = static_cast<int>(r - 1);
    return true;
}

/// Excel writes a character XML cannot hold (a CR, a control character) as _xHHHH_, and an
/// underscore that would otherwise start such an escape as _x005F_.
QString decodeEscapes(QString text)
{
    // Text without "_x" is returned as it is, with no copy built.
    qsizetype at = text.indexOf(u"_x");
    if (at < 0)
        return text;
    auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'0' && u <= u'9' ? u - u'0'
            : u >= u'a' && u <= u'f'  ? u - u'a' + 10
            : u >= u'A' && u <= u'F'  ? u - u'A' + 10
                                      : -1;
    };
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    // An escape is exactly seven characters, "_xHHHH_", so the loop stops when fewer remain. For
    // example, "a_x000D_b" gives "a", a carriage return, then "b".
    while (at >= 0 && at + 7 <= text.size()) {
        int code = 0;
        // The closing underscore is checked first, then the four digits. A near miss such as
        // "_x12G4_" is not an escape, and the search resumes one character later.
        bool escape = text.at(at + 6) == u'_';
        for (int i = 2; escape && i < 6; ++i) {
            const int digit = hex(text.at(at + i));
            escape = digit >= 0;
            code = code * 16 + digit;
        }
        if (!escape) {
            at = text.indexOf(u"_x", at + 1);
            continue;
        }
        out += QStringView(text).sliced(from, at - from);
        out += QChar(static_cast<char16_t>(code));
        from = at + 7;
        at = text.indexOf(u"_x", from);
    }
    // Appends the text after the last escape.
    out += QStringView(text).sliced(from);
    return out;
}

/// The text of an <si> or <is> element: every <t>, skipping phonetic runs (<rPh>).
bool readRichText(XmlScanner &xml, QByteArrayView element, QString *out)
{
    // A self-closing element is empty text.
    out->clear();
    if (xml.selfClosing())
        return true;
    QByteArray storage;
    for (;;) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::End || token == XmlScanner::Token::Error)
            return false;
        // Only the element's own end tag finishes. End tags of <r> and <t> inside it are passed
        // over, so the <t> of every run is collected.
        if (token == XmlScanner::Token::EndTag) {
            if (xml.name() == element)
                return true;
            continue;
        }
        QByteArrayView text;
        if (xml.name() == "t") {
            if (!xml.text(&text, &storage))
                return false;
            *out += decodeEscapes(QString::fromUtf8(text));
        } else if (xml.name() == "rPh" && !xml.skipElement()) {
            return false;
        }
    }
}

/// Excel writes UTF-8; a part in UTF-16 (with its byte order mark) is made UTF-8 first.
void makeUtf8(QByteArray *part)
{
    // Text without a UTF-16 byte order mark is left unchanged. The mark picks the byte order, and
    // the two bytes of the mark are dropped before decoding.
    if (!part->startsWith("\xFF\xFE") && !part->startsWith("\xFE\xFF"))
        return;
    QStringDecoder decoder(part->startsWith("\xFF") ? QStringConverter::Utf16LE
                                                     : QStringConverter::Utf16BE);
    *part = QString(decoder.decode(QByteArrayView(*part).sliced(2))).toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------------------

class SpreadsheetReader::Backend
{
public:
    // A backend is created per opened file. readSheet fills the sheet and sets error only through
    // these calls.
    virtual ~Backend() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool readSheet(int index, SheetData *sheet, QString *error) = 0;
};

namespace {

/// A 97-2003 workbook, read whole into memory when opened.
class XlsBackend : public SpreadsheetReader::Backend
{
public:
    bool open(QByteArrayView data, const QString &name, QString *error)
    {
        m_name = name;
        const XlsWorkbook::Status status = m_book.open(data);
        if (status != XlsWorkbook::Status::Ok) {
            *error = message(status);
            return false;
        }
        // m_dateXfs is indexed by the XF number a cell carries. A format code the workbook defines
        // is inspected, and otherwise the built-in id ranges decide.
        const QList<int> &formats = m_book.formatIdOfXf();
        m_dateXfs.reserve(formats.size());
        for (int id : formats) {
            const auto code = m_book.formatCodes().constFind(id);
            m_dateXfs.append(code != m_book.formatCodes().cend() ? isDateFormatCode(*code)
                                                                 : isBuiltInDateFormat(id));
        }
        return true;
    }

    QStringList sheetNames() const override { return m_book.sheetNames(); }

    bool readSheet(int index, SheetData *sheet, QString *error) override
    {
        SheetBuilder builder;
        const bool date1904 = m_book.date1904();
        const XlsWorkbook::Status status
            = m_book.readSheet(index, [&](int row, int column, QVariant value, int xf) {
                  if (value.typeId() == QMetaType::Double && xf < m_dateXfs.size()
                      && m_dateXfs.at(xf))
                      value = serialToDate(value.toDouble(), date1904);
                  return builder.put(column, row, std::move(value));
              });
        if (status != XlsWorkbook::Status::Ok) {
            *error = builder.tooLarge() ? tooLargeMessage(m_name) : message(status);
            return false;
        }
        *sheet = builder.take();
        return true;
    }

private:
    // Statuses other than Encrypted, NotWorkbook and TooLarge read as a damaged file.
    QString message(XlsWorkbook::Status status) const
    {
        switch (status) {
        case XlsWorkbook::Status::Encrypted:
            return QStringLiteral("无法读取文件“%1”：工作簿有密码保护。").arg(m_name);
        case XlsWorkbook::Status::NotWorkbook:
            return QStringLiteral("无法读取文件“%1”：不是可以读取的Excel 97-2003工作簿，"
                                  "或工作簿有密码保护。")
                .arg(m_name);
        case XlsWorkbook::Status::TooLarge:
            return tooLargeMessage(m_name);
        default:
            return damagedMessage(m_name);
        }
    }

    QString m_name;
    XlsWorkbook m_book;
    QList<bool> m_dateXfs;
};

class OoxmlBackend : public SpreadsheetReader::Backend
{
public:
    bool open(const QByteArray &data, const QString &name, QString *error)
    {
        m_name = name;
        // The bytes are kept in a member, the buffer points at them and the zip reads the buffer.
        // Members are destroyed in reverse order, so the zip goes first, then the buffer, then the
        // bytes.
        m_data = data;
        m_buffer.setBuffer(&m_data);
        m_zip.setIoDevice(&m_buffer);
        if (!m_zip.open(QuaZip::mdUnzip)) {
            *error = damagedMessage(m_name);
            return false;
        }
        // Part names are keyed in lower case so lookups ignore case. Of two names differing only
        // in case, the later one listed wins.
        const QStringList parts = m_zip.getFileNameList();
        for (const QString &p : parts)
            m_parts.insert(p.toLower(), p);

        // This default is used when the package relationships are missing or name no office
        // document. When several are named, the last one wins.
        QString workbook = QStringLiteral("xl/workbook.xml");
        QByteArray rels;
        if (readPart(QStringLiteral("_rels/.rels"), &rels)) {
            const auto targets = relationships(rels, QString());
            for (const Relationship &r : targets) {
                if (r.type.endsWith(u"/officeDocument"))
                    workbook = r.target;
            }
        }
        // A binary workbook is refused by name or by the presence of its usual part.
        if (workbook.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)
            || m_parts.contains(QStringLiteral("xl/workbook.bin"))) {
            *error = QStringLiteral("无法读取文件“%1”：不支持Excel二进制工作簿(*.xlsb)，"
                                    "请在Excel中另存为 .xlsx 或 .xls 文件。")
                         .arg(m_name);
            return false;
        }
        QByteArray workbookXml;
        if (!readPart(workbook, &workbookXml)) {
            *error = damagedMessage(m_name);
            return false;
        }
        // For example, "xl/workbook.xml" gives folder "xl/" and relationships part
        // "xl/_rels/workbook.xml.rels". If that part is missing, targetById stays empty, every
        // sheet gets an empty part name, and reading that sheet fails later.
        const QString folder
            = workbook.contains(u'/') ? workbook.left(workbook.lastIndexOf(u'/') + 1) : QString();
        QByteArray workbookRels;
        readPart(folder + QStringLiteral("_rels/") + workbook.mid(folder.size())
                + QStringLiteral(".rels"),
            &workbookRels);
        QHash<QString, QString> targetById;
        QString sharedStrings, styles;
        for (const Relationship &r : relationships(workbookRels, folder)) {
            targetById.insert(r.id, r.target);
            if (r.type.endsWith(u"/sharedStrings"))
                sharedStrings = r.target;
            else if (r.type.endsWith(u"/styles"))
                styles = r.target;
        }

        // The relationship id is matched on the attribute's local name, so the namespace prefix in
        // "r:id" does not matter.
        QXmlStreamReader xml(workbookXml);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value(QStringLiteral("date1904"));
                m_date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                QString rid;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id")
                        rid = a.value().toString();
                }
                // Names and parts are appended together, so index i in sheetNames is index i in
                // m_sheetParts.
                m_sheets.append(xml.attributes().value(QStringLiteral("name")).toString());
                m_sheetParts.append(targetById.value(rid));
            }
        }
        if (xml.hasError()) {
            *error = damagedMessage(m_name);
            return false;
        }
        // Cells of type "s" need the shared strings, so a failure there fails the open. Failures
        // in the styles part only lose the date conversion.
        if (!sharedStrings.isEmpty() && !readSharedStrings(sharedStrings)) {
            *error = damagedMessage(m_name);
            return false;
        }
        if (!styles.isEmpty())
            readStyles(styles); // without styles, numbers stay numbers
        return true;
    }

    QStringList sheetNames() const override { return m_sheets; }

    bool readSheet(int index, SheetData *sheet, QString *error) override
    {
        QByteArray data;
        // The UTF-16 check runs on each sheet part before scanning.
        if (index < 0 || index >= m_sheetParts.size() || !readPart(m_sheetParts.at(index), &data)) {
            *error = damagedMessage(m_name);
            return false;
        }
        makeUtf8(&data);
        SheetBuilder builder;
        XmlScanner xml(data);
        int row = -1;
        int column = -1;
        for (;;) {
            const XmlScanner::Token token = xml.next();
            if (token == XmlScanner::Token::End)
                break;
            if (token == XmlScanner::Token::Error) {
                *error = damagedMessage(m_name);
                return false;
            }
            if (token != XmlScanner::Token::StartTag)
                continue;
            if (xml.name() == "row") {
                bool ok = false;
                const int r = xml.attribute("r").toInt(&ok);
                // Row numbers in the file start at 1. A missing or unreadable number means one
                // past the previous row, and column is reset so cells without references start at
                // column 0.
                row = ok && r > 0 ? r - 1 : row + 1;
                column = -1;
            } else if (xml.name() == "c") {
                int c = 0, r = 0;
                const QByteArrayView ref = xml.attribute("r");
                // A reference sets both row and column. Without one, the cell takes the next
                // column of the current row.
                if (!ref.isEmpty() && parseCellRef(ref, &c, &r)) {
                    column = c;
                    row = r;
                } else {
                    ++column;
                }
                // A cell seen before any row element goes in row 0.
                if (row < 0)
                    row = 0;
                bool ok = true;
                QVariant value = readCell(xml, &ok);
                if (!ok || !builder.put(column, row, std::move(value))) {
                    *error = builder.tooLarge() ? tooLargeMessage(m_name) : damagedMessage(m_name);
                    return false;
                }
            }
        }
        *sheet = builder.take();
        return true;
    }

private:
    struct Relationship
    {
        QString id, type, target;
    };

    /// The relationships of a .rels part, with targets resolved against folder.
    static QList<Relationship> relationships(const QByteArray &xmlData, const QString &folder)
    {
        QList<Relationship> list;
        QXmlStreamReader xml(xmlData);
        while (!xml.atEnd()) {
            // Elements other than Relationship are skipped.
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const auto a = xml.attributes();
            // External targets are not parts of the package and are dropped.
            if (a.value(QStringLiteral("TargetMode")) == u"External")
                continue;
            QString target = a.value(QStringLiteral("Target")).toString();
            // A leading "/" means the package root, and anything else is relative to folder. For
            // example, "worksheets/sheet1.xml" under "xl/" gives "xl/worksheets/sheet1.xml".
            target = target.startsWith(u'/') ? target.mid(1) : folder + target;
            list.append({ a.value(QStringLiteral("Id")).toString(),
                a.value(QStringLiteral("Type")).toString(), normalise(target) });
        }
        return list;
    }

    /// Resolves "." and ".." in a part name.
    static QString normalise(const QString &path)
    {
        // A ".." with nothing left to remove is dropped, so "../../a" gives "a".
        QStringList out;
        for (const QString &piece : path.split(u'/', Qt::SkipEmptyParts)) {
            if (piece == u"..") {
                if (!out.isEmpty())
                    out.removeLast();
            } else if (piece != u".") {
                out.append(piece);
            }
        }
        return out.join(u'/');
    }

    bool readPart(const QString &part, QByteArray *out)
    {
        // The name is looked up ignoring case, and the archive is then asked for its exact
        // spelling.
        const QString actual = m_parts.value(part.toLower());
        if (actual.isEmpty() || !m_zip.setCurrentFile(actual, QuaZip::csSensitive))
            return false;
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Inflated straight into one buffer of the stated size; the size is only a hint,
        // so the buffer still grows when the data runs past it.
        QByteArray data(
            static_cast<qsizetype>(std::clamp<qint64>(file.usize(), 0, kMaxPartBytes)) + 1,
            Qt::Uninitialized);
        qsizetype used = 0;
        for (;;) {
            if (used == data.size()) {
                // The buffer tops out at one byte past the limit. Filling it means the part is
                // larger than the limit, so it is refused.
                if (data.size() > kMaxPartBytes) {
                    file.close();
                    return false;
                }
                data.resize(std::min<qsizetype>(data.size() * 2, kMaxPartBytes + 1));
            }
            const qint64 n = file.read(data.data() + used, data.size() - used);
            if (n < 0) {
                file.close();
                return false;
            }
            if (n == 0)
                break;
            used += n;
        }
        data.truncate(used);
        file.close();
        // An error the zip reports when the entry is closed still fails the read.
        if (file.getZipError() != UNZ_OK)
            return false;
        *out = std::move(data);
        return true;
    }

    bool readSharedStrings(const QString &part)
    {
        QByteArray data;
        if (!readPart(part, &data))
            return false;
        makeUtf8(&data);
        XmlScanner xml(data);
        for (;;) {
            const XmlScanner::Token token = xml.next();
            if (token == XmlScanner::Token::End)
                return true;
            if (token == XmlScanner::Token::Error)
                return false;
            if (token != XmlScanner::Token::StartTag)
                continue;
            if (xml.name() == "sst") {
                const qsizetype count = xml.attribute("uniqueCount").toInt();
                // The reservation is capped by the part size, so an inflated uniqueCount cannot
                // force a huge allocation.
                m_strings.reserve(std::clamp<qsizetype>(count, 0, data.size() / 8));
            } else if (xml.name() == "si") {
                QString text;
                if (!readRichText(xml, "si", &text))
                    return false;
                // Strings are appended in document order, so the index stored in a "s" cell finds
                // its text.
                m_strings.append(std::move(text));
            }
        }
    }

    void readStyles(const QString &part)
    {
        QByteArray data;
        if (!readPart(part, &data))
            return;
        // Custom codes are collected as they are met. A numFmt that appears after cellXfs is not
        // known when the xf elements are read.
        QSet<int> dateFormats;
        QXmlStreamReader xml(data);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            // The flag ensures only xf elements inside cellXfs are counted. Those in cellStyleXfs
            // are not.
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt") {
                if (isDateFormatCode(a.value(QStringLiteral("formatCode")).toString()))
                    dateFormats.insert(a.value(QStringLiteral("numFmtId")).toInt());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = a.value(QStringLiteral("numFmtId")).toInt();
                // One entry per xf in order, so a cell's "s" attribute indexes this list. Parse
                // errors end the loop and keep what was read.
                m_dateStyles.append(isBuiltInDateFormat(id) || dateFormats.contains(id));
            }
        }
    }

    /// The value of the cell whose start tag was just read; ok false when its element is
    /// cut short.
    QVariant readCell(XmlScanner &xml, bool *ok)
    {
        const QByteArrayView type = xml.attribute("t");
        bool styleOk = false;
        const int style = xml.attribute("s").toInt(&styleOk);
        QByteArrayView value;
        QByteArray valueStorage;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // Reads children up to </c>: <v> for the value, <is> for inline text, and every other
        // element (such as a formula) skipped whole.
        if (!xml.selfClosing()) {
            for (;;) {
                const XmlScanner::Token token = xml.next();
                if (token == XmlScanner::Token::End || token == XmlScanner::Token::Error) {
                    *ok = false;
                    return {};
                }
                if (token == XmlScanner::Token::EndTag) {
                    if (xml.name() == "c")
                        break;
                    continue;
                }
                if (xml.name() == "v") {
                    hasValue = xml.text(&value, &valueStorage);
                    if (!hasValue) {
                        *ok = false;
                        return {};
                    }
                } else if (xml.name() == "is") {
                    hasInline = readRichText(xml, "is", &inlineText);
                    if (!hasInline) {
                        *ok = false;
                        return {};
                    }
                } else if (!xml.skipElement()) { // formulas and extensions
                    *ok = false;
                    return {};
                }
            }
        }
        // An inline-string cell takes its text only from <is>.
        if (type == "inlineStr")
            return hasInline ? QVariant(inlineText) : QVariant();
        if (!hasValue)
            return {};
        if (type == "s") {
            bool isIndex = false;
            const int i = value.trimmed().toInt(&isIndex);
            // An index that is not a number or is out of range gives an empty cell rather than an
            // error.
            return isIndex && i >= 0 && i < m_strings.size() ? QVariant(m_strings.at(i))
                                                             : QVariant();
        }
        if (type == "b")
            return QVariant(value.trimmed() != "0" && !value.trimmed().isEmpty());
        // Formula strings and error values are kept as text, e.g. "#N/A".
        if (type == "str" || type == "e")
            return QString::fromUtf8(value);
        if (type == "d") {
            const QString text = QString::fromUtf8(value.trimmed());
            const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
            // A valid ISO date-time at midnight becomes a date alone. Text that does not parse is
            // kept as text.
            if (dt.isValid())
                return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
            return QString::fromUtf8(value);
        }
        bool isNumber = false;
        const double number = value.trimmed().toDouble(&isNumber);
        // A value with no type that is not a number is kept as text.
        if (!isNumber)
            return QString::fromUtf8(value);
        // Only a style index that exists and points at a date format turns the number into a date.
        if (styleOk && style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style))
            return serialToDate(number, m_date1904);
        return number;
    }

    QString m_name;
    QByteArray m_data;
    QBuffer m_buffer;
    QuaZip m_zip;
    QHash<QString, QString> m_parts; ///< lower-case name → name in the archive
    QStringList m_sheets;
    QStringList m_sheetParts;
    QStringList m_strings;
    QList<bool> m_dateStyles;
    bool m_date1904 = false;
};

} // namespace

// ---------------------------------------------------------------------------------------

QVariant SheetData::cell(int c, int r) const
{
    // A position outside the stored rows, or past its row's end, gives an invalid QVariant.
    if (r < 0 || r >= rows.size() || c < 0)
        return {};
    const QVariantList &row = rows.at(r);
    return c < row.size() ? row.at(c) : QVariant();
}

QString SheetData::text(int c, int r) const
{
    return SpreadsheetReader::cellText(cell(c, r));
}

QString SheetData::toTabSeparated() const
{
    QString out;
    for (int r = 0; r < rowCount; ++r) {
        const QVariantList &row = rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += u'\t';
            QString cell = SpreadsheetReader::cellText(row.at(c));
            // Tabs and line breaks are written as escapes, so each row stays one line with the
            // same number of fields.
            cell.replace(u'\t', QLatin1String("\\t"))
                .replace(u'\r', QLatin1String("\\r"))
                .replace(u'\n', QLatin1String("\\n"));
            out += cell;
        }
        // The empty cells after a row's last value, in one go.
        out += QString(std::max<qsizetype>(columnCount - std::max<qsizetype>(row.size(), 1), 0),
            u'\t');
        out += u'\n';
    }
    return out;
}

SpreadsheetReader::SpreadsheetReader() = default;
SpreadsheetReader::~SpreadsheetReader() = default;

QString SpreadsheetReader::fileFilter()
{
    // Qt file-dialog filter text, with entries separated by ";;".
    return QStringLiteral("Excel spreadsheet (*.xls);;"
                          "Excel file (*.xls);;"
                          "Excel 12 Workbook (*.xlsx);;"
                          "Excel 12 Macro-Enabled Workbook (*.xlsm);;"
                          "Excel 12 Binary Workbook (*.xlsb);;"
                          "Excel 12 Template (*.xltx);;"
                          "Excel 12  Macro-Enabled Template (*.xltm)");
}

SpreadsheetReader::Format SpreadsheetReader::detectFormat(QByteArrayView head)
{
    // A head shorter than a signature matches neither and is Unknown.
    if (head.startsWith(QByteArrayView(kOle2Signature)))
        return Format::Xls;
    if (head.startsWith(QByteArrayView(kZipSignature)))
        return Format::OfficeOpenXml;
    return Format::Unknown;
}

bool SpreadsheetReader::open(const QString &path)
{
    // The previous workbook is dropped first, so a failed open leaves none open.
    m_backend.reset();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's reason is English: the learner gets Chinese words, the reason a detail line.
        const QString why = file.error() == QFileDevice::PermissionsError
            ? QStringLiteral("没有读取权限")
            : !QFileInfo::exists(path) ? QStringLiteral("文件不存在")
                                       : QStringLiteral("无法读取");
        m_error = QStringLiteral("无法打开文件“%1”：%2。\n详细信息：%3")
                      .arg(fileLabel(path), why, file.errorString());
        return false;
    }
    // peek leaves the bytes in place for the readAll below.
    const Format format = detectFormat(file.peek(8));
    switch (format) {
    case Format::Xls:
    case Format::OfficeOpenXml: {
        // The per-part cap also bounds the whole file read into memory.
        if (file.size() > kMaxPartBytes) {
            m_error = tooLargeMessage(fileLabel(path));
            return false;
        }
        const QByteArray data = file.readAll();
        return format == Format::Xls ? openXls(data, fileLabel(path))
                                     : openOfficeOpenXml(data, fileLabel(path));
    }
    case Format::Unknown:
        break;
    }
    m_error = QStringLiteral(
        "无法读取文件“%1”：不是Excel工作簿(*.xls, *.xlsx, *.xlsm, *.xltx, *.xltm)。")
                  .arg(fileLabel(path));
    return false;
}

// The backend is kept only when its open succeeds. Otherwise m_backend stays empty and m_error
// holds the backend's message.
template <typename BackendType>
bool SpreadsheetReader::openWith(const QByteArray &data, const QString &name)
{
    m_backend.reset();
    m_error.clear();
    auto backend = std::make_unique<BackendType>();
    if (!backend->open(data, name, &m_error))
        return false;
    m_backend = std::move(backend);
    return true;
}

bool SpreadsheetReader::openXls(const QByteArray &data, const QString &name)
{
    return openWith<XlsBackend>(data, name);
}

bool SpreadsheetReader::openOfficeOpenXml(const QByteArray &data, const QString &name)
{
    return openWith<OoxmlBackend>(data, name);
}

QStringList SpreadsheetReader::sheetNames() const
{
    return m_backend ? m_backend->sheetNames() : QStringList();
}

bool SpreadsheetReader::readSheet(int index, SheetData *sheet)
{
    m_error.clear();
    if (!m_backend) {
        m_error = QStringLiteral("没有打开的工作簿。");
        return false;
    }
    SheetData read;
    // Reads into a local, so *sheet is left unchanged when the read fails.
    if (!m_backend->readSheet(index, &read, &m_error))
        return false;
    *sheet = std::move(read);
    return true;
}

QString SpreadsheetReader::cellText(const QVariant &value)
{
    // Invalid and null values both give empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Booleans read "True" or "False". Numbers go through numberText, and dates and times use
        // fixed ISO-like patterns.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}
