#include "wordframe01.h"

#include "glyphicon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template<typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    return named(new QLabel(text, parent), name);
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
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

/// A white framed area that holds one display label, as the word and meaning panels.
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

QLabel *displayLabel(QWidget *parent, const char *name, int px, const QColor &colour = Qt::black)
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

/// The head of the word-by-word and spelling pages: three display choices, the two
/// counters and the three display labels. prefix is "ZC" or "PX".
struct ExerciseHead
{
    QRadioButton *radio[3];
    QLabel *js, *recCount, *disp, *roman, *chinese;
};

ExerciseHead exerciseHead(QWidget *page, QVBoxLayout *v, const QString &prefix)
{
    ExerciseHead h{};
    auto *top = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知")};
    auto *group = new QButtonGroup(page);
    for (int i = 0; i < 3; ++i) {
        h.radio[i] = new QRadioButton(captions[i], page);
        h.radio[i]->setObjectName(prefix + QStringLiteral("_sRadioButton%1").arg(i + 1));
        group->addButton(h.radio[i]);
        top->addWidget(h.radio[i]);
    }
    top->addStretch();
    h.js = counterLabel(page, qPrintable(prefix + QStringLiteral("_JSLabel")));
    h.recCount = counterLabel(page, qPrintable(prefix + QStringLiteral("_RecCount_Label")));
    top->addWidget(h.js);
    top->addWidget(h.recCount);
    v->addLayout(top);

    auto *area = displayPanel(page, qPrintable(prefix + QStringLiteral("_DispPanel")));
    auto *av = new QVBoxLayout(area);
    h.disp = displayLabel(area, qPrintable(prefix + QStringLiteral("_DispLabel")), 36, QColor(20, 40, 120));
    h.roman = displayLabel(area, qPrintable(prefix + QStringLiteral("_RomanLabel")), 18, QColor(60, 60, 60));
    h.chinese = displayLabel(area, qPrintable(prefix + QStringLiteral("_ChineseLabel")), 22, QColor(150, 30, 30));
    av->addWidget(h.disp, 35);
    av->addWidget(h.roman, 30);
    av->addWidget(h.chinese, 35);
    v->addWidget(area, 1);
    return h;
}


QLabel *pictureLabel(QWidget *parent, const char *name, const QString &glyph, const QColor &colour, int size)
{
    auto *l = label(parent, name);
    l->setPixmap(glyphIcon(glyph, colour, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

} // namespace

void WordFrame01::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildSettingsStrip());
    root->addWidget(buildStageButtons());

    sPageControl1 = named(new QStackedWidget(this), "sPageControl1");
    sPageControl1->addWidget(buildBrowsePage());
    sPageControl1->addWidget(buildFollowPage());
    sPageControl1->addWidget(buildJudgePage());
    sPageControl1->addWidget(buildSpellPage());
    sPageControl1->addWidget(named(new QWidget(sPageControl1), "TabSheet5"));
    sPageControl1->setCurrentIndex(4);
    root->addWidget(sPageControl1, 1);
}

