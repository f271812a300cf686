/*
 * Builds the named Qt controls that the word study and word review screens share. Each factory
 * creates a widget under the given parent, names it through named() and fixes its size, font or
 * palette. The larger builders take a StagePage from stagePage and append rows to its column
 * layout, so the order of calls sets the order of rows on the page. Stage buttons keep their state
 * in a "picture" property that setStagePicture writes and stagePicture reads back. checkAnswer
 * finds the Diff label that addAnswerAids made by the edit's object name, so addAnswerAids must
 * run on the page that holds the edit, and before any check.
 */
#include "wordwidgets.h"

#include "answercheck.h"
#include "appcontext.h"
#include "cyrillickeyboard.h"
#include "fittinglabel.h"
#include "glyphicon.h"
#include "inifile.h"
#include "programpaths.h"
#include "readingsettingsstrip.h"
#include "soundplayer.h"
#include "wordtext.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace WordWidgets {

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    return named(new QLabel(text, parent), name);
}

// The tooltip is set only for a non-empty hint. Every tool button is at least 72 by 30 pixels;
// callers such as stageButton and addButtonPage raise these minimums afterwards.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setMinimumHeight(30);
    b->setMinimumWidth(72);
    return b;
}

// Starts from toolButton and raises its minimum height from 30 to 34. The Expanding horizontal
// policy lets the stage buttons share the whole width of their bar.
QToolButton *stageButton(QWidget *bar, const char *name, const QString &text)
{
    auto *b = toolButton(bar, name, text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(22, 22));
    b->setMinimumHeight(34);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = b->font();
    f.setPixelSize(15);
    f.setBold(true);
    b->setFont(f);
    return b;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setMinimumHeight(30);
    b->setMinimumWidth(76);
    return b;
}

QFrame *displayPanel(QWidget *parent, const QString &name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    f->setPalette(pal);
    return f;
}

