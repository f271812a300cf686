// The GLib headers name things "signals", which Qt's headers turn into a macro: they come
// first.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include "xlsreader.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Record types of the workbook stream.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;

// The workbook stream is read whole; past this it is refused rather than held in memory.
constexpr gsf_off_t kMaxStreamBytes = 256ll * 1024 * 1024;

// Reads little-endian whatever the host order is. The caller must have checked that two bytes are
// available at p.
quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Copies the bits through memcpy instead of casting the pointer, so the eight stored bytes become
// the double with the same bit pattern.
double f64(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

/// The number an RK value packs: a 30-bit integer or the high 30 bits of a double, either
/// possibly divided by 100.
double rkValue(quint32 rk)
{
    // For example, rk = 402 has bit 1 set, so the integer is 402 >> 2 = 100. rk = 403 also has bit
    // 0 set and gives 100 / 100 = 1.0. Casting to qint32 first makes the shift carry the sign for
    // negative integers.
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<qint32>(rk) >> 2);
    } else {
        // The two flag bits are cleared, and the remaining 30 bits become the top of a 64-bit
        // pattern whose low 32 bits are zero.
        const quint64 bits = static_cast<quint64>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

QString errorText(quint8 code)
{
    // Any code not listed here also yields "#N/A".
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    case 0x2B:
        return QStringLiteral("#GETTING_DATA");
    default:
        return QStringLiteral("#N/A");
    }
}

// body is a view into the stream that the cursor walks, so it is valid only while that byte array
// lives.
struct Record
{
    quint16 type = 0;
    QByteArrayView body;
};

/// Walks the records of the workbook stream from a given offset.
class RecordCursor
{
public:
    RecordCursor(QByteArrayView stream, qsizetype offset) : m_stream(stream), m_pos(offset) { }

    /// The next record; false at the end of the stream, and also (with damaged()) when a
    /// record runs past it.
    bool next(Record *record)
    {
        // Each record starts with a four-byte header: the type and then the body length, both
        // 16-bit. Every false return sets m_damaged, including when the cursor simply reaches the
        // end of the stream.
        if (m_pos < 0 || m_pos + 4 > m_stream.size()) {
            m_damaged = true;
            return false;
        }
        const char *p = m_stream.data() + m_pos;
        const quint16 length = u16(p + 2);
        if (m_pos + 4 + length > m_stream.size()) {
            m_damaged = true;
            return false;
        }
        record->type = u16(p);
        // The body length comes from the 16-bit header field, so a single record body is at most
        // 65535 bytes; longer data continues in CONTINUE records.
        record->body = m_stream.sliced(m_pos + 4, length);
        m_pos += 4 + length;
        return true;
    }

    /// The bodies of the CONTINUE records that follow the current record, which are taken.
    QList<QByteArrayView> continuations()
    {
        QList<QByteArrayView> parts;
        // Peeks at the next record's type without consuming it, and stops at the first record that
        // is not a CONTINUE. The records taken here advance the cursor, so the main loop never
        // sees them.
        while (m_pos + 4 <= m_stream.size() && u16(m_stream.data() + m_pos) == kContinue) {
            Record r;
            if (!next(&r))
                break;
            parts.append(r.body);
        }
        return parts;
    }

    bool damaged() const { return m_damaged; }

private:
    QByteArrayView m_stream;
    qsizetype m_pos;
    bool m_damaged = false;
};

/// A record body and its CONTINUE records read as one, the way BIFF8 text is split: a
/// string's characters that spill into the next piece start there with a fresh flags byte
/// saying whether they are one or two bytes each.
class Pieces
{
public:
    // m_pos starts at an offset into the first part, past the fields the caller has already read
    // by hand.
    Pieces(QByteArrayView first, const QList<QByteArrayView> &rest, qsizetype start)
        : m_parts { first }, m_pos(start)
    {
        m_parts.append(rest);
    }

    bool atEnd()
    {
        // Moves past exhausted parts without reading any flags byte. Plain numbers and skipped
        // bytes therefore cross a piece boundary unchanged, unlike characters().
        while (m_part < m_parts.size() && m_pos >= m_parts.at(m_part).size()) {
            ++m_part;
            m_pos = 0;
        }
        return m_part >= m_parts.size();
    }

