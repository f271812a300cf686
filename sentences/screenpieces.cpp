#include "screenpieces.h"

#include "inifile.h"
#include "lessondefaults.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

namespace ScreenPieces {

QFrame *whitePanel(QWidget *parent, const char *name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    f->setPalette(pal);
    return f;
}

QLabel *displayLabel(QWidget *parent, const char *name, int pixelSize, const QColor &colour)
{
    auto *l = named(new QLabel(parent), name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMinimumWidth(10);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

void RememberedLessons::read(IniFile &ini, const QString &section)
{
    readKind(ini, section, WordLesson);
    readKind(ini, section, SentenceLesson);
}

void RememberedLessons::readKind(IniFile &ini, const QString &section, int kind)
{
    const auto read = [&](const char *key, const QString &fallback) {
        return ini.ReadString(section, QString::fromLatin1(key), fallback);
    };
    if (kind == WordLesson) {
        wordBook = read("cBookName", LessonDefaults::kWordBook);
        wordUnit = read("cUnitName", LessonDefaults::kWordUnit);
        wordLesson = read("cLessonName", LessonDefaults::kWordLesson);
    } else {
        sentenceBook = read("jBookName", LessonDefaults::kSentenceBook);
        sentenceUnit = read("jUnitName", LessonDefaults::kSentenceUnit);
        sentenceLesson = read("jLessonName", LessonDefaults::kSentenceLesson);
    }
}

void RememberedLessons::choose(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    (kind == WordLesson ? wordBook : sentenceBook) = book;
    (kind == WordLesson ? wordUnit : sentenceUnit) = unit;
    (kind == WordLesson ? wordLesson : sentenceLesson) = lesson;
}

LessonKindButtons makeLessonKindButtons(QWidget *parent)
{
    LessonKindButtons b;
    b.caption = named(new QLabel(QStringLiteral("学习内容:"), parent), "lessonKindCaption");
    b.words = named(new QRadioButton(QStringLiteral("单词"), parent), "wordLessonButton");
    b.sentences = named(new QRadioButton(QStringLiteral("课文"), parent), "sentenceLessonButton");
    auto *group = new QButtonGroup(parent);
    group->addButton(b.words);
    group->addButton(b.sentences);
    return b;
}

void ItemDisplay::clear()
{
    item->clear();
    transcription->clear();
    meaning->clear();
}

void ItemDisplay::setFonts()
{
    for (QLabel *l : { item, transcription }) {
        QFont f = l->font();
        f.setFamily(QStringLiteral("Tahoma"));
        l->setFont(f);
    }
    QFont f = meaning->font();
    f.setFamily(QStringLiteral("宋体"));
    meaning->setFont(f);
}

ItemDisplay makeItemDisplay(QWidget *parent, const ItemDisplayStyle &style)
{
    ItemDisplay d;
    d.panel = whitePanel(parent, "itemPanel");
    d.item = displayLabel(d.panel, "itemLabel", style.itemPx, style.itemColour);
    d.transcription = displayLabel(
        d.panel, "transcriptionLabel", style.transcriptionPx, style.transcriptionColour);
    d.meaning = displayLabel(d.panel, "meaningLabel", style.meaningPx, style.meaningColour);
    return d;
}

} // namespace ScreenPieces
