/*
 * Draws a label's plain text so that it always fits the contents rectangle. fitText searches font
 * sizes and wrap modes by laying the text out off-screen, and paintEvent lays it out again with
 * the chosen font and mode and draws each line aligned. Both passes go through layOut, so the
 * lines that are measured and the lines that are painted come from the same wrapping at the same
 * width.
 */
#include "fittinglabel.h"

#include <QFontInfo>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

// Lays the paragraphs out at one width and hands each line, with its top, to draw; returns
// each line's natural box.
template <typename Draw>
QList<QRectF> layOut(const QString &text, const QFont &font, qreal width, bool breakWords,
                     Draw draw)
{
    QList<QRectF> lines;
    QTextOption option;
    // Breaking inside words is asked for only in fitText's second pass; otherwise lines break only
    // at word boundaries.
    option.setWrapMode(breakWords ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::WordWrap);
    qreal y = 0;
    // Each paragraph gets its own QTextLayout, and y carries on across them, so a paragraph starts
    // just below the last line of the one before.
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            lines.append(QRectF(0, y, line.naturalTextWidth(), line.height()));
            y += line.height();
        }
        layout.endLayout();
        // Lines are handed to draw only after endLayout, once the whole paragraph is laid out.
        for (int i = 0; i < layout.lineCount(); ++i)
            draw(layout.lineAt(i));
    }
    return lines;
}

bool fits(const QList<QRectF> &lines, const QSize &area)
{
    // Half a pixel of slack: natural widths are fractional.
    qreal width = 0;
    for (const QRectF &l : lines)
        width = std::max(width, l.width());
    return width <= area.width() + 0.5 && lines.last().bottom() <= area.height() + 0.5;
}

} // namespace

FittingLabel::FittingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

FittingLabel::Fit FittingLabel::fitText(const QString &text, const QFont &full, const QSize &area)
{
    Fit fit;
    fit.font = full;
    // Empty text or an empty area keeps the full font and no lines, so paintEvent draws nothing.
    if (text.isEmpty() || area.isEmpty())
        return fit;
    // A font set in points has no pixel size, so its resolved pixel size is used.
    const int fullPx = full.pixelSize() > 0 ? full.pixelSize() : QFontInfo(full).pixelSize();
    // Each attempt overwrites fit, so when nothing fits, the result is the last try: kSmallestPx
    // with broken words.
    const auto attempt = [&](int px, bool breakWords) {
        fit.font.setPixelSize(px);
        fit.breaksWords = breakWords;
        fit.lines = layOut(text, fit.font, area.width(), breakWords, [](const QTextLine &) {});
        return fits(fit.lines, area);
    };
    // Whole words at a readable size first; then words broken inside; then smaller still.
    for (int px = fullPx; px >= std::min(fullPx, kReadablePx); --px)
        if (attempt(px, false))
            return fit;
    // Example with a 37 px font: whole words are tried from 37 down to 12, then broken words from
    // 24 down to 6. A 10 px font gets one whole-word try at 10, then broken words from 10 down to
    // 6.
    for (int px = std::min(fullPx, kReadablePx * 2); px >= kSmallestPx; --px)
        if (attempt(px, true))
            return fit;
    return fit;
}

QSize FittingLabel::minimumSizeHint() const
{
    // A width of 1 lets layouts shrink the label to any width; the height stays QLabel's.
    return QSize(1, QLabel::minimumSizeHint().height());
}

FittingLabel::Fit FittingLabel::currentFit() const
{
    return fitText(text(), font(), contentsRect().size());
}

void FittingLabel::paintEvent(QPaintEvent *event)
{
    // QFrame's handler paints only the frame, so QLabel's own text painting is skipped and only
    // the fitted lines below appear.
    QFrame::paintEvent(event);
    const QRect area = contentsRect();
    const Fit fit = currentFit();
    if (fit.lines.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const qreal height = fit.lines.last().bottom();
    QPointF origin = area.topLeft();
    // Vertical alignment moves the whole block: 60 px of lines centred in a 100 px area start 20
    // px down.
    if (alignment() & Qt::AlignVCenter)
        origin.ry() += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        origin.ry() += area.height() - height;
    // Horizontal alignment is resolved for the layout direction and applied to each line from its
    // own natural width.
    const Qt::Alignment across = QStyle::visualAlignment(layoutDirection(), alignment());
    layOut(text(), fit.font, area.width(), fit.breaksWords, [&](const QTextLine &line) {
        qreal x = 0;
        if (across & Qt::AlignHCenter)
            x = (area.width() - line.naturalTextWidth()) / 2;
        else if (across & Qt::AlignRight)
            x = area.width() - line.naturalTextWidth();
        line.draw(&p, origin + QPointF(x, 0));
    });
}
