#pragma once

#include <QMargins>
#include <QSize>

/// The client size a window may have so that the whole window, title bar and borders
/// included, stays inside the screen's available area. Pure; any thread.
struct WindowFit
{
    QSize minimum; ///< the design minimum, made smaller where the screen is smaller
    QSize size;    ///< the wanted size within minimum and what fits
};

/// designMinimum and designSize are client sizes; frame is the window's decoration around
/// the client area (what the window system adds), available the screen's free area.
WindowFit fitWindow(QSize designMinimum, QSize designSize, QSize available, QMargins frame);
