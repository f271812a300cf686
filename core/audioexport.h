#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The rules of exporting a lesson to one MP3 file with a lyric file: the audio parameter
/// text, the output names, the lyric lines and their encodings, and the order of the pieces.
/// Pure functions; any thread.
namespace AudioExport {

/// Encoding of an MP3 file as the parameter text names it.
struct AudioParams
{
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    friend bool operator==(const AudioParams &, const AudioParams &) = default;
};

/// "128kBPS, 44kHz, Stereo": a bit-rate, a sample-rate and a channel label separated by
/// blanks (commas ignored). nullopt when a label is unknown or one is missing.
std::optional<AudioParams> parseAudioParams(const QString &text);

/// Where one export goes. The book and lesson names pass through the file-name sanitiser,
/// so that no name taken from course data can leave the output root.
struct OutputNames
{
    QString exportFolder; ///< output root + book + "-单词" or "-句子"
    QString outFileName; ///< exportFolder/lesson.mp3
    QString lrcFileName; ///< exportFolder/lesson.lrc
};
OutputNames outputNames(
    const QString &outputRoot, const QString &book, const QString &lesson, bool sentenceLesson);

/// The output root with exactly one trailing "/".
QString withTrailingSeparator(const QString &folder);

/// A lyric time tag's text: minutes and seconds, two digits each at least; minutes keep
/// counting past the hour ("61:05"), milliseconds are cut off.
QString lrcTime(qint64 ms);
/// "hh:mm:ss" of the export clock; minutes and seconds within the hour and minute.
QString clockText(qint64 ms);

/// Lines 1–7 of the lyric file (title, artist, album, makers, web address, empty line).
QStringList lrcHeader(const QString &lesson, const QString &book, const QString &webAddress);
/// The text on one line: the lines of a text of several lines, trimmed and joined by a
/// space (a lyric line cannot hold a line break).
QString oneLine(const QString &text);
/// "[time]text" for a Russian piece that starts at `ms`; a text of several lines is joined
/// into one.
QString lrcLine(qint64 ms, const QString &text);
/// The three closing lines, one, two and three seconds after `ms`.
QStringList lrcClosing(qint64 ms, const QString &webAddress);

enum class LrcEncoding { Utf8Bom = 0, Ansi = 1 };
/// The lines, each ended by CR LF: UTF-8 with a byte-order mark, or GB18030 — the code page
/// of a Chinese system, which holds Cyrillic too, so the Russian lines survive.
QByteArray lrcBytes(const QStringList &lines, LrcEncoding encoding);
/// Reads a lyric file back (either encoding, told apart by the byte-order mark).
QStringList lrcLinesFromBytes(const QByteArray &bytes);

/// The silence file for a pause of `seconds`: "MuteData\1.MP3" … "MuteData\4.MP3", and
/// "MuteData\5.MP3" for any other value.
QString silenceFile(int seconds);

/// Which sound a piece takes and whether it carries a lyric line.
/// 1: first piece, Russian first (Sound_Zv, lyric); 2: first piece, Chinese first
/// (Sound_Chi); 3: second piece, Russian first (Sound_Chi); 4: second piece, Chinese first
/// (Sound_Zv, lyric).
int pieceKind(bool firstPiece, bool chineseFirst);
/// 0 Russian, 1 Chinese.
int pieceLanguage(int pieceKind);

/// What follows a piece and its silence.
enum class NextPiece { First, Second, Advance };
struct NextStep
{
    NextPiece next = NextPiece::Advance;
    int russianRepeatsLeft = 0;
    int chineseRepeatsLeft = 0;
};
/// After a piece of `pieceKind`, with R = russianRepeatsLeft and C = chineseRepeatsLeft left: the
/// first language repeats until its counter reaches 1, then the second language's counter
/// counts down (when Chinese is included in the Russian-first order), then the next item.
/// Counters never run below zero.
NextStep nextStep(int pieceKind, int russianRepeatsLeft, int chineseRepeatsLeft, bool speakChinese);

} // namespace AudioExport