    // Copies n bytes, crossing into later parts as needed. A null out only advances the position.
    // It fails if the parts run out before n bytes.
    bool bytes(qsizetype n, char *out)
    {
        while (n > 0) {
            if (atEnd())
                return false;
            const QByteArrayView part = m_parts.at(m_part);
            const qsizetype take = std::min(n, part.size() - m_pos);
            if (out) {
                std::memcpy(out, part.data() + m_pos, static_cast<size_t>(take));
                out += take;
            }
            m_pos += take;
            n -= take;
        }
        return true;
    }

    // Counts above 2^31 are refused before the cast to qsizetype. Phonetic sizes are 32-bit, while
    // runs give at most 4 * 65535 bytes.
    bool skip(qint64 n) { return n <= (1ll << 31) && bytes(static_cast<qsizetype>(n), nullptr); }

    template <typename T>
    bool number(T *value)
    {
        char raw[sizeof(T)];
        if (!bytes(sizeof raw, raw))
            return false;
        *value = qFromLittleEndian<T>(raw);
        return true;
    }

    /// count characters; wide says how the first ones are stored.
    bool characters(quint32 count, bool wide, QString *out)
    {
        // The reservation is capped at 1 << 20 characters, so a forged count cannot trigger a huge
        // allocation before any byte has been checked.
        out->reserve(out->size() + static_cast<qsizetype>(std::min<quint32>(count, 1u << 20)));
        while (count > 0) {
            if (m_part >= m_parts.size())
                return false;
            // When a piece ends with characters still owed, the next piece opens with a fresh
            // flags byte. Bit 0x01 of that byte switches between one and two bytes per character.
            if (m_pos >= m_parts.at(m_part).size()) {
                if (++m_part >= m_parts.size())
                    return false;
                m_pos = 0;
                quint8 flags = 0;
                if (!number(&flags))
                    return false;
                wide = flags & 0x01;
                continue;
            }
            const QByteArrayView part = m_parts.at(m_part);
            const qsizetype available = part.size() - m_pos;
            // Only whole characters are taken. For example, with 5 bytes left in a wide piece, n
            // is 2, and the single leftover byte makes n 0 on the next pass, which fails.
            const qsizetype n = std::min<qsizetype>(count, wide ? available / 2 : available);
            if (n == 0)
                return false; // half a character before the piece ends
            const char *p = part.data() + m_pos;
            if (wide) {
                const qsizetype old = out->size();
                out->resize(old + n);
                // Converts the little-endian 16-bit units straight into the QString's buffer after
                // resizing it.
                qFromLittleEndian<char16_t>(p, n, out->data() + old);
            } else {
                // One-byte characters are read as Latin-1, that is, as UTF-16 units whose high
                // byte is zero.
                out->append(QLatin1String(p, n));
            }
            m_pos += wide ? 2 * n : n;
            count -= static_cast<quint32>(n);
        }
        return true;
    }