QWidget *WordFrame01::buildSettingsStrip()
{
    auto *panel = named(new QFrame(this), "sPanel1");
    panel->setFrameShape(QFrame::StyledPanel);
    sPanel1 = panel;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    sLabel3 = label(panel, "sLabel3", QStringLiteral("朗读速度"));
    sTrackBar1 = named(new QSlider(Qt::Horizontal, panel), "sTrackBar1");
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setTickInterval(5);
    sTrackBar1->setTickPosition(QSlider::TicksBelow);
    sTrackBar1->setPageStep(5);
    sTrackBar1->setMinimumWidth(120);
    sLabel5 = label(panel, "sLabel5", QStringLiteral("学习课程:"));
    SelLessonLabel = label(panel, "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setStyleSheet(QStringLiteral("color: #1a4fb0; text-decoration: underline;"));
    SelLessonLabel->setMinimumWidth(150);
    sLabel8 = label(panel, "sLabel8", QStringLiteral("当前位置:"));
    LearnPositionLabel = label(panel, "LearnPositionLabel");
    LearnPositionLabel->setMinimumWidth(64);

    auto *row0 = new QHBoxLayout;
    row0->addWidget(sLabel3);
    row0->addWidget(sTrackBar1);
    row0->addSpacing(12);
    row0->addWidget(sLabel5);
    row0->addWidget(SelLessonLabel, 1);
    row0->addWidget(sLabel8);
    row0->addWidget(LearnPositionLabel);
    grid->addLayout(row0, 0, 0);

    const auto spin = [panel](const char *name, int max) {
        auto *s = named(new QSpinBox(panel), name);
        s->setRange(1, max);
        s->setMinimumWidth(52);
        return s;
    };
    sLabel2 = label(panel, "sLabel2", QStringLiteral("俄语发音次数:"));
    sSpinEdit1 = spin("sSpinEdit1", 99);
    sLabel1 = label(panel, "sLabel1", QStringLiteral("汉语发音次数:"));
    sSpinEdit2 = spin("sSpinEdit2", 99);
    sLabel9 = label(panel, "sLabel9", QStringLiteral("朗读间隔时间:"));
    sSpinEdit3 = spin("sSpinEdit3", 9);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), panel), "sCheckBox1");
    sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), panel), "sCheckBox2");
    sCheckBox3 = named(new QCheckBox(QStringLiteral("关闭声音"), panel), "sCheckBox3");
    auto *row1 = new QHBoxLayout;
    for (auto [l, s] : {std::pair<QWidget *, QWidget *>{sLabel2, sSpinEdit1}, {sLabel1, sSpinEdit2}, {sLabel9, sSpinEdit3}}) {
        row1->addWidget(l);
        row1->addWidget(s);
        row1->addSpacing(10);
    }
    row1->addSpacing(8);
    row1->addWidget(sCheckBox1);
    row1->addWidget(sCheckBox2);
    row1->addWidget(sCheckBox3);
    row1->addStretch();
    grid->addLayout(row1, 1, 0);
    return panel;
}

QWidget *WordFrame01::buildStageButtons()
{
    auto *bar = named(new QWidget(this), "StagePanel");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto stage = [bar](const char *name, const QString &text) {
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
    };
    sSpeedButton1 = stage("sSpeedButton1", QStringLiteral("浏览记忆"));
    sSpeedButton2 = stage("sSpeedButton2", QStringLiteral("跟读记忆"));
    sSpeedButton3 = stage("sSpeedButton3", QStringLiteral("逐词记忆"));
    sSpeedButton4 = stage("sSpeedButton4", QStringLiteral("拼写记忆"));
    for (QToolButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4})
        row->addWidget(b);
    for (int s = 1; s <= 4; ++s)
        setStagePicture(s, 0);
    return bar;
}

QWidget *WordFrame01::buildBrowsePage()
{
    auto *page = named(new QWidget, "TabSheet1");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *disp = displayPanel(page, "LL_DispPanel");
    LL_DispPanel = disp;
    LL_DispLabel = displayLabel(disp, "LL_DispLabel", 34, QColor(20, 40, 120));
    LL_DispLabel->setToolTip(QStringLiteral("双击全屏模式"));
    (new QVBoxLayout(disp))->addWidget(LL_DispLabel);
    disp->setMinimumHeight(72);
    auto *chi = displayPanel(page, "LL_ChinesePanel");
    LL_ChinesePanel = chi;
    LL_ChineseLabel = displayLabel(chi, "LL_ChineseLabel", 22, QColor(150, 30, 30));
    LL_ChineseLabel->setToolTip(QStringLiteral("双击全屏模式"));
    (new QVBoxLayout(chi))->addWidget(LL_ChineseLabel);
    chi->setMinimumHeight(52);
    v->addWidget(disp, 3);
    v->addWidget(chi, 2);

    auto *buttons = new QHBoxLayout;
    sBitBtn1 = pushButton(page, "sBitBtn1", QStringLiteral("播 放"));
    sBitBtn2 = pushButton(page, "sBitBtn2", QStringLiteral("暂 停"));
    sBitBtn3 = pushButton(page, "sBitBtn3", QStringLiteral("停 止"));
    sBitBtn4 = pushButton(page, "sBitBtn4", QStringLiteral("上一个"));
    sBitBtn5 = pushButton(page, "sBitBtn5", QStringLiteral("下一个"));
    sSpeedButton5 = toolButton(page, "sSpeedButton5", QStringLiteral("全屏"));
    sBitBtn1->setIcon(glyphIcon(QStringLiteral("▶"), QColor(40, 150, 70), 20));
    sBitBtn3->setIcon(glyphIcon(QStringLiteral("■"), QColor(190, 60, 50), 20));
    sBitBtn2->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5, sSpeedButton5})
        buttons->addWidget(w);
    buttons->addStretch();
    LL_JSPanel = counterLabel(page, "LL_JSPanel");
    buttons->addWidget(LL_JSPanel);
    v->addLayout(buttons);

    DBGridEh1 = named(new QTableView(page), "DBGridEh1");
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setStretchLastSection(false);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(24);
    DBGridEh1->verticalHeader()->setMinimumWidth(36);
    DBGridEh1->setAlternatingRowColors(true);
    v->addWidget(DBGridEh1, 6);
    return page;
}

