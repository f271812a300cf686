#pragma once

#include <QByteArray>
#include <QList>

/// Pictures of the word games, drawn by our own code so that the course ships no one
/// else's artwork. Needs a QGuiApplication; called on its thread.
namespace Pictures {

/// Small icons in the Windows icon format, each a different shape and colour.
QList<QByteArray> icons();

/// Calm JPEG backgrounds that text can be read over.
QList<QByteArray> backgrounds();

} // namespace Pictures
