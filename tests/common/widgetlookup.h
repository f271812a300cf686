#pragma once

#include <QObject>
#include <QString>
#include <QTest>

/// The child of `parent` named `name`, of type T: tests reach a screen's widgets the way a
/// learner sees them, by object name, rather than through the screen's members. A missing
/// child ends the test at once with the name, instead of a null dereference later.
template <typename T = QWidget> T *findWidget(const QObject *parent, const QString &name)
{
    T *child = parent ? parent->findChild<T *>(name) : nullptr;
    if (!child)
        qFatal("no child %s of the requested type under %s", qPrintable(name),
            parent ? qPrintable(parent->objectName()) : "(null)");
    return child;
}