QWidget *WordFrame01::buildFollowPage()
{
    auto *page = named(new QWidget, "TabSheet2");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *area = displayPanel(page, "GD_DispPanel");
    auto *av = new QVBoxLayout(area);
    auto *top = new QHBoxLayout;
    GD_YiXueLabel = displayLabel(area, "GD_YiXueLabel", 16, QColor(120, 120, 120));
    GD_JSLabel = counterLabel(area, "GD_JSLabel");
    Image1 = pictureLabel(area, "Image1", QStringLiteral("✔"), QColor(40, 160, 70), 28);
    Image1->setToolTip(QStringLiteral("已跟读"));
    Image1->hide();
    top->addWidget(Image1);
    top->addWidget(GD_YiXueLabel, 1);
    top->addWidget(GD_JSLabel);
    av->addLayout(top, 15);
    auto *wordArea = new QVBoxLayout;
    GD_DispLabel = displayLabel(area, "GD_DispLabel", 36, QColor(20, 40, 120));
    GD_RomanLabel = displayLabel(area, "GD_RomanLabel", 18, QColor(60, 60, 60));
    wordArea->addWidget(GD_DispLabel, 3);
    wordArea->addWidget(GD_RomanLabel, 1);
    av->addLayout(wordArea, 35);
    GD_ChineseLabel = displayLabel(area, "GD_ChineseLabel", 22, QColor(150, 30, 30));
    av->addWidget(GD_ChineseLabel, 35);
    GD_WeiXueLabel = displayLabel(area, "GD_WeiXueLabel", 16, QColor(120, 120, 120));
    av->addWidget(GD_WeiXueLabel, 15);
    v->addWidget(area, 1);

    auto *nav = new QHBoxLayout;
    sSpeedButton15 = toolButton(page, "sSpeedButton15", QStringLiteral("上一个"), QStringLiteral("上一个"));
    sSpeedButton16 = toolButton(page, "sSpeedButton16", QStringLiteral("下一个"), QStringLiteral("下一个"));
    sSpeedButton17 = toolButton(page, "sSpeedButton17", QStringLiteral("标记"), QStringLiteral("标记，已跟读"));
    sSpeedButton18 = toolButton(page, "sSpeedButton18", QStringLiteral("发 音"));
    sSpeedButton15->setIcon(glyphIcon(QStringLiteral("◀"), QColor(60, 110, 190), 20));
    sSpeedButton16->setIcon(glyphIcon(QStringLiteral("▶"), QColor(60, 110, 190), 20));
    sSpeedButton17->setIcon(glyphIcon(QStringLiteral("✔"), QColor(40, 160, 70), 20));
    sSpeedButton18->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    for (QToolButton *b : {sSpeedButton15, sSpeedButton16, sSpeedButton17, sSpeedButton18}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        nav->addWidget(b);
    }
    sSpeedButton15->setEnabled(false);
    nav->addStretch();
    v->addLayout(nav);

    auto *rec = named(new QFrame(page), "RecordPanel");
    rec->setFrameShape(QFrame::StyledPanel);
    auto *rg = new QGridLayout(rec);
    rg->setContentsMargins(6, 4, 6, 4);
    sLabel4 = label(rec, "sLabel4", QStringLiteral("录音设备:"));
    ComboInputDevices = named(new QComboBox(rec), "ComboInputDevices");
    ComboInputDevices->setMinimumWidth(180);
    ComboInputDevices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboInputDevices->setMinimumContentsLength(16);
    sLabel6 = label(rec, "sLabel6", QStringLiteral("音源选择:"));
    ComboInputChannels = named(new QComboBox(rec), "ComboInputChannels");
    ComboInputChannels->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboInputChannels->setMinimumContentsLength(10);
    sLabel11 = label(rec, "sLabel11", QStringLiteral("音 量"));
    SliderVolume1 = named(new QSlider(Qt::Horizontal, rec), "SliderVolume1");
    SliderVolume1->setRange(0, 100);
    // Position 0 is full volume; inverted so that the loud end is on the right.
    SliderVolume1->setInvertedAppearance(true);
    SliderVolume1->setMinimumWidth(100);
    sSpeedButton13 = toolButton(rec, "sSpeedButton13", QStringLiteral("录 音"));
    sSpeedButton14 = toolButton(rec, "sSpeedButton14", QStringLiteral("试 听"));
    sSpeedButton13->setIcon(glyphIcon(QStringLiteral("●"), QColor(200, 50, 50), 20));
    sSpeedButton14->setIcon(glyphIcon(QStringLiteral("▶"), QColor(40, 150, 70), 20));
    sSpeedButton13->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sSpeedButton14->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    rg->addWidget(sLabel4, 0, 0);
    rg->addWidget(ComboInputDevices, 0, 1);
    rg->addWidget(sLabel6, 0, 2);
    rg->addWidget(ComboInputChannels, 0, 3);
    rg->addWidget(sLabel11, 0, 4);
    rg->addWidget(SliderVolume1, 0, 5);
    rg->addWidget(sSpeedButton13, 0, 6);
    rg->addWidget(sSpeedButton14, 0, 7);
    rg->setColumnStretch(1, 2);
    rg->setColumnStretch(3, 1);
    sPanel_SpectrumDisp = named(new QFrame(rec), "sPanel_SpectrumDisp");
    sPanel_SpectrumDisp->setMinimumHeight(64);
    rg->addWidget(sPanel_SpectrumDisp, 1, 0, 1, 8);
    v->addWidget(rec);
    return page;
}

