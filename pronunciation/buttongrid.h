#pragma once

#include <QPushButton>

class QLayout;
class QScrollArea;

/// A push button of a letter or symbol grid whose caption follows its height: at its full
/// size when the button has the height it was designed for, smaller (never below a readable
/// floor) when a small screen squeezes the grid, so that rows never have to overlap to fit.
/// UI thread only.
class ScalingButton : public QPushButton
{
public:
    /// fullPx is the caption's pixel size at fullHeight and above.
    ScalingButton(const QString &text, int fullPx, int fullHeight, QWidget *parent);

    static constexpr int kReadablePx = 12;

    /// The caption's pixel size for a button height.
    static int captionPx(int height, int fullPx, int fullHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_fullPx;
    int m_fullHeight;
};

/// A frameless scroll area that holds content laid out by layout: the content fills the
/// area, and only when the area is lower than the content's minimum can it be scrolled up
/// and down, instead of the content being drawn over itself. The area is never narrower
/// than the content.
QScrollArea *scrollWhenSqueezed(QLayout *layout, QWidget *parent);
