/*
 * Scans worksheet XML in place: next() finds each '<' with memchr and passes it to readTag(),
 * which records the tag's local name, its raw attribute span and whether it ends or self-closes,
 * looping past comments, declarations and processing instructions. attribute() reads the span
 * readTag() left for the current tag, so it must be called before anything moves on; text() and
 * skipElement() advance through the element's end tag. Names, attribute values and plain text are
 * views into the scanned bytes, so that buffer must outlive them.
 */
#include "xmlscanner.h"

#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Drops everything up to the last colon: "x:row" gives "row"; a name without a colon is returned
// as it is.
QByteArrayView localName(QByteArrayView name)
{
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

/// Where needle starts in [from, end), or nullptr.
const char *find(const char *from, const char *end, QByteArrayView needle)
{
    // Checked first so that a range shorter than the needle, including an empty one, returns
    // nullptr without a search.
    if (end - from < needle.size())
        return nullptr;
    const qsizetype at = QByteArrayView(from, end - from).indexOf(needle);
    return at < 0 ? nullptr : from + at;
}

void appendUtf8(QByteArray *out, char32_t c)
{
    // NUL, UTF-16 surrogates and values past U+10FFFF become U+FFFD. For U+00E9 the two-byte
    // branch writes 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0)
        c = 0xFFFD;
    if (c < 0x80) {
        out->append(static_cast<char>(c));
    } else if (c < 0x800) {
        out->append(static_cast<char>(0xC0 | (c >> 6)));
        out->append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->append(static_cast<char>(0xE0 | (c >> 12)));
        out->append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->append(static_cast<char>(0xF0 | (c >> 18)));
        out->append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

/// Character data with its entities and line ends decoded, appended to out.
void appendDecoded(QByteArray *out, QByteArrayView raw)
{
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '\r') {
            out->append('\n'); // XML reads CR LF and a lone CR as LF
            if (i + 1 < raw.size() && raw.at(i + 1) == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out->append(c);
            continue;
        }
        // An '&' with no ';' within twelve bytes after it is copied as a plain character, so a
        // stray ampersand does not swallow the text after it.
        const qsizetype semicolon = raw.indexOf(';', i);
        if (semicolon < 0 || semicolon - i > 12) {
            out->append(c);
            continue;
        }
        const QByteArrayView entity = raw.sliced(i + 1, semicolon - i - 1);
        if (entity == "amp")
            out->append('&');
        else if (entity == "lt")
            out->append('<');
        else if (entity == "gt")
            out->append('>');
        else if (entity == "quot")
            out->append('"');
        else if (entity == "apos")
            out->append('\'');
        else if (entity.startsWith('#')) {
            bool ok = false;
            // "&#233;" is read as decimal and "&#xE9;" as hexadecimal; digits that do not parse,
            // or a value too large for uint, give U+FFFD.
            const uint code = entity.startsWith("#x") || entity.startsWith("#X")
                ? entity.sliced(2).toUInt(&ok, 16)
                : entity.sliced(1).toUInt(&ok, 10);
            appendUtf8(out, ok ? code : 0xFFFD);
        } else {
            out->append(raw.sliced(i, semicolon - i + 1)); // unknown: kept as written
        }
        i = semicolon;
    }
}

} // namespace

XmlScanner::XmlScanner(QByteArrayView xml) : m_pos(xml.data()), m_end(xml.data() + xml.size())
{
}

XmlScanner::Token XmlScanner::next()
{
    for (;;) {
        const char *lt = static_cast<const char *>(std::memchr(m_pos, '<', m_end - m_pos));
        if (!lt) {
            m_pos = m_end;
            return Token::End;
        }
        m_pos = lt;
        if (!readTag())
            return Token::Error;
        // A null name means readTag() passed over a comment, declaration or processing
        // instruction, so the search goes on from where it stopped.
        if (!m_name.isNull())
            return m_endTag ? Token::EndTag : Token::StartTag;
    }
}

/// Reads the markup at m_pos ('<'). A comment, processing instruction, CDATA section or
/// declaration is passed over and leaves m_name null.
bool XmlScanner::readTag()
{
    // Reset first, so skipped or failed markup leaves no name or attributes from the previous tag.
    m_name = {};
    m_attributes = {};
    m_selfClosing = m_endTag = false;
    const char *p = m_pos + 1;
    auto skipPast = [&](QByteArrayView terminator) {
        const char *at = find(p, m_end, terminator);
        if (!at)
            return false;
        m_pos = at + terminator.size();
        return true;
    };
    const QByteArrayView rest(p, m_end - p);
    // "!--" and "![CDATA[" must be tested before the bare "!", which would end a comment or CDATA
    // section at its first '>'.
    if (rest.startsWith("?"))
        return skipPast("?>");
    if (rest.startsWith("!--"))
        return skipPast("-->");
    if (rest.startsWith("![CDATA["))
        return skipPast("]]>");
    if (rest.startsWith("!"))
        return skipPast(">");
    if (rest.startsWith("/")) {
        m_endTag = true;
        ++p;
    }
    const char *nameStart = p;
    // The name ends at whitespace, '>' or '/', so "<br/>" yields "br"; an empty name, or one
    // running to the end of the input, fails.
    while (p < m_end && !isSpace(*p) && *p != '>' && *p != '/')
        ++p;
    if (p == nameStart || p >= m_end)
        return false;
    m_name = localName(QByteArrayView(nameStart, p - nameStart));
    const char *attributesStart = p;
    char quote = 0;
    // A '>' inside a quoted value does not end the tag; an unclosed quote runs to the end of the
    // input and fails.
    while (p < m_end && (quote || *p != '>')) {
        if (quote && *p == quote)
            quote = 0;
        else if (!quote && (*p == '"' || *p == '\''))
            quote = *p;
        ++p;
    }
    if (p >= m_end)
        return false;
    // In "<c r="A1"/>" the byte before '>' is '/', which marks the tag self-closing and is kept
    // out of the attribute span; an end tag never counts as self-closing.
    m_selfClosing = !m_endTag && p > attributesStart && p[-1] == '/';
    m_attributes = QByteArrayView(attributesStart, p - attributesStart - (m_selfClosing ? 1 : 0));
    m_pos = p + 1;
    return true;
}

QByteArrayView XmlScanner::attribute(QByteArrayView wanted) const
{
    const char *p = m_attributes.data();
    const char *end = p + m_attributes.size();
    while (p < end) {
        while (p < end && isSpace(*p))
            ++p;
        const char *nameStart = p;
        while (p < end && *p != '=' && !isSpace(*p))
            ++p;
        const QByteArrayView attributeName(nameStart, p - nameStart);
        while (p < end && (isSpace(*p) || *p == '='))
            ++p;
        // An unquoted value stops the search with a null view, even if a later attribute would
        // match.
        if (p >= end || (*p != '"' && *p != '\''))
            return {};
        const char quote = *p++;
        const char *valueStart = p;
        while (p < end && *p != quote)
            ++p;
        if (p >= end)
            return {};
        // Namespace declarations are skipped, so looking up "id" matches "r:id" but never
        // "xmlns:id".
        if (localName(attributeName) == wanted && !attributeName.startsWith("xmlns"))
            return QByteArrayView(valueStart, p - valueStart);
        ++p;
    }
    return {};
}

bool XmlScanner::text(QByteArrayView *out, QByteArray *storage)
{
    // A self-closing element has no content: an empty, non-null view, with the position left after
    // the tag.
    if (m_selfClosing) {
        *out = QByteArrayView("", 0);
        return true;
    }
    // The common case: plain characters up to the element's own end tag.
    const char *lt = static_cast<const char *>(std::memchr(m_pos, '<', m_end - m_pos));
    if (!lt)
        return false;
    const QByteArrayView plain(m_pos, lt - m_pos);
    // Taken only when the first '<' opens an end tag; that tag is consumed without comparing its
    // name.
    if (lt + 1 < m_end && lt[1] == '/' && !plain.contains('&') && !plain.contains('\r')) {
        m_pos = lt;
        if (!readTag())
            return false;
        *out = plain;
        return true;
    }
    storage->clear();
    // Counts open child elements; the end tag met at depth zero closes the current element. Child
    // tags are dropped, only their text is kept.
    int depth = 0;
    for (;;) {
        lt = static_cast<const char *>(std::memchr(m_pos, '<', m_end - m_pos));
        if (!lt)
            return false;
        appendDecoded(storage, QByteArrayView(m_pos, lt - m_pos));
        m_pos = lt;
        const QByteArrayView rest(lt, m_end - lt);
        // CDATA content is copied without entity or line-end decoding; 9 is the length of
        // "<![CDATA[".
        if (rest.startsWith("<![CDATA[")) {
            const char *close = find(lt + 9, m_end, "]]>");
            if (!close)
                return false;
            storage->append(QByteArrayView(lt + 9, close - lt - 9));
            m_pos = close + 3;
            continue;
        }
        if (!readTag())
            return false;
        // Skipped markup and self-closing children leave the depth unchanged.
        if (m_name.isNull() || m_selfClosing)
            continue;
        if (!m_endTag) {
            ++depth;
        } else if (depth-- == 0) {
            *out = *storage;
            return true;
        }
    }
}

bool XmlScanner::skipElement()
{
    if (m_selfClosing)
        return true;
    int depth = 0;
    for (;;) {
        const Token t = next();
        // The end of the input or incomplete markup before the matching end tag gives false.
        if (t == Token::End || t == Token::Error)
            return false;
        if (t == Token::StartTag && !m_selfClosing)
            ++depth;
        else if (t == Token::EndTag && depth-- == 0)
            return true;
    }
}
