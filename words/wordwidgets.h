#pragma once

#include <QColor>
#include <QString>
#include <QTimer>

#include <initializer_list>

class AppContext;
class QCheckBox;
class QFrame;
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
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *label(QWidget *parent, const char *name, const QString &text = {});
QToolButton *toolButton(
    QWidget *parent, const char *name, const QString &text, const QString &hint = {});
QPushButton *pushButton(QWidget *parent, const char *name, const QString &text);
/// One of the large stage (or mode) buttons in a row across the top of a word screen.
QToolButton *stageButton(QWidget *bar, const char *name, const QString &text);
/// A white framed area that holds display labels, as the word and meaning panels.
QFrame *displayPanel(QWidget *parent, const char *name);
/// A large centred label that keeps its place in the layout while hidden.
QLabel *displayLabel(QWidget *parent, const char *name, int px, const QColor &colour = Qt::black);
/// A framed counter ("完成:3", "1/20").
QLabel *counterLabel(QWidget *parent, const char *name);
/// A fixed-size picture made from a glyph (the right and wrong marks).
QLabel *pictureLabel(
    QWidget *parent, const char *name, const QString &glyph, const QColor &colour, int size);

/// A "发 音" button with its note picture.
QToolButton *soundButton(QWidget *parent, const char *name);
/// Adds a page holding a row of buttons to the stack (the answer buttons of one state);
/// the buttons move onto the page.
void addButtonPage(
    QStackedWidget *stack, const char *name, std::initializer_list<QToolButton *> buttons);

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