// A FittingLabel is returned as a plain QLabel. The 10-pixel minimum width lets the layout shrink
// the label far below its text's width.
QLabel *displayLabel(QWidget *parent, const QString &name, int px, const QColor &colour)
{
    auto *l = named(new FittingLabel(parent), name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setMinimumWidth(10);
    // The display choices hide labels; the others keep their places when they show again.
    QSizePolicy policy = l->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    l->setSizePolicy(policy);
    return l;
}

QLabel *counterLabel(QWidget *parent, const QString &name)
{
    auto *l = label(parent, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(90);
    l->setMinimumHeight(26);
    return l;
}

// The pixmap is drawn at the same size the label is fixed to, so the glyph fills the label
// exactly.
QLabel *pictureLabel(
    QWidget *parent, const char *name, const QString &glyph, const QColor &colour, int size)
{
    auto *l = label(parent, name);
    l->setPixmap(glyphIcon(glyph, colour, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

QToolButton *soundButton(QWidget *parent, const char *name)
{
    auto *b = toolButton(parent, name, QStringLiteral("发 音"));
    b->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(36);
    return b;
}

// The buttons are reparented onto the new page, and the trailing stretch keeps them packed at the
// left. Pages are appended, so a page's index in the stack equals the order of the calls.
void addButtonPage(
    QStackedWidget *stack, const char *name, std::initializer_list<QToolButton *> buttons)
{
    auto *p = named(new QWidget(stack), name);
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : buttons) {
        b->setParent(p);
        b->setMinimumWidth(110);
        b->setMinimumHeight(36);
        h->addWidget(b);
    }
    h->addStretch();
    stack->addWidget(p);
}

// The page is created without a parent; it is owned only once the caller adds it to a stack or
// layout.
StagePage stagePage(const char *name)
{
    auto *page = named(new QWidget, name);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    return { page, v };
}

// The caption iterator advances in step with names, so captions needs at least as many entries as
// names. The buttons are appended to the caller's list, which is not cleared first.
QWidget *stageBar(QWidget *parent, const char *name, std::initializer_list<const char *> names,
    std::initializer_list<QString> captions, QList<QToolButton *> &buttons)
{
    auto *bar = named(new QWidget(parent), name);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto caption = captions.begin();
    for (const char *buttonName : names) {
        QToolButton *b = stageButton(bar, buttonName, *caption++);
        setStagePicture(b, 0);
        row->addWidget(b);
        buttons.append(b);
    }
    return bar;
}

// Out-of-range values are clamped: 5 shows the green done tick and -1 the grey circle. Storing the
// clamped value as a property lets stagePicture read the state back later.
void setStagePicture(QToolButton *button, int picture)
{
    static const QString glyphs[]
        = { QStringLiteral("○"), QStringLiteral("▶"), QStringLiteral("✔") };
    static const QColor colours[]
        = { QColor(150, 150, 150), QColor(40, 110, 220), QColor(40, 160, 70) };
    const int p = std::clamp(picture, 0, 2);
    button->setIcon(glyphIcon(glyphs[p], colours[p], 22));
    button->setProperty("picture", p);
}

int stagePicture(const QToolButton *button)
{
    // A button that never went through setStagePicture has no property, so toInt gives 0, the "not
    // done" picture.
    return button->property("picture").toInt();
}

void showStageProgress(const QList<QToolButton *> &buttons, int current, const IniFile &ini,
    const QString &section, const QSet<int> &doneStages)
{
    // Stages count from 1 so that button s-1 pairs with key Learn_s. The current stage wins over
    // done: with current 2 and done {1,3}, the pictures are 2, 1, 2.
    for (int s = 1; s <= buttons.size(); ++s) {
        const bool done = doneStages.contains(s)
            || ini.ReadInteger(section, QStringLiteral("Learn_%1").arg(s), 0) != 0;
        setStagePicture(buttons[s - 1], s == current ? 1 : done ? 2 : 0);
    }
}

// Only the highest finished stage counts, and gaps are ignored. With done {1,2} and 4 stages the
// result is 3; with {3} it is 4; with {4} it is 1.
int resumeStage(const QSet<int> &done, int stages)
{
    if (done.isEmpty())
        return 0;
    const int last = *std::max_element(done.cbegin(), done.cend());
    return last >= stages ? 1 : last + 1;
}

// The caption and the position label are parented to the strip. They are passed to arrange after
// the lesson widgets, so they follow them on the strip.
QLabel *addPositionLabel(ReadingSettingsStrip *strip)
{
    auto *caption = named(new QLabel(QStringLiteral("当前位置:"), strip), "positionCaption");
    auto *position = named(new QLabel(strip), "positionLabel");
    position->setMinimumWidth(64);
    strip->arrange({ strip->tempoLabel, strip->tempoSlider, strip->lessonCaption,
                       strip->lessonLabel, caption, position },
        3);
    return position;
}

namespace {

/// A display label the learner clicks to see what it hides.
QLabel *revealLabel(QWidget *parent, const QString &name, int px, const QColor &colour)
{
    auto *l = displayLabel(parent, name, px, colour);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("点击查看"));
    return l;
}

} // namespace

ExerciseHead exerciseHead(
    StagePage page, const QString &prefix, std::initializer_list<ChoiceButton> choices, bool reveal)
{
    // Zero-initialising leaves choices empty. With no choices the top row holds only the stretch
    // and the two counters.
    ExerciseHead h {};
    auto *top = new QHBoxLayout;
    // The button group, owned by the page, makes the radio buttons mutually exclusive.
    auto *group = new QButtonGroup(page.page);
    for (const ChoiceButton &c : choices) {
        auto *r = named(new QRadioButton(c.caption, page.page), c.name);
        group->addButton(r);
        top->addWidget(r);
        h.choices.append(r);
    }
    top->addStretch();
    h.doneCounter = counterLabel(page.page, prefix + QStringLiteral("DoneCounter"));
    h.totalCounter = counterLabel(page.page, prefix + QStringLiteral("TotalCounter"));
    top->addWidget(h.doneCounter);
    top->addWidget(h.totalCounter);
    page.column->addLayout(top);

    // revealLabel and displayLabel share a signature, so a single function pointer picks the kind
    // used for all three labels.
    const auto make = reveal ? revealLabel : displayLabel;
    auto *area = displayPanel(page.page, prefix + QStringLiteral("WordPanel"));
    h.word = make(area, prefix + QStringLiteral("WordLabel"), 36, QColor(20, 40, 120));
    h.transcription
        = make(area, prefix + QStringLiteral("TranscriptionLabel"), 18, QColor(60, 60, 60));
    h.meaning = make(area, prefix + QStringLiteral("MeaningLabel"), 22, QColor(150, 30, 30));
    // The word and the meaning each take 35% of the display area.
    auto *column = new QVBoxLayout(area);
    column->addWidget(h.word, 35);
    column->addWidget(h.transcription, 30);
    column->addWidget(h.meaning, 35);
    // The stretch factor of 1 gives the display area the page's spare height.
    page.column->addWidget(area, 1);
    return h;
}

// Relies on exerciseHead having set all three pointers; a default-constructed ExerciseHead would
// dereference null.
void ExerciseHead::clearWords() const
{
    for (QLabel *l : { word, transcription, meaning })
        l->clear();
}

QLabel *promptLabel(QWidget *page, const char *name)
{
    QLabel *l = label(page, name);
    QFont f = l->font();
    f.setPixelSize(16);
    l->setFont(f);
    l->setMinimumHeight(28);
    return l;
}

// The answer stack is fixed at 44 pixels high and takes the row's spare width. The sound button
// sits at its end and is parented to the page.
QToolButton *addAnswerRow(StagePage page, QStackedWidget *answers, const char *soundName)
{
    auto *row = new QHBoxLayout;
    answers->setFixedHeight(44);
    row->addWidget(answers, 1);
    QToolButton *sound = soundButton(page.page, soundName);
    row->addWidget(sound);
    page.column->addLayout(row);
    return sound;
}

// The edit takes the row's spare width. The 36-pixel result square matches the edit's minimum
// height.
EntryRow addEntryRow(StagePage page, const QString &prefix, const QString &prompt)
{
    EntryRow e {};
    auto *row = new QHBoxLayout;
    row->addWidget(label(page.page, prefix + QStringLiteral("PromptLabel"), prompt));
    e.edit = named(new QLineEdit(page.page), prefix + QStringLiteral("Edit"));
    QFont f = e.edit->font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPixelSize(22);
    e.edit->setFont(f);
    e.edit->setMinimumHeight(36);
    row->addWidget(e.edit, 1);
    e.result = label(page.page, prefix + QStringLiteral("ResultPicture"));
    e.result->setFixedSize(36, 36);
    row->addWidget(e.result);
    e.sound = soundButton(page.page, qPrintable(prefix + QStringLiteral("SoundButton")));
    row->addWidget(e.sound);
    page.column->addLayout(row);
    return e;
}

void addAnswerAids(AppContext &ctx, StagePage page, QLineEdit *edit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new CyrillicKeyboard(ctx, edit, page.page), 0, Qt::AlignTop);
    // The label's name is built from the edit's object name, which is how checkAnswer finds it
    // later. The edit must therefore be named before this call.
    QLabel *diff = label(page.page, edit->objectName() + QStringLiteral("Diff"));
    diff->setTextFormat(Qt::RichText);
    diff->setWordWrap(true);
    diff->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = diff->font();
    f.setPixelSize(20);
    diff->setFont(f);
    row->addWidget(diff, 1);
    page.column->addLayout(row);
    // textChanged also fires when code sets or clears the text, so any change to the box, not only
    // typing, empties the diff.
    QObject::connect(edit, &QLineEdit::textChanged, diff, [diff] { diff->clear(); });
}

bool checkAnswer(AppContext &ctx, QLineEdit *edit, const QString &typed, const QString &stored)
{
    // The kind setting is read on each call, with false as its default. The match uses the stored
    // word itself, while the diff compares against WordText::expectedAnswer(stored).
    const bool kind = ctx.settings().ReadBool(AnswerCheck::kSection, AnswerCheck::kKindKey, false);
    const bool right = AnswerCheck::matches(typed, stored, kind);
    // When no Diff label exists under the edit's parent, the result is still returned and nothing
    // is shown. A right answer empties the label.
    if (auto *diff = edit->parentWidget()->findChild<QLabel *>(
            edit->objectName() + QStringLiteral("Diff"))) {
        diff->setText(right ? QString()
                            : QStringLiteral("你的答案：") + AnswerCheck::diffHtml(AnswerCheck::diff(
                                  typed, WordText::expectedAnswer(stored), kind)));
    }
    return right;
}

// Both pictures start hidden and are handed back through the reference parameters.
void addResultPictures(QWidget *parent, int size, QLabel *&right, QLabel *&wrong)
{
    right = pictureLabel(parent, "rightPicture", QStringLiteral("✔"), QColor(40, 160, 70), size);
    wrong = pictureLabel(parent, "wrongPicture", QStringLiteral("✘"), QColor(200, 50, 50), size);
    right->hide();
    wrong->hide();
}

bool askStageFinished(AppContext &ctx, QWidget *parent, const QString &lesson, const QString &text)
{
    const auto answer = ctx.dialogs().message(parent, QStringLiteral("提示"),
        lesson + QStringLiteral("\r\n") + text, Dialogs::Icon::Information,
        QMessageBox::Ok | QMessageBox::Cancel);
    // Any answer other than Ok gives false.
    return answer == QMessageBox::Ok;
}

// Each widget's own font is copied and changed, so its size and weight stay.
void setFontFamily(std::initializer_list<QWidget *> widgets, const QString &family)
{
    for (QWidget *w : widgets) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    }
}

void playFeedback(AppContext &ctx, const QString &section, const QString &file)
{
    constexpr int kFeedbackPlayer = 2;
    // Returns silently when there is no player or the section's Sound_TS is off.
    if (!ctx.player || !ctx.settings().ReadBool(section, QStringLiteral("Sound_TS"), true))
        return;
    const QString path = ProgramPaths::file(file);
    if (!QFile::exists(path))
        return;
    // Stopping player 2 first lets a new sound cut off one still playing. If loading fails,
    // nothing is played.
    ctx.player->StopSound(kFeedbackPlayer);
    if (ctx.player->LoadSound(kFeedbackPlayer, path))
        ctx.player->PlaySound(kFeedbackPlayer);
}

} // namespace WordWidgets