QWidget *WordFrame01::buildJudgePage()
{
    auto *page = named(new QWidget, "TabSheet3");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    const ExerciseHead head = exerciseHead(page, v, QStringLiteral("ZC"));
    ZC_sRadioButton1 = head.radio[0];
    ZC_sRadioButton2 = head.radio[1];
    ZC_sRadioButton3 = head.radio[2];
    ZC_JSLabel = head.js;
    ZC_RecCount_Label = head.recCount;
    ZC_DispLabel = head.disp;
    ZC_RomanLabel = head.roman;
    ZC_ChineseLabel = head.chinese;

    sLabel7 = label(page, "sLabel7");
    QFont pf = sLabel7->font();
    pf.setPixelSize(16);
    sLabel7->setFont(pf);
    sLabel7->setMinimumHeight(28);
    v->addWidget(sLabel7);

    auto *row = new QHBoxLayout;
    sPageControl2 = named(new QStackedWidget(page), "sPageControl2");
    const auto answerPage = [this](const char *name, std::initializer_list<QToolButton *> buttons) {
        auto *p = named(new QWidget(sPageControl2), name);
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        for (QToolButton *b : buttons) {
            b->setParent(p);
            b->setMinimumWidth(110);
            b->setMinimumHeight(36);
            h->addWidget(b);
        }
        h->addStretch();
        sPageControl2->addWidget(p);
    };
    sSpeedButton6 = toolButton(page, "sSpeedButton6", QStringLiteral("记 得"));
    sSpeedButton7 = toolButton(page, "sSpeedButton7", QStringLiteral("不记得"));
    sSpeedButton8 = toolButton(page, "sSpeedButton8", QStringLiteral("正 确"));
    sSpeedButton9 = toolButton(page, "sSpeedButton9", QStringLiteral("错 误"));
    sSpeedButton10 = toolButton(page, "sSpeedButton10", QStringLiteral("下一个"));
    answerPage("ZC_AnswerPage0", {sSpeedButton6, sSpeedButton7});
    answerPage("ZC_AnswerPage1", {sSpeedButton8, sSpeedButton9});
    answerPage("ZC_AnswerPage2", {sSpeedButton10});
    sPageControl2->setFixedHeight(44);
    row->addWidget(sPageControl2, 1);
    sSpeedButton11 = toolButton(page, "sSpeedButton11", QStringLiteral("发 音"));
    sSpeedButton11->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    sSpeedButton11->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sSpeedButton11->setMinimumHeight(36);
    row->addWidget(sSpeedButton11);
    v->addLayout(row);
    return page;
}

