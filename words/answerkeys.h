#pragma once

#include <QList>

class QAbstractButton;
class QKeyEvent;
class QWidget;

/// Keys for the answer buttons of the word screens: 1, 2, ... press the numbered button
/// that is on show, Space (or Enter) the "go on" button on show. UI thread.
namespace AnswerKeys {

/// Which buttons answer to which key: numbered[k] holds the buttons of key k+1 (on the
/// different answer pages, at most one of them on show at a time).
struct Map
{
    QList<QList<QAbstractButton *>> numbered;
    QList<QAbstractButton *> space;
};

/// Clicks the button the key stands for when one is on show and enabled inside screen;
/// true when the key was used.
bool press(const Map &map, QKeyEvent *event, QWidget *screen);

/// Adds "（快捷键：<key>）" to each button's tooltip (its caption when it has none).
void describe(const Map &map);

} // namespace AnswerKeys
