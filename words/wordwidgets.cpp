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

SettingsStrip buildSettingsStrip(QWidget *parent, const char *muteName)
{
    SettingsStrip s;
    auto *panel = named(new QFrame(parent), "sPanel1");
    panel->setFrameShape(QFrame::StyledPanel);
    s.sPanel1 = panel;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    s.sLabel3 = label(panel, "sLabel3", QStringLiteral("朗读速度"));
    s.sTrackBar1 = named(new QSlider(Qt::Horizontal, panel), "sTrackBar1");
    s.sTrackBar1->setRange(-50, 50);
    s.sTrackBar1->setTickInterval(5);
    s.sTrackBar1->setTickPosition(QSlider::TicksBelow);
    s.sTrackBar1->setPageStep(5);
    s.sTrackBar1->setMinimumWidth(120);
    s.sLabel5 = label(panel, "sLabel5", QStringLiteral("学习课程:"));
    s.SelLessonLabel = label(panel, "SelLessonLabel");
    s.SelLessonLabel->setCursor(Qt::PointingHandCursor);
    s.SelLessonLabel->setStyleSheet(QStringLiteral("color: #1a4fb0; text-decoration: underline;"));
    s.SelLessonLabel->setMinimumWidth(150);
    s.sLabel8 = label(panel, "sLabel8", QStringLiteral("当前位置:"));
    s.LearnPositionLabel = label(panel, "LearnPositionLabel");
    s.LearnPositionLabel->setMinimumWidth(64);

    auto *row0 = new QHBoxLayout;
    row0->addWidget(s.sLabel3);
    row0->addWidget(s.sTrackBar1);
    row0->addSpacing(12);
    row0->addWidget(s.sLabel5);
    row0->addWidget(s.SelLessonLabel, 1);
    row0->addWidget(s.sLabel8);
    row0->addWidget(s.LearnPositionLabel);
    grid->addLayout(row0, 0, 0);

    const auto spin = [panel](const char *name, int max) {
        auto *sp = named(new QSpinBox(panel), name);
        sp->setRange(1, max);
        sp->setMinimumWidth(52);
        return sp;
    };
    s.sLabel2 = label(panel, "sLabel2", QStringLiteral("俄语发音次数:"));
    s.sSpinEdit1 = spin("sSpinEdit1", 99);
    s.sLabel1 = label(panel, "sLabel1", QStringLiteral("汉语发音次数:"));
    s.sSpinEdit2 = spin("sSpinEdit2", 99);
    s.sLabel9 = label(panel, "sLabel9", QStringLiteral("朗读间隔时间:"));
    s.sSpinEdit3 = spin("sSpinEdit3", 9);
    s.sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), panel), "sCheckBox1");
    s.sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), panel), "sCheckBox2");
    s.mute = named(new QCheckBox(QStringLiteral("关闭声音"), panel), muteName);
    auto *row1 = new QHBoxLayout;
    for (auto [l, sp] : { std::pair<QWidget *, QWidget *> { s.sLabel2, s.sSpinEdit1 },
             { s.sLabel1, s.sSpinEdit2 }, { s.sLabel9, s.sSpinEdit3 } }) {
        row1->addWidget(l);
        row1->addWidget(sp);
        row1->addSpacing(10);
    }
    row1->addSpacing(8);
    row1->addWidget(s.sCheckBox1);
    row1->addWidget(s.sCheckBox2);
    row1->addWidget(s.mute);
    row1->addStretch();
    grid->addLayout(row1, 1, 0);
    return s;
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
