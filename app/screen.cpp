#include "screen.h"

Screen::Screen(AppContext &ctx, const QString &componentName, int activityKind, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_activityKind(activityKind)
{
    setObjectName(componentName);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);
}
