#pragma once

#include <QColor>
#include <QString>
#include <QTimer>

#include <QList>
#include <QSet>

#include <initializer_list>

class AppContext;
class IniFile;
class ReadingSettingsStrip;
class QCheckBox;
class QVBoxLayout;
class QFrame;
class QLineEdit;
class QRadioButton;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;

/// Building blocks the word screens share: named controls in the screens' look, the
/// settings strip along the top, and the right/wrong feedback sounds. UI thread only.
namespace WordWidgets {

/// Gives a widget its object name (the control's name, by which tests find it).
template <typename T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}
template <typename T> T *named(T *w, const char *name)
{
    return named(w, QString::fromLatin1(name));
}

QLabel *label(QWidget *parent, const QString &name, const QString &text = {});
QToolButton *toolButton(
    QWidget *parent, const char *name, const QString &text, const QString &hint = {});
QPushButton *pushButton(QWidget *parent, const char *name, const QString &text);
/// One of the large stage (or mode) buttons in a row across the top of a word screen.
QToolButton *stageButton(QWidget *bar, const char *name, const QString &text);
/// A white framed area that holds display labels, as the word and meaning panels.
QFrame *displayPanel(QWidget *parent, const QString &name);
/// A large centred label that keeps its place in the layout while hidden.
QLabel *displayLabel(
    QWidget *parent, const QString &name, int px, const QColor &colour = Qt::black);
/// A framed counter ("完成:3", "1/20").
QLabel *counterLabel(QWidget *parent, const QString &name);
/// A fixed-size picture made from a glyph (the right and wrong marks).
QLabel *pictureLabel(
    QWidget *parent, const char *name, const QString &glyph, const QColor &colour, int size);

/// A "发 音" button with its note picture.
QToolButton *soundButton(QWidget *parent, const char *name);
/// Adds a page holding a row of buttons to the stack (the answer buttons of one state);
/// the buttons move onto the page.
void addButtonPage(
    QStackedWidget *stack, const char *name, std::initializer_list<QToolButton *> buttons);

// ---------------------------------------------------------------------------------------
// Pieces of the word study and word review pages, built alike on both screens

/// A page of a stage stack and the column its rows go in.
struct StagePage
{
    QWidget *page;
    QVBoxLayout *column;
};
StagePage stagePage(const char *name);

/// The row of large stage (or mode) buttons, captions[i] on a button named names[i];
/// each starts with the "not done" picture.
QWidget *stageBar(QWidget *parent, const char *name, std::initializer_list<const char *> names,
    std::initializer_list<QString> captions, QList<QToolButton *> &buttons);
/// The picture of a stage button: 0 not done, 1 current, 2 done (clamped).
void setStagePicture(QToolButton *button, int picture);
int stagePicture(const QToolButton *button);
/// Shows stage `current` (1-based) as under way and each other one as done when it is in
/// `done` (the lesson's record) or the section's Learn_<n> key is set.
void showStageProgress(const QList<QToolButton *> &buttons, int current, const IniFile &ini,
    const QString &section, const QSet<int> &done = {});
/// The stage a screen reopens a lesson at from its record of finished stages: the one after
/// the last finished, or 1 when every stage is done; 0 when nothing is recorded.
int resumeStage(const QSet<int> &done, int stages);

/// Adds "当前位置:" and the label of the stage or mode under way to the strip's first row
/// and lays the strip out; returns that label ("positionLabel").
QLabel *addPositionLabel(ReadingSettingsStrip *strip);

/// The head of an exercise page: display choices (when any are given) and the done and
/// total counters in a row, then the word, its transcription and its meaning stacked in a
/// white area. Object names are `<prefix>WordPanel`, `<prefix>WordLabel`,
/// `<prefix>TranscriptionLabel`, `<prefix>MeaningLabel`, `<prefix>DoneCounter`,
/// `<prefix>TotalCounter`; reveal makes the three labels ones the learner clicks to see.
struct ChoiceButton
{
    const char *name;
    QString caption;
};
struct ExerciseHead
{
    QList<QRadioButton *> choices;
    QLabel *doneCounter, *totalCounter, *word, *transcription, *meaning;
    /// Empties the word, transcription and meaning labels.
    void clearWords() const;
};
ExerciseHead exerciseHead(StagePage page, const QString &prefix,
    std::initializer_list<ChoiceButton> choices, bool reveal = false);

/// The line of prompt text above the answer buttons.
QLabel *promptLabel(QWidget *page, const char *name);
/// The row of answer pages (their height fixed) with a "发 音" button at its end.
QToolButton *addAnswerRow(StagePage page, QStackedWidget *answers, const char *soundName);

/// The row in which the learner types a word: prompt, entry in the Cyrillic font, the
/// right/wrong picture and a "发 音" button.
struct EntryRow
{
    QLineEdit *edit;
    QLabel *result;
    QToolButton *sound;
};
/// Object names `<prefix>PromptLabel`, `<prefix>Edit`, `<prefix>ResultPicture`,
/// `<prefix>SoundButton`.
EntryRow addEntryRow(StagePage page, const QString &prefix, const QString &prompt);

/// Below an entry row: the on-screen Russian keyboard for its answer box (named
/// `<edit>Keyboard`) and the label (`<edit>Diff`) that shows a wrong answer letter by
/// letter. The label empties as soon as the box is typed in or cleared.
void addAnswerAids(AppContext &ctx, StagePage page, QLineEdit *edit);
/// Checks a typed answer against a stored word, kindly when the settings ask for it, and
/// shows the letters that differ under the box when it is wrong. True when right.
bool checkAnswer(AppContext &ctx, QLineEdit *edit, const QString &typed, const QString &stored);

/// The hidden right and wrong pictures an answer copies into its result picture.
void addResultPictures(QWidget *parent, int size, QLabel *&right, QLabel *&wrong);

/// At the end of a stage: "<lesson>\r\n<text>" with OK (go on) and Cancel (start the stage
/// again); true for OK.
bool askStageFinished(AppContext &ctx, QWidget *parent, const QString &lesson, const QString &text);

/// Sets the font family of each widget, keeping its size.
void setFontFamily(std::initializer_list<QWidget *> widgets, const QString &family);

/// A named single-shot timer owned by owner that calls handler when it fires.
template <typename Owner>
QTimer *oneShotTimer(Owner *owner, const char *name, int ms, void (Owner::*handler)())
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setSingleShot(true);
    t->setInterval(ms);
    QObject::connect(t, &QTimer::timeout, owner, handler);
    return t;
}

/// Plays "ok.wav" or "no.wav" of the program folder on player 2 when the section's
/// Sound_TS (default true) allows it; a missing file is silent.
void playFeedback(AppContext &ctx, const QString &section, const QString &file);

} // namespace WordWidgets
