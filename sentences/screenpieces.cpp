/*
 * Builds the widgets and helpers that several screens in this folder create the same way. These
 * are white display panels and large labels, the word/sentence lesson radio pair and the item
 * display made from them, the output-folder row with its open and choose buttons, the
 * remembered-lesson names read from an ini section, and the short feedback sound. Every widget
 * gets an object name through `named`. The factories only create and connect widgets, and each
 * calling screen lays them out itself.
 */
#include "screenpieces.h"

#include "appcontext.h"
#include "inifile.h"
#include "lessondefaults.h"
#include "mainwindow.h"
#include "outputfolderdialog.h"
#include "programpaths.h"
#include "soundplayer.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

namespace ScreenPieces {

QFrame *whitePanel(QWidget *parent, const char *name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    // The palette's Window colour is painted only when the frame fills its own background, so
    // without this line the panel would not show white.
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

// Any kind other than WordLesson reads the sentence keys. Each value falls back to its
// LessonDefaults constant when the key is absent from the section.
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

// As in readKind, any kind other than WordLesson overwrites the sentence triple, and the word
// triple is left unchanged.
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
    // The group is owned by `parent` and is exclusive by default, so checking one button unchecks
    // the other. Nothing here checks either button at creation.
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
    // The item and the transcription get the Tahoma family. The meaning gets 宋体. Each keeps its
    // pixel size from displayLabel because only the family changes.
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

OutputFolderRow makeOutputFolderRow(QWidget *panel, int buttonWidth, AppContext &ctx,
    std::function<QString()> root, std::function<void(const QString &)> store)
{
    // Captures by reference are used only while this function runs, which is why the connected
    // lambdas below copy what they need instead.
    const auto button = [&](const char *name, const QString &text) {
        auto *b = named(new QToolButton(panel), name);
        b->setText(text);
        b->setMinimumHeight(28);
        b->setMinimumWidth(buttonWidth);
        return b;
    };
    OutputFolderRow r;
    r.label = named(new QLabel(QStringLiteral("保存位置:"), panel), "saveLabel");
    r.folderEdit = named(new QLineEdit(panel), "outputFolderEdit");
    r.folderEdit->setReadOnly(true);
    r.openButton = button("openFolderButton", QStringLiteral("打开文件夹"));
    r.chooseButton = button("chooseFolderButton", QStringLiteral("设置"));
    auto *row = new QHBoxLayout(panel);
    row->addWidget(r.label);
    row->addWidget(r.folderEdit, 1);
    row->addWidget(r.openButton);
    row->addWidget(r.chooseButton);

    // `ctx` is held by reference, so the context must outlive the panel. One trailing slash is
    // dropped unless the path is a single character. For example, "/out/" opens as "/out", while
    // "/" stays "/".
    QObject::connect(r.openButton, &QToolButton::clicked, panel, [&ctx, root] {
        QString folder = root();
        if (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        ctx.dialogs().openUrl(QUrl::fromLocalFile(folder));
    });
    QLineEdit *edit = r.folderEdit;
    // The dialog is modal on the stack and is parented to the screen that contains the panel. It
    // is centred on the main window's work area, or on the panel's top-level window when there is
    // no main window.
    QObject::connect(r.chooseButton, &QToolButton::clicked, panel, [&ctx, edit, store, panel] {
        QWidget *screen = panel->parentWidget();
        OutputFolderDialog dialog(ctx, edit, store, screen);
        dialog.showCentredOn(ctx.mainWindow ? ctx.mainWindow->workArea() : panel->window());
    });
    return r;
}

void playOkSound(AppContext &ctx)
{
    // The feedback player, apart from the lesson's.
    constexpr int kFeedbackPlayer = 2;
    const QString ok = ProgramPaths::file(QStringLiteral("ok.wav"));
    // With no player or no ok.wav, the call returns silently.
    if (!ctx.player || !QFile::exists(ok))
        return;
    // Stopping first ends any feedback sound still playing before the file is reloaded into the
    // same slot. The lesson's player is left alone.
    ctx.player->StopSound(kFeedbackPlayer);
    if (ctx.player->LoadSound(kFeedbackPlayer, ok))
        ctx.player->PlaySound(kFeedbackPlayer);
}

} // namespace ScreenPieces
