#pragma once

#include <QColor>
#include <QString>

#include <functional>

class AppContext;
class IniFile;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

/// Pieces the sentence folder's screens build alike. UI thread only.
namespace ScreenPieces {

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// A framed panel with a white background, behind large display text.
QFrame *whitePanel(QWidget *parent, const char *name);

/// A centred, wrapping label in large type of the given colour.
QLabel *displayLabel(QWidget *parent, const char *name, int pixelSize, const QColor &colour);

/// Kind 0: the word lesson, kind 1: the sentence lesson.
enum LessonKind : int { WordLesson = 0, SentenceLesson = 1 };

/// The word lesson and the sentence lesson a screen that offers both remembers in its
/// settings section (cBookName, cUnitName, cLessonName; jBookName, jUnitName, jLessonName),
/// each with the default lesson where a key is missing.
struct RememberedLessons
{
    QString wordBook, wordUnit, wordLesson;
    QString sentenceBook, sentenceUnit, sentenceLesson;

    void read(IniFile &ini, const QString &section);
    void readKind(IniFile &ini, const QString &section, int kind);
    /// A lesson chosen from a course menu.
    void choose(int kind, const QString &book, const QString &unit, const QString &lesson);
    const QString &book(int kind) const { return kind == WordLesson ? wordBook : sentenceBook; }
    const QString &lesson(int kind) const
    {
        return kind == WordLesson ? wordLesson : sentenceLesson;
    }
};

/// The "学习内容:" caption with its "单词" and "课文" buttons ("lessonKindCaption",
/// "wordLessonButton", "sentenceLessonButton"), one of which is always checked.
struct LessonKindButtons
{
    QLabel *caption = nullptr;
    QRadioButton *words = nullptr;
    QRadioButton *sentences = nullptr;
};
LessonKindButtons makeLessonKindButtons(QWidget *parent);

/// The white panel that shows the current item ("itemPanel"): the Russian ("itemLabel"),
/// the transcription of a word ("transcriptionLabel") and the meaning ("meaningLabel").
/// The screen lays the labels out.
struct ItemDisplay
{
    QFrame *panel = nullptr;
    QLabel *item = nullptr;
    QLabel *transcription = nullptr;
    QLabel *meaning = nullptr;

    void clear();
    /// The Russian lines in the Cyrillic font, the meaning in the Chinese one.
    void setFonts();
};
/// Pixel sizes and colours of the item, transcription and meaning lines.
struct ItemDisplayStyle
{
    int itemPx, transcriptionPx, meaningPx;
    QColor itemColour, transcriptionColour, meaningColour;
};
ItemDisplay makeItemDisplay(QWidget *parent, const ItemDisplayStyle &style);

/// The "保存位置:" row of the screens that write MP3 files, placed in `panel`: the output
/// folder ("outputFolderEdit", read-only), "打开文件夹" ("openFolderButton") and "设置"
/// ("chooseFolderButton"), which open the folder `root` gives and choose another; `store`
/// keeps the root the folder dialog confirms.
struct OutputFolderRow
{
    QLabel *label = nullptr;
    QLineEdit *folderEdit = nullptr;
    QToolButton *openButton = nullptr;
    QToolButton *chooseButton = nullptr;
};
OutputFolderRow makeOutputFolderRow(QWidget *panel, int buttonWidth, AppContext &ctx,
    std::function<QString()> root, std::function<void(const QString &)> store);

/// The short "ok" sound that ends an export or a conversion, when the program has one.
void playOkSound(AppContext &ctx);

} // namespace ScreenPieces
