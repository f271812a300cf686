#include "clocklabel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <QStyle>

#include <xcb/xcb.h>

namespace {

xcb_connection_t *xcbConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

ClockLabel::ClockLabel(QWidget *parent)
    : QWidget(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !xcbConnection())
        return;
    m_direct = true;
    // Only the clock gets a window of its own; the status bar stays in the main window's.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
}

ClockLabel::~ClockLabel()
{
    if (m_gc) {
        if (xcb_connection_t *c = xcbConnection())
            xcb_free_gc(c, m_gc);
    }
}

QSize ClockLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return { fm.horizontalAdvance(m_text) + 8, fm.height() + 4 };
}

void ClockLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (!putOnWindow())
        update();
}

void ClockLabel::paint(QPainter &p)
{
    p.setFont(font());
    style()->drawItemText(
        &p, rect(), Qt::AlignCenter, palette(), isEnabled(), m_text, foregroundRole());
}

bool ClockLabel::event(QEvent *event)
{
    // The clock's own window exists from here on: its exposes are watched.
    if (m_direct && event->type() == QEvent::WinIdChange && windowHandle())
        windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

bool ClockLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        // After Qt has shown its copy, which may hold a second long gone.
        QMetaObject::invokeMethod(
            this, [this] { putOnWindow(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ClockLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

bool ClockLabel::putOnWindow()
{
    if (!m_direct || !isVisible() || !testAttribute(Qt::WA_WState_Created) || width() <= 0
        || height() <= 0)
        return false;
    xcb_connection_t *c = xcbConnection();
    const auto window = xcb_window_t(internalWinId());
    if (!c || !window)
        return false;
    if (!m_gc) {
        // Once: the window's depth (a round trip) and a context that reports no exposures.
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        m_depth = geometry ? geometry->depth : 0;
        free(geometry);
        m_gc = xcb_generate_id(c);
        const uint32_t values[] = { 0 };
        xcb_create_gc(c, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, values);
    }
    // 32 bits a pixel in the server's order, as Qt's own images for such windows are.
    if ((m_depth != 24 && m_depth != 32)
        || xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The status bar's colour under the text, as the clock shows over it when Qt paints it.
    image.fill(palette().color(QPalette::Window));
    {
        QPainter p(&image);
        paint(p);
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_gc, uint16_t(image.width()),
        uint16_t(image.height()), 0, 0, 0, m_depth, uint32_t(image.sizeInBytes()),
        image.constBits());
    xcb_flush(c);
    return true;
}