QWidget *WordFrame01::buildSpellPage()
{
    auto *page = named(new QWidget, "TabSheet4");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    const ExerciseHead head = exerciseHead(page, v, QStringLiteral("PX"));
    PX_sRadioButton1 = head.radio[0];
    PX_sRadioButton2 = head.radio[1];
    PX_sRadioButton3 = head.radio[2];
    PX_JSLabel = head.js;
    PX_RecCount_Label = head.recCount;
    PX_DispLabel = head.disp;
    PX_RomanLabel = head.roman;
    PX_ChineseLabel = head.chinese;

    auto *row = new QHBoxLayout;
    auto *prompt = label(page, "PX_PromptLabel", QStringLiteral("请输入单词，按回车键确认："));
    row->addWidget(prompt);
    sEdit1 = named(new QLineEdit(page), "sEdit1");
    QFont ef(QStringLiteral("Tahoma"));
    ef.setPixelSize(22);
    sEdit1->setFont(ef);
    sEdit1->setMinimumHeight(36);
    row->addWidget(sEdit1, 1);
    Image2 = label(page, "Image2");
    Image2->setFixedSize(36, 36);
    row->addWidget(Image2);
    sSpeedButton12 = toolButton(page, "sSpeedButton12", QStringLiteral("发 音"));
    sSpeedButton12->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    sSpeedButton12->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sSpeedButton12->setMinimumHeight(36);
    row->addWidget(sSpeedButton12);
    v->addLayout(row);

    Image_OK = pictureLabel(page, "Image_OK", QStringLiteral("✔"), QColor(40, 160, 70), 36);
    Image_NO = pictureLabel(page, "Image_NO", QStringLiteral("✘"), QColor(200, 50, 50), 36);
    Image_OK->hide();
    Image_NO->hide();
    return page;
}

void WordFrame01::setFonts()
{
    const auto apply = [](QWidget *w, const QString &family) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    };
    const QString cyrillic = QStringLiteral("Tahoma");
    const QString chinese = QStringLiteral("宋体");
    for (QWidget *w : std::initializer_list<QWidget *>{LL_DispLabel, GD_YiXueLabel, GD_DispLabel, GD_RomanLabel,
                                                       GD_WeiXueLabel, ZC_DispLabel, ZC_RomanLabel, PX_DispLabel,
                                                       PX_RomanLabel})
        apply(w, cyrillic);
    for (QWidget *w : std::initializer_list<QWidget *>{LL_ChineseLabel, GD_ChineseLabel, ZC_ChineseLabel,
                                                       PX_ChineseLabel})
        apply(w, chinese);
}

void WordFrame01::setStagePicture(int stage, int picture)
{
    QToolButton *b = stage == 1 ? sSpeedButton1 : stage == 2 ? sSpeedButton2 : stage == 3 ? sSpeedButton3 : sSpeedButton4;
    static const QString glyphs[] = {QStringLiteral("○"), QStringLiteral("▶"), QStringLiteral("✔")};
    static const QColor colours[] = {QColor(150, 150, 150), QColor(40, 110, 220), QColor(40, 160, 70)};
    const int p = std::clamp(picture, 0, 2);
    b->setIcon(glyphIcon(glyphs[p], colours[p], 22));
    b->setProperty("picture", p);
}

int WordFrame01::stagePicture(int stage) const
{
    const QToolButton *b = stage == 1 ? sSpeedButton1 : stage == 2 ? sSpeedButton2 : stage == 3 ? sSpeedButton3 : sSpeedButton4;
    return b->property("picture").toInt();
}