    /// A BIFF8 string: its length (one or two bytes), flags, the run and phonetic counts
    /// the flags announce, the characters, then the runs and phonetic data, which are
    /// skipped.
    bool unicodeString(bool shortLength, QString *out)
    {
        // BOUNDSHEET names use a one-byte length; FORMAT, SST, LABEL and STRING text use two
        // bytes.
        quint32 length = 0;
        if (shortLength) {
            quint8 n = 0;
            if (!number(&n))
                return false;
            length = n;
        } else {
            quint16 n = 0;
            if (!number(&n))
                return false;
            length = n;
        }
        quint8 flags = 0;
        if (!number(&flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        // Bit 0x08 announces a 16-bit count of formatting runs and bit 0x04 a 32-bit size of
        // phonetic data. Both are read before the characters, but their bytes follow the
        // characters.
        if ((flags & 0x08) && !number(&runs))
            return false;
        if ((flags & 0x04) && !number(&phonetic))
            return false;
        out->clear();
        // Each formatting run takes four bytes. Skipping the runs and the phonetic block leaves
        // the position at the start of the next string, which SST parsing relies on.
        return characters(length, flags & 0x01, out) && skip(4ll * runs) && skip(phonetic);
    }

private:
    QList<QByteArrayView> m_parts;
    qsizetype m_part = 0;
    qsizetype m_pos;
};

/// The code page numbers of BIFF5/7 as codec names.
QByteArray codecName(int codePage)
{
    // Numbers not listed become "cp" followed by the number; for example, 1251 gives "cp1251".
    // decodeBytes falls back to Latin-1 when the decoder does not know a name.
    switch (codePage) {
    case 367:
        return "US-ASCII";
    case 1200:
        return "UTF-16LE";
    case 10000:
    case 32768:
        return "macintosh";
    case 32769:
        return "windows-1252";
    default:
        return "cp" + QByteArray::number(codePage);
    }
}

struct GObjectUnref
{
    // Lets GRef release libgsf objects through g_object_unref when they go out of scope, on every
    // early return below.
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

/// The workbook stream of a compound file: "Workbook", or "Book" as Excel 5 and 95 name it.
XlsWorkbook::Status workbookStream(QByteArrayView file, QByteArray *stream)
{
    // gsf_init runs once per process, even when several threads open workbooks.
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
    // FALSE tells libgsf not to free the bytes, so the input only borrows file's data, which
    // outlives it within this function.
    GRef<GsfInput> input(gsf_input_memory_new(
        reinterpret_cast<const guint8 *>(file.data()), file.size(), FALSE));
    if (!input)
        return XlsWorkbook::Status::Damaged;
    GError *error = nullptr;
    GRef<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    // Only whether ole was created decides the result; the error message itself is discarded.
    if (error)
        g_error_free(error);
    if (!ole)
        return XlsWorkbook::Status::Damaged;
    int workbook = -1, book = -1;
    bool encryptedPackage = false;
    const int children = gsf_infile_num_children(ole.get());
    for (int i = 0; i < children; ++i) {
        const char *name = gsf_infile_name_by_index(ole.get(), i);
        if (!name)
            continue;
        // Workbook and Book are matched without regard to case, and EncryptedPackage exactly.
        if (g_ascii_strcasecmp(name, "Workbook") == 0)
            workbook = i;
        else if (g_ascii_strcasecmp(name, "Book") == 0)
            book = i;
        else if (std::strcmp(name, "EncryptedPackage") == 0)
            encryptedPackage = true; // an Office Open XML workbook under a password
    }
    // Workbook is preferred when a file has both streams.
    const int chosen = workbook >= 0 ? workbook : book;
    if (chosen < 0)
        return encryptedPackage ? XlsWorkbook::Status::Encrypted
                                : XlsWorkbook::Status::NotWorkbook;
    GRef<GsfInput> child(gsf_infile_child_by_index(ole.get(), chosen));
    if (!child)
        return XlsWorkbook::Status::Damaged;
    const gsf_off_t size = gsf_input_size(child.get());
    if (size < 0)
        return XlsWorkbook::Status::Damaged;
    if (size > kMaxStreamBytes)
        return XlsWorkbook::Status::TooLarge;
    // Qt::Uninitialized skips zero-filling, since the read overwrites every byte. A zero-size
    // stream stays empty and is later rejected by readGlobals for having no BOF.
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size > 0
        && !gsf_input_read(child.get(), static_cast<size_t>(size),
            reinterpret_cast<guint8 *>(data.data())))
        return XlsWorkbook::Status::Damaged;
    *stream = std::move(data);
    return XlsWorkbook::Status::Ok;
}

} // namespace

XlsWorkbook::Status XlsWorkbook::open(QByteArrayView file)
{
    *this = XlsWorkbook();
    const Status status = workbookStream(file, &m_stream);
    if (status != Status::Ok)
        return status;
    // m_stream stays in the object, because readSheet walks it again and every Record body views
    // into it.
    return readGlobals();
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names.append(s.name);
    return names;
}

QString XlsWorkbook::decodeBytes(QByteArrayView bytes) const
{
    // A stateless decoder keeps each call independent, so a partial character at the end of one
    // string cannot affect the next.
    QStringDecoder decoder(m_codecName.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

XlsWorkbook::Status XlsWorkbook::readGlobals()
{
    RecordCursor cursor(m_stream, 0);
    Record r;
    // The stream must begin with a BOF whose body holds at least the version field and one field
    // after it.
    if (!cursor.next(&r) || r.type != kBof || r.body.size() < 4)
        return Status::NotWorkbook;
    // A version field of 0x0500 switches all text reading to the single-byte, code-page form used
    // by BIFF5/7.
    m_biff5 = u16(r.body.data()) == 0x0500;
    for (;;) {
        if (!cursor.next(&r))
            return Status::Damaged; // the globals end with an EOF record
        const char *p = r.body.data();
        const qsizetype size = r.body.size();
        switch (r.type) {
        case kEof:
            return Status::Ok;
        case kFilePass:
            return Status::Encrypted;
        case kCodePage:
            // CODEPAGE is used only in BIFF5 files. BIFF8 text is read through Pieces, whose flags
            // give one or two bytes per character, and never passes through the codec.
            if (size >= 2 && m_biff5)
                m_codecName = codecName(u16(p));
            break;
        case kDateMode:
            if (size >= 2)
                m_date1904 = u16(p) == 1;
            break;
        case kXf:
            // XF records are appended in stream order, so an XF index from a cell looks up its
            // format number at that position; offset 2 holds the format number.
            if (size >= 4)
                m_xfFormats.append(u16(p + 2));
            break;
        case kFormat: {
            if (size < 3)
                break;
            QString code;
            // The format index is at offset 0. BIFF5 follows it with a length byte and code-page
            // bytes; BIFF8 follows it with a two-byte-length string that may continue into
            // CONTINUE records.
            if (m_biff5) {
                const int length = static_cast<quint8>(p[2]);
                if (3 + length > size)
                    return Status::Damaged;
                code = decodeBytes(r.body.sliced(3, length));
            } else {
                Pieces pieces(r.body, cursor.continuations(), 2);
                if (!pieces.unicodeString(false, &code))
                    return Status::Damaged;
            }
            m_formatCodes.insert(u16(p), code);
            break;
        }
        case kBoundSheet: {
            if (size < 7)
                return Status::Damaged;
            Sheet sheet;
            // The offset points at the sheet's own BOF within the workbook stream; readSheet
            // starts its cursor there. The byte at offset 5 gives the sheet kind.
            sheet.offset = u32(p);
            const quint8 kind = static_cast<quint8>(p[5]);
            if (m_biff5) {
                const int length = static_cast<quint8>(p[6]);
                if (7 + length > size)
                    return Status::Damaged;
                sheet.name = decodeBytes(r.body.sliced(7, length));
            } else {
                // BOUNDSHEET names are read without CONTINUE records, and a name longer than the
                // record body fails as Damaged.
                Pieces pieces(r.body, {}, 6);
                if (!pieces.unicodeString(true, &sheet.name))
                    return Status::Damaged;
            }
            if (kind == 0) // a worksheet; charts, macro and module sheets hold no cells to import
                m_sheets.append(sheet);
            break;
        }
        case kSst: {
            if (size < 8)
                return Status::Damaged;
            // Offset 4 holds the count of unique strings, which is the number of entries in the
            // table. The reservation is capped at 65536 so that a large stated count allocates
            // nothing up front.
            const quint32 unique = u32(p + 4);
            Pieces pieces(r.body, cursor.continuations(), 8);
            m_strings.reserve(static_cast<qsizetype>(std::min<quint32>(unique, 1u << 16)));
            // Some writers state more strings than they write; the strings a cell refers
            // to are checked when the cell is read.
            for (quint32 i = 0; i < unique && !pieces.atEnd(); ++i) {
                QString s;
                if (!pieces.unicodeString(false, &s))
                    return Status::Damaged;
                m_strings.append(std::move(s));
            }
            break;
        }
        default:
            break;
        }
    }
}

// An out-of-range index is reported as Damaged. Cells reach sink in stream order, and a sink
// returning false stops the read with TooLarge.
XlsWorkbook::Status XlsWorkbook::readSheet(int index, const CellSink &sink) const
{
    if (index < 0 || index >= m_sheets.size())
        return Status::Damaged;
    RecordCursor cursor(m_stream, static_cast<qsizetype>(m_sheets.at(index).offset));
    Record r;
    if (!cursor.next(&r) || r.type != kBof)
        return Status::Damaged;
    // For example, a sheet BOF, a chart BOF, a chart EOF and then the sheet EOF take nested to 1,
    // back to 0, and then return Ok.
    int nested = 0; // an embedded chart is a substream of its own, with its own BOF and EOF
    int formulaRow = -1, formulaColumn = -1, formulaXf = 0; // waiting for its STRING record
    // BIFF5 text has a two-byte length and code-page bytes. BIFF8 text may continue in CONTINUE
    // records, which this lambda consumes from the shared cursor.
    auto text = [&](const Record &record, qsizetype start, QString *out) {
        if (m_biff5) {
            if (record.body.size() < start + 2)
                return false;
            const quint16 length = u16(record.body.data() + start);
            if (start + 2 + length > record.body.size())
                return false;
            *out = decodeBytes(record.body.sliced(start + 2, length));
            return true;
        }
        Pieces pieces(record.body, cursor.continuations(), start);
        return pieces.unicodeString(false, out);
    };
    for (;;) {
        if (!cursor.next(&r))
            return Status::Damaged;
        const char *p = r.body.data();
        const qsizetype size = r.body.size();
        if (r.type == kBof) {
            ++nested;
            continue;
        }
        if (r.type == kEof) {
            if (nested-- == 0)
                return Status::Ok;
            continue;
        }
        if (nested > 0)
            continue;
        // Most cell records begin with row, column and XF index. Records shorter than these fields
        // get 0, and the cell cases below check their own sizes.
        const int row = size >= 4 ? u16(p) : 0;
        const int column = size >= 4 ? u16(p + 2) : 0;
        const int xf = size >= 6 ? u16(p + 4) : 0;
        QVariant value;
        switch (r.type) {
        case kLabelSst: {
            if (size < 10)
                return Status::Damaged;
            const quint32 i = u32(p + 6);
            // The index is checked against the strings actually read, because the SST may state
            // more strings than it holds.
            if (i >= static_cast<quint32>(m_strings.size()))
                return Status::Damaged;
            value = m_strings.at(static_cast<qsizetype>(i));
            break;
        }
        case kLabel:
        case kRString: { // rich text: its runs follow the text and are left out
            QString s;
            if (!text(r, 6, &s))
                return Status::Damaged;
            value = s;
            break;
        }
        case kNumber:
            if (size < 14)
                return Status::Damaged;
            value = f64(p + 6);
            break;
        case kRk:
            if (size < 10)
                return Status::Damaged;
            value = rkValue(u32(p + 6));
            break;
        case kMulRk: {
            // The body is row, first column, six bytes per cell (XF index and then the RK value),
            // and a closing two-byte column. Its size is therefore 6 plus a multiple of 6, and the
            // loop stops before that closing field.
            if (size < 6 || (size - 6) % 6 != 0)
                return Status::Damaged;
            for (qsizetype at = 4, c = column; at + 6 <= size - 2; at += 6, ++c) {
                if (!sink(row, static_cast<int>(c), rkValue(u32(p + at + 2)), u16(p + at)))
                    return Status::TooLarge;
            }
            // Each cell has already gone to sink with its own XF index, so the shared call below
            // is skipped.
            continue;
        }
        case kBoolErr:
            if (size < 8)
                return Status::Damaged;
            // A nonzero byte 7 marks an error code in byte 6; otherwise byte 6 is the boolean
            // value.
            value = p[7] ? QVariant(errorText(static_cast<quint8>(p[6])))
                         : QVariant(p[6] != 0);
            break;
        case kFormula:
            if (size < 20)
                return Status::Damaged;
            // Any new FORMULA cancels a pending STRING, so a STRING record arriving later is not
            // attached to an older cell.
            formulaRow = -1;
            // The result occupies bytes 6 to 13. Unless the last two bytes are 0xFFFF, it is a
            // plain double; otherwise byte 6 tells which kind of value follows.
            if (u16(p + 12) != 0xFFFF) {
                value = f64(p + 6);
                break;
            }
            switch (static_cast<quint8>(p[6])) {
            case 0: // text, in the STRING record that follows
                formulaRow = row;
                formulaColumn = column;
                formulaXf = xf;
                break;
            case 1:
                value = p[8] != 0;
                break;
            case 2:
                value = errorText(static_cast<quint8>(p[8]));
                break;
            default: // empty text
                break;
            }
            break;
        case kString: {
            // A STRING with no pending text formula is ignored.
            if (formulaRow < 0)
                continue;
            QString s;
            if (!text(r, 0, &s))
                return Status::Damaged;
            if (!sink(formulaRow, formulaColumn, s, formulaXf))
                return Status::TooLarge;
            formulaRow = -1;
            continue;
        }
        default:
            continue;
        }
        // Cases that leave value invalid, such as a formula waiting for its STRING record or a
        // formula with empty text, send nothing to sink here.
        if (value.isValid() && !sink(row, column, std::move(value), xf))
            return Status::TooLarge;
    }
}
