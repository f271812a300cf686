#include "codepage.h"

#include <cerrno>
#include <iconv.h>

namespace CodePage {
namespace {

const char *iconvName(Page page)
{
    switch (page) {
    case Page::Cyrillic866:
        return "CP866";
    case Page::Chinese936:
        return "CP936";
    case Page::Gb18030:
        return "GB18030";
    }
    return "CP936";
}

/// Owns one iconv descriptor.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) { }
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

/// Runs iconv over the whole input. On an unconvertible or invalid sequence it writes "?"
/// (in the target encoding, where "?" is ASCII in all three) and skips one input
/// character; its length comes from skipLength.
template <typename SkipLength>
QByteArray convert(const Converter &conv, QByteArrayView input, SkipLength skipLength)
{
    QByteArray out;
    out.reserve(input.size() * 2 + 4);
    char *in = const_cast<char *>(input.data());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[512];
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(conv.handle(), &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut short at the end): one default character.
        out.append('?');
        const size_t skip = std::min(inLeft, static_cast<size_t>(skipLength(in, inLeft)));
        in += skip;
        inLeft -= skip;
        iconv(conv.handle(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

QByteArray fromUnicode(const QString &text, Page page)
{
    const QByteArray utf8 = text.normalized(QString::NormalizationForm_C).toUtf8();
    Converter conv(iconvName(page), "UTF-8");
    if (!conv.valid())
        return QByteArray(utf8.size(), '?');
    return convert(conv, utf8, [](const char *p, size_t) {
        return utf8SequenceLength(static_cast<unsigned char>(*p));
    });
}

QString toUnicode(QByteArrayView bytes, Page page)
{
    Converter conv("UTF-8", iconvName(page));
    if (!conv.valid())
        return QString();
    // An invalid GBK lead byte skips only itself, so that the text resynchronises at once.
    const QByteArray utf8 = convert(conv, bytes, [](const char *, size_t) { return 1; });
    return QString::fromUtf8(utf8);
}

} // namespace CodePage
