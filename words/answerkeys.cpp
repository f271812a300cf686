/*
 * Lets number keys and Space, Return or Enter click a screen's answer buttons, and writes each
 * button's key into its tooltip. press() takes the list for the key and clicks the first button in
 * it that is enabled and visible within the screen. describe() only changes tooltips.
 */
#include "answerkeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace AnswerKeys {
namespace {

// List order decides when several buttons qualify. Null entries are skipped.
QAbstractButton *onShow(const QList<QAbstractButton *> &buttons, QWidget *screen)
{
    for (QAbstractButton *b : buttons)
        if (b && b->isEnabled() && b->isVisibleTo(screen))
            return b;
    return nullptr;
}

void addHint(QAbstractButton *b, const QString &key)
{
    // The current tooltip, or else the simplified caption, is the base, so a second call on the
    // same button appends the hint again.
    const QString base = b->toolTip().isEmpty() ? b->text().simplified() : b->toolTip();
    b->setToolTip(base + QStringLiteral("（快捷键：") + key + u'）');
}

} // namespace

bool press(const Map &map, QKeyEvent *event, QWidget *screen)
{
    // Keys with modifiers belong to the menus and the window.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int key = event->key();
    QAbstractButton *target = nullptr;
    // With three lists, keys 1 to 3 are used and 4 falls through. Key 0 is never mapped.
    if (key >= Qt::Key_1 && key < Qt::Key_1 + map.numbered.size())
        target = onShow(map.numbered[key - Qt::Key_1], screen);
    else if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        target = onShow(map.space, screen);
    if (!target)
        return false;
    target->click();
    return true;
}

void describe(const Map &map)
{
    for (int k = 0; k < map.numbered.size(); ++k)
        for (QAbstractButton *b : map.numbered[k])
            addHint(b, QString::number(k + 1));
    for (QAbstractButton *b : map.space)
        addHint(b, QStringLiteral("空格"));
}

} // namespace AnswerKeys
