/*
 * Shrinks a window's design client sizes so the whole framed window fits the screen's free area.
 */
#include "windowfit.h"

#include <algorithm>

WindowFit fitWindow(QSize designMinimum, QSize designSize, QSize available, QMargins frame)
{
    // Each side is kept at 1 or more, so a frame larger than the screen still leaves a 1×1 room
    // rather than a negative size.
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    WindowFit fit;
    fit.minimum = designMinimum.boundedTo(room);
    fit.size = designSize.boundedTo(room).expandedTo(fit.minimum);
    return fit;
}
