#pragma once

#include <QByteArray>
#include <QByteArrayView>

/// A forward-only scanner over the UTF-8 XML of a worksheet part: start and end tags, their
/// attributes and the text of an element; comments, processing instructions and the
/// document type are skipped, a prefix is dropped from a name. Used where a workbook is
/// large (a worksheet of many thousand cells), where it is several times faster than
/// QXmlStreamReader, which turns the whole part into UTF-16 token by token. It checks
/// that tags are complete, not that they nest. One thread at a time.
class XmlScanner
{
public:
    enum class Token { StartTag, EndTag, End, Error };

    explicit XmlScanner(QByteArrayView xml);

    /// Moves to the next start or end tag; text between tags is passed over. A
    /// self-closing tag is a start tag with selfClosing().
    Token next();
    /// The local name of the current tag (without its prefix).
    QByteArrayView name() const { return m_name; }
    bool selfClosing() const { return m_selfClosing; }
    /// The raw value of an attribute of the current start tag, by local name; a null view
    /// when it has none.
    QByteArrayView attribute(QByteArrayView localName) const;

    /// The text of the current element up to its end tag, which is taken, with the text
    /// of child elements; entities, CDATA sections and line ends decoded. The view points
    /// into the document, or into storage when decoding changed it. False when the
    /// document ends first.
    bool text(QByteArrayView *out, QByteArray *storage);
    /// Passes over the rest of the current element, through its end tag.
    bool skipElement();

private:
    bool readTag();

    const char *m_pos;
    const char *m_end;
    QByteArrayView m_name;
    QByteArrayView m_attributes;
    bool m_selfClosing = false;
    bool m_endTag = false;
};
