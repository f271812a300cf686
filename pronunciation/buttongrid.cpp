#include "buttongrid.h"

#include <QLayout>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

ScalingButton::ScalingButton(const QString &text, int fullPx, int fullHeight, QWidget *parent)
    : QPushButton(text, parent)
    , m_fullPx(fullPx)
    , m_fullHeight(fullHeight)
{
    QFont f = font();
    f.setPixelSize(fullPx);
    setFont(f);
}

int ScalingButton::captionPx(int height, int fullPx, int fullHeight)
{
    if (height >= fullHeight || fullHeight <= 0)
        return fullPx;
    return std::clamp(fullPx * height / fullHeight, std::min(kReadablePx, fullPx), fullPx);
}

void ScalingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    const int px = captionPx(height(), m_fullPx, m_fullHeight);
    if (font().pixelSize() != px) {
        QFont f = font();
        f.setPixelSize(px);
        setFont(f);
    }
}

QScrollArea *scrollWhenSqueezed(QLayout *layout, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Only the height gives way: the area keeps the content's whole width, and room for a
    // scroll bar beside it.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget(area);
    // As a part of the screen's own layout, the content had no margins of its own.
    layout->setContentsMargins(0, 0, 0, 0);
    content->setLayout(layout);
    area->setWidget(content);
    area->setMinimumWidth(content->minimumSizeHint().width()
        + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area));
    // The skin's window colour shows through, as it does behind the rest of the screen.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}
