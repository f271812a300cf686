/*
 * Pure helpers for exporting a lesson to an MP3 with an LRC lyric file. parseAudioParams turns the
 * parameter text into numbers through fixed label tables, and outputNames builds sanitised,
 * length-fitted paths under the output root. The lrc functions format time-tagged lines and encode
 * them with or without a byte-order mark. pieceKind, pieceLanguage and nextStep decide which sound
 * comes next from repeat counters that the caller carries from step to step; no state is kept
 * between calls.
 */
#include "audioexport.h"

#include "codepage.h"
#include "programpaths.h"

#include <QRegularExpression>

#include <algorithm>

namespace AudioExport {
namespace {

struct Label
{
    const char *text;
    int value;
};

// A label must match a whole token exactly, case included. Because lookup returns 0 for an unknown
// label, no table may map a label to 0.
constexpr Label kBitrates[] = {
    { "320kBPS", 320 },
    { "256kBPS", 256 },
    { "224kBPS", 224 },
    { "192kBPS", 192 },
    { "160kBPS", 160 },
    { "128kBPS", 128 },
    { "112kBPS", 112 },
    { "96kBPS", 96 },
    { "80kBPS", 80 },
    { "64kBPS", 64 },
    { "56kBPS", 56 },
    { "48kBPS", 48 },
    { "40kBPS", 40 },
    { "32kBPS", 32 },
    { "24kBPS", 24 },
    { "16kBPS", 16 },
};
constexpr Label kRates[] = {
    { "96kHz", 96000 },
    { "88kHz", 88200 },
    { "48kHz", 48000 },
    { "44kHz", 44100 },
    { "32kHz", 32000 },
    { "24kHz", 24000 },
    { "22kHz", 22050 },
    { "16kHz", 16000 },
    { "12kHz", 12000 },
    { "11kHz", 11025 },
    { "8kHz", 8000 },
    { "6kHz", 6000 },
};
constexpr Label kChannels[] = { { "Stereo", 2 }, { "Mono", 1 } };

// Linear search that returns 0 for an unknown token, which parseAudioParams treats as a missing
// label.
template <std::size_t N> int lookup(const Label (&table)[N], const QString &token)
{
    for (const Label &l : table) {
        if (token == QLatin1String(l.text))
            return l.value;
    }
    return 0;
}

// Pads to at least two digits; larger numbers keep all of theirs, so 125 stays "125".
QString twoDigits(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

/// A sanitised name cut so that, with its extension, it fits the 255 bytes a Linux file
/// name may hold (a lesson name can be longer than that in UTF-8).
QString fittedName(const QString &name, int extensionBytes)
{
    QString n = ProgramPaths::sanitizeFileName(name);
    // The 255-byte limit is counted in UTF-8 bytes. When the last unit is a low surrogate, two
    // UTF-16 units are chopped so a pair is never split, and at least one character is always
    // kept.
    while (n.size() > 1 && n.toUtf8().size() + extensionBytes > 255)
        n.chop(n.at(n.size() - 1).isLowSurrogate() ? 2 : 1);
    return n;
}

const QString kProduct = QStringLiteral("竹溪俄语");
const QString kStudio = QStringLiteral("松岭软件工作室");

} // namespace

std::optional<AudioParams> parseAudioParams(const QString &text)
{
    QString plain = text;
    // "128kBPS, 44kHz, Stereo" loses its commas and splits into three tokens, giving {128, 44100,
    // 2}. A fourth token or an unknown label makes the whole text invalid.
    plain.remove(u',');
    const QStringList tokens = plain.split(u' ', Qt::SkipEmptyParts);
    if (tokens.size() != 3)
        return std::nullopt;
    AudioParams p { lookup(kBitrates, tokens[0]), lookup(kRates, tokens[1]),
        lookup(kChannels, tokens[2]) };
    if (p.bitrateKbps == 0 || p.sampleRate == 0 || p.channels == 0)
        return std::nullopt;
    return p;
}

QString withTrailingSeparator(const QString &folder)
{
    QString f = folder;
    // "/out//" becomes "/out/", while a lone "/" is kept as it is.
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f.endsWith(u'/') ? f : f + u'/';
}

OutputNames outputNames(
    const QString &outputRoot, const QString &book, const QString &lesson, bool sentenceLesson)
{
    OutputNames n;
    // The "-单词" or "-句子" suffix is added before fitting, so the folder name as a whole stays
    // within 255 bytes. The lesson name leaves 4 bytes for ".mp3" or ".lrc".
    n.exportFolder = withTrailingSeparator(outputRoot)
        + fittedName(
            book + (sentenceLesson ? QStringLiteral("-句子") : QStringLiteral("-单词")), 0);
    const QString base = n.exportFolder + u'/' + fittedName(lesson, 4);
    n.outFileName = base + QStringLiteral(".mp3");
    n.lrcFileName = base + QStringLiteral(".lrc");
    return n;
}

QString lrcTime(qint64 ms)
{
    // Negative times read as zero. 3,665,000 ms gives "61:05" here and "01:01:05" from clockText.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString clockText(qint64 ms)
{
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return twoDigits(s / 3600) + u':' + twoDigits(s / 60 % 60) + u':' + twoDigits(s % 60);
}

QStringList lrcHeader(const QString &lesson, const QString &book, const QString &webAddress)
{
    // The trailing empty string becomes a blank line once lrcBytes ends every entry with CR LF.
    return { QStringLiteral("[ti:") + oneLine(lesson) + u']', QStringLiteral("[ar:]"),
        QStringLiteral("[al:") + oneLine(book) + u']', QStringLiteral("[by:") + kProduct + u']',
        QStringLiteral("[by:") + kStudio + u']', QStringLiteral("[by:") + webAddress + u']',
        QString() };
}

QString oneLine(const QString &text)
{
    // A lyric line ends at its line break: an item of several lines (from an imported cell)
    // becomes one line, its parts joined by a space.
    static const QRegularExpression kBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}\\v\\f]+"));
    // A text without breaks is returned untouched, not even trimmed. "a\n\n b " becomes "a b",
    // because the run of breaks splits once and each part is trimmed.
    if (!text.contains(kBreaks))
        return text;
    QStringList parts = text.split(kBreaks, Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts.join(u' ');
}

QString lrcLine(qint64 ms, const QString &text)
{
    return u'[' + lrcTime(ms) + u']' + oneLine(text);
}

QStringList lrcClosing(qint64 ms, const QString &webAddress)
{
    return { lrcLine(ms + 1000, kProduct), lrcLine(ms + 2000, kStudio),
        lrcLine(ms + 3000, webAddress) };
}

QByteArray lrcBytes(const QStringList &lines, LrcEncoding encoding)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    // GB18030 output carries no byte-order mark, which is how lrcLinesFromBytes tells the two
    // encodings apart.
    if (encoding == LrcEncoding::Ansi)
        return CodePage::fromUnicode(text, CodePage::Page::Gb18030);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QStringList lrcLinesFromBytes(const QByteArray &bytes)
{
    const QString text = bytes.startsWith("\xEF\xBB\xBF")
        ? QString::fromUtf8(bytes.mid(3))
        : CodePage::toUnicode(bytes, CodePage::Page::Gb18030);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Every line was ended by CR LF, so splitting leaves one empty string after the last line.
    // Only that one is dropped, so the header's blank line survives a round trip.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString silenceFile(int seconds)
{
    // 0, negatives and anything above 4 all map to the five-second file.
    const int n = seconds >= 1 && seconds <= 4 ? seconds : 5;
    return QStringLiteral("MuteData\\%1.MP3").arg(n);
}

int pieceKind(bool firstPiece, bool chineseFirst)
{
    if (firstPiece)
        return chineseFirst ? 2 : 1;
    return chineseFirst ? 4 : 3;
}

int pieceLanguage(int kind)
{
    return kind == 2 || kind == 3 ? 1 : 0;
}

NextStep nextStep(int kind, int R, int C, bool speakChinese)
{
    // Counters are clamped to zero first, so a kind other than 1 to 4 returns Advance with the
    // clamped counters.
    NextStep s { NextPiece::Advance, std::max(0, R), std::max(0, C) };
    // The second language's counter: another piece while it lasts, then the next item.
    const auto secondLanguage = [&s](int &counter) {
        if (counter > 0) {
            --counter;
            s.next = NextPiece::Second;
        } else {
            s.next = NextPiece::Advance;
        }
    };
    switch (kind) {
    case 1:
        // The first language repeats while its counter exceeds 1, so R=2 plays it twice; the
        // second language then plays once per unit of its counter. With R=2, C=1 and speakChinese:
        // kind 1 gives First and R=1, kind 1 again gives Second and C=0, then kind 3 gives
        // Advance.
        if (s.russianRepeatsLeft > 1) {
            --s.russianRepeatsLeft;
            s.next = NextPiece::First;
        } else if (speakChinese) {
            // Without speakChinese, the Russian-first order moves straight on to the next item.
            secondLanguage(s.chineseRepeatsLeft);
        }
        break;
    case 3:
        secondLanguage(s.chineseRepeatsLeft);
        break;
    case 2:
        if (s.chineseRepeatsLeft > 1) {
            --s.chineseRepeatsLeft;
            s.next = NextPiece::First;
        } else {
            // In the Chinese-first order the Russian piece follows whether or not speakChinese is
            // set.
            secondLanguage(s.russianRepeatsLeft);
        }
        break;
    case 4:
        secondLanguage(s.russianRepeatsLeft);
        break;
    default:
        break;
    }
    return s;
}

} // namespace AudioExport
