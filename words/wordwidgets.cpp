#include "wordwidgets.h"

#include "appcontext.h"
#include "glyphicon.h"
#include "programpaths.h"
#include "soundplayer.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

namespace WordWidgets {

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    return named(new QLabel(text, parent), name);
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setMinimumHeight(30);
    b->setMinimumWidth(72);
    return b;
}

QToolButton *stageButton(QWidget *bar, const char *name, const QString &text)
{
    auto *b = toolButton(bar, name, text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(22, 22));
    b->setMinimumHeight(34);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = b->font();
    f.setPixelSize(15);
    f.setBold(true);
    b->setFont(f);
    return b;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setMinimumHeight(30);
    b->setMinimumWidth(76);
    return b;
}

QFrame *displayPanel(QWidget *parent, const char *name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    f->setPalette(pal);
    return f;
}

QLabel *displayLabel(QWidget *parent, const char *name, int px, const QColor &colour)
{
    auto *l = label(parent, name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setMinimumWidth(10);
    // The display choices hide labels; the others keep their places when they show again.
    QSizePolicy policy = l->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    l->setSizePolicy(policy);
    return l;
}

QLabel *counterLabel(QWidget *parent, const char *name)
{
    auto *l = label(parent, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(90);
    l->setMinimumHeight(26);
    return l;
}

QLabel *pictureLabel(
    QWidget *parent, const char *name, const QString &glyph, const QColor &colour, int size)
{
    auto *l = label(parent, name);
    l->setPixmap(glyphIcon(glyph, colour, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

QToolButton *soundButton(QWidget *parent, const char *name)
{
    auto *b = toolButton(parent, name, QStringLiteral("发 音"));
    b->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(36);
    return b;
}

void addButtonPage(
    QStackedWidget *stack, const char *name, std::initializer_list<QToolButton *> buttons)
{
    auto *p = named(new QWidget(stack), name);
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : buttons) {
        b->setParent(p);
        b->setMinimumWidth(110);
        b->setMinimumHeight(36);
        h->addWidget(b);
    }
    h->addStretch();
    stack->addWidget(p);
}

void playFeedback(AppContext &ctx, const QString &section, const QString &file)
{
    constexpr int kFeedbackPlayer = 2;
    if (!ctx.player || !ctx.settings().ReadBool(section, QStringLiteral("Sound_TS"), true))
        return;
    const QString path = ProgramPaths::file(file);
    if (!QFile::exists(path))
        return;
    ctx.player->StopSound(kFeedbackPlayer);
    if (ctx.player->LoadSound(kFeedbackPlayer, path))
        ctx.player->PlaySound(kFeedbackPlayer);
}

} // namespace WordWidgets
