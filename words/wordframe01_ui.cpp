/*
 * Builds the widget tree of WordFrame01: a settings strip, a row of four stage buttons and a
 * stacked widget holding four pages plus an empty fifth page that is shown first. buildUi calls
 * the page builders in the same order as the four stage buttons, so stack indexes 0 to 3 line up
 * with stages 1 to 4. Each builder stores its widgets in the frame's members, where the behaviour
 * code reaches them. The judge and spell pages share one head made by exerciseHead and differ only
 * in the object-name prefix. setFonts must run after buildUi because it dereferences those
 * members. The stage buttons keep their current picture in a dynamic property that stagePicture
 * reads back.
 */
#include "wordframe01.h"

#include "readingsettingsstrip.h"

#include "glyphicon.h"
#include "wordwidgets.h"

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

using namespace WordWidgets;

namespace {

/// The head of the word-by-word and spelling pages: three display choices, the two
/// counters and the three display labels. prefix is "ZC" or "PX".
struct ExerciseHead
{
    // One radio per display choice, in caption order; radio[0] carries the first caption and the
    // object name ending in 1.
    QRadioButton *radio[3];
    // Plain pointers only; every widget is owned by the page or its display panel through Qt
    // parenting, so the struct can be copied and dropped freely.
    QLabel *js, *recCount, *disp, *roman, *chinese;
};

// Appends two items to v: the row of radios and counters, then the display panel with stretch 1 so
// it takes the page's spare height. Object names are the prefix plus a fixed suffix; for example
// "ZC" yields "ZC_sRadioButton1" to "ZC_sRadioButton3", "ZC_JSLabel", "ZC_RecCount_Label" and
// "ZC_DispPanel".
ExerciseHead exerciseHead(QWidget *page, QVBoxLayout *v, const QString &prefix)
{
    ExerciseHead h {};
    auto *top = new QHBoxLayout;
    const QString captions[]
        = { QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知") };
    // The group is owned by page and makes the three radios mutually exclusive; none of them is
    // checked here, so the caller or later code must pick one.
    auto *group = new QButtonGroup(page);
    for (int i = 0; i < 3; ++i) {
        h.radio[i] = new QRadioButton(captions[i], page);
        h.radio[i]->setObjectName(prefix + QStringLiteral("_sRadioButton%1").arg(i + 1));
        group->addButton(h.radio[i]);
        top->addWidget(h.radio[i]);
    }
    top->addStretch();
    // The pointer from qPrintable lives only until the end of this statement, so the name is built
    // and handed to the helper in the same expression.
    h.js = counterLabel(page, qPrintable(prefix + QStringLiteral("_JSLabel")));
    h.recCount = counterLabel(page, qPrintable(prefix + QStringLiteral("_RecCount_Label")));
    top->addWidget(h.js);
    top->addWidget(h.recCount);
    v->addLayout(top);

    auto *area = displayPanel(page, qPrintable(prefix + QStringLiteral("_DispPanel")));
    auto *av = new QVBoxLayout(area);
    h.disp = displayLabel(
        area, qPrintable(prefix + QStringLiteral("_DispLabel")), 36, QColor(20, 40, 120));
    h.roman = displayLabel(
        area, qPrintable(prefix + QStringLiteral("_RomanLabel")), 18, QColor(60, 60, 60));
    h.chinese = displayLabel(
        area, qPrintable(prefix + QStringLiteral("_ChineseLabel")), 22, QColor(150, 30, 30));
    // Stretch 35:30:35 splits the panel's height roughly into thirds, with the roman line a little
    // smaller than the word and meaning lines.
    av->addWidget(h.disp, 35);
    av->addWidget(h.roman, 30);
    av->addWidget(h.chinese, 35);
    v->addWidget(area, 1);
    return h;
}

} // namespace

// Stacks the strip, the stage row and the page stack top to bottom; only the stack has stretch, so
// it absorbs all resizing while the strip and stage row keep their natural height.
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
    // Index 4 is an empty placeholder and is made current, so no exercise page is visible until
    // other code switches the stack to index 0 to 3.
    sPageControl1->addWidget(named(new QWidget(sPageControl1), "TabSheet5"));
    sPageControl1->setCurrentIndex(4);
    root->addWidget(sPageControl1, 1);
}

// Creates the shared ReadingSettingsStrip and aliases its child widgets under this frame's member
// names, so the rest of the class uses them directly while the strip keeps ownership of them.
QWidget *WordFrame01::buildSettingsStrip()
{
    auto *strip = new ReadingSettingsStrip(m_ctx, settingsSection(), this);
    // The lambda captures this; that stays valid because the strip is a child of the frame and is
    // destroyed with it. It reports the frame's fillingControls flag at the moment it is called.
    strip->isLoading = [this] { return fillingControls; };
    m_strip = strip;
    sPanel1 = strip;
    sLabel3 = strip->tempoLabel;
    sTrackBar1 = strip->tempoSlider;
    sLabel5 = strip->lessonCaption;
    SelLessonLabel = strip->lessonLabel;
    sLabel2 = strip->russianRepeatLabel;
    sSpinEdit1 = strip->russianRepeatSpin;
    sLabel1 = strip->chineseRepeatLabel;
    sSpinEdit2 = strip->chineseRepeatSpin;
    sLabel9 = strip->intervalLabel;
    sSpinEdit3 = strip->intervalSpin;
    sCheckBox1 = strip->chineseVoiceBox;
    sCheckBox2 = strip->randomOrderBox;
    sCheckBox3 = strip->muteBox;
    // sLabel8 and LearnPositionLabel belong to this frame rather than to the strip; they are
    // parented to the strip and passed to arrange together with the strip's own tempo and lesson
    // widgets.
    sLabel8 = named(new QLabel(QStringLiteral("当前位置:"), strip), "sLabel8");
    LearnPositionLabel = named(new QLabel(strip), "LearnPositionLabel");
    // The minimum width keeps the position label from collapsing while its text is still empty.
    LearnPositionLabel->setMinimumWidth(64);
    strip->arrange(
        { sLabel3, sTrackBar1, sLabel5, SelLessonLabel, sLabel8, LearnPositionLabel }, 3);
    return strip;
}

// Builds the row of four stage buttons; the stage lambda only fixes the parent. All four buttons
// are given picture 0 at the end, which also sets the "picture" property, so stagePicture has a
// defined value from construction on.
QWidget *WordFrame01::buildStageButtons()
{
    auto *bar = named(new QWidget(this), "StagePanel");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto stage
        = [bar](const char *name, const QString &text) { return stageButton(bar, name, text); };
    sSpeedButton1 = stage("sSpeedButton1", QStringLiteral("浏览记忆"));
    sSpeedButton2 = stage("sSpeedButton2", QStringLiteral("跟读记忆"));
    sSpeedButton3 = stage("sSpeedButton3", QStringLiteral("逐词记忆"));
    sSpeedButton4 = stage("sSpeedButton4", QStringLiteral("拼写记忆"));
    for (QToolButton *b : { sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4 })
        row->addWidget(b);
    // setStagePicture dereferences the chosen button, so all four members must be assigned before
    // this loop runs.
    for (int s = 1; s <= 4; ++s)
        setStagePicture(s, 0);
    return bar;
}

// The page is created without a parent; QStackedWidget::addWidget in buildUi takes it over.
// Stretch 3:2:6 shares the height among the word panel, the meaning panel and the table, and the
// minimum heights keep both panels readable in a short window.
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
    // The pause button is created and placed in the row like the others but starts hidden.
    sBitBtn2->hide();
    for (QWidget *w : std::initializer_list<QWidget *> {
             sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5, sSpeedButton5 })
        buttons->addWidget(w);
    buttons->addStretch();
    LL_JSPanel = counterLabel(page, "LL_JSPanel");
    buttons->addWidget(LL_JSPanel);
    v->addLayout(buttons);

    // Read-only table with single whole-row selection. Because the last section is not stretched,
    // columns keep their own widths instead of filling the view.
    DBGridEh1 = named(new QTableView(page), "DBGridEh1");
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setStretchLastSection(false);
    // Rows are fixed at 24 px, and the 36 px minimum on the vertical header leaves room for the
    // row numbers it shows.
    DBGridEh1->verticalHeader()->setDefaultSectionSize(24);
    DBGridEh1->verticalHeader()->setMinimumWidth(36);
    DBGridEh1->setAlternatingRowColors(true);
    v->addWidget(DBGridEh1, 6);
    return page;
}

// Builds a display panel whose vertical stretch 15:35:35:15 shares the height among the top info
// row, the word block (word above roman at 3:1), the meaning and the bottom label. Below it come a
// navigation row and the recording panel.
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
    // Check mark shown to the left of the info row; it starts hidden and is shown only by other
    // code.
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
    sSpeedButton15
        = toolButton(page, "sSpeedButton15", QStringLiteral("上一个"), QStringLiteral("上一个"));
    sSpeedButton16
        = toolButton(page, "sSpeedButton16", QStringLiteral("下一个"), QStringLiteral("下一个"));
    sSpeedButton17 = toolButton(
        page, "sSpeedButton17", QStringLiteral("标记"), QStringLiteral("标记，已跟读"));
    sSpeedButton18 = toolButton(page, "sSpeedButton18", QStringLiteral("发 音"));
    sSpeedButton15->setIcon(glyphIcon(QStringLiteral("◀"), QColor(60, 110, 190), 20));
    sSpeedButton16->setIcon(glyphIcon(QStringLiteral("▶"), QColor(60, 110, 190), 20));
    sSpeedButton17->setIcon(glyphIcon(QStringLiteral("✔"), QColor(40, 160, 70), 20));
    sSpeedButton18->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    for (QToolButton *b : { sSpeedButton15, sSpeedButton16, sSpeedButton17, sSpeedButton18 }) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        nav->addWidget(b);
    }
    // The first navigation button starts disabled.
    sSpeedButton15->setEnabled(false);
    nav->addStretch();
    v->addLayout(nav);

    // Grid row 0 holds eight cells in the order device label, device combo, channel label, channel
    // combo, volume label, slider, record button and listen button; row 1 is the spectrum frame
    // spanning all eight columns.
    auto *rec = named(new QFrame(page), "RecordPanel");
    rec->setFrameShape(QFrame::StyledPanel);
    auto *rg = new QGridLayout(rec);
    rg->setContentsMargins(6, 4, 6, 4);
    sLabel4 = label(rec, "sLabel4", QStringLiteral("录音设备:"));
    ComboInputDevices = named(new QComboBox(rec), "ComboInputDevices");
    ComboInputDevices->setMinimumWidth(180);
    // Both combos size to a minimum content length (16 and 10 characters) rather than to their
    // longest item, so a long device name does not widen the panel.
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
    // The object names skinButton3 and skinButton4 differ from the member names; any lookup by
    // object name has to use the object name.
    sSpeedButton13 = toolButton(rec, "skinButton3", QStringLiteral("录 音"));
    sSpeedButton14 = toolButton(rec, "skinButton4", QStringLiteral("试 听"));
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
    // Spare width goes to the two combos, the device combo taking twice the share of the channel
    // combo.
    rg->setColumnStretch(1, 2);
    rg->setColumnStretch(3, 1);
    sPanel_SpectrumDisp = named(new QFrame(rec), "sPanel_SpectrumDisp");
    sPanel_SpectrumDisp->setMinimumHeight(64);
    rg->addWidget(sPanel_SpectrumDisp, 1, 0, 1, 8);
    v->addWidget(rec);
    return page;
}

// Builds the head with prefix "ZC" and copies its pointers into the ZC_ members, then adds the
// prompt label and the answer row.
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

    // 16 px text with a 28 px minimum height, so the row keeps its height while the label is
    // empty.
    sLabel7 = label(page, "sLabel7");
    QFont pf = sLabel7->font();
    pf.setPixelSize(16);
    sLabel7->setFont(pf);
    sLabel7->setMinimumHeight(28);
    v->addWidget(sLabel7);

    auto *row = new QHBoxLayout;
    // sPageControl2 holds three button sets: index 0 shows sSpeedButton6 and sSpeedButton7, index
    // 1 shows sSpeedButton8 and sSpeedButton9, and index 2 shows only sSpeedButton10. Changing the
    // index swaps which set is visible.
    sPageControl2 = named(new QStackedWidget(page), "sPageControl2");
    sSpeedButton6 = toolButton(page, "sSpeedButton6", QStringLiteral("记 得"));
    sSpeedButton7 = toolButton(page, "sSpeedButton7", QStringLiteral("不记得"));
    sSpeedButton8 = toolButton(page, "sSpeedButton8", QStringLiteral("正 确"));
    sSpeedButton9 = toolButton(page, "sSpeedButton9", QStringLiteral("错 误"));
    sSpeedButton10 = toolButton(page, "skinButton0", QStringLiteral("下一个"));
    addButtonPage(sPageControl2, "ZC_AnswerPage0", { sSpeedButton6, sSpeedButton7 });
    addButtonPage(sPageControl2, "ZC_AnswerPage1", { sSpeedButton8, sSpeedButton9 });
    addButtonPage(sPageControl2, "ZC_AnswerPage2", { sSpeedButton10 });
    // The fixed height keeps the page layout from moving when the shown set changes.
    sPageControl2->setFixedHeight(44);
    row->addWidget(sPageControl2, 1);
    // The sound button sits outside the stack, so it stays visible whichever answer set is shown.
    sSpeedButton11 = soundButton(page, "skinButton1");
    row->addWidget(sSpeedButton11);
    v->addLayout(row);
    return page;
}

// Builds the head with prefix "PX", then the entry row: prompt, edit box, result picture and sound
// button.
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
    // The fixed 36 by 36 size keeps the row from shifting when a picture is set or cleared.
    Image2 = label(page, "Image2");
    Image2->setFixedSize(36, 36);
    row->addWidget(Image2);
    sSpeedButton12 = soundButton(page, "skinButton2");
    row->addWidget(sSpeedButton12);
    v->addLayout(row);

    // Both pictures are parented to the page but are never added to a layout and start hidden.
    Image_OK = pictureLabel(page, "Image_OK", QStringLiteral("✔"), QColor(40, 160, 70), 36);
    Image_NO = pictureLabel(page, "Image_NO", QStringLiteral("✘"), QColor(200, 50, 50), 36);
    Image_OK->hide();
    Image_NO->hide();
    return page;
}

// Changes only the family, keeping the pixel size and colour each label got from displayLabel. The
// word and roman labels on every page get Tahoma, and the four meaning labels get the Chinese
// family.
void WordFrame01::setFonts()
{
    const auto apply = [](QWidget *w, const QString &family) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    };
    const QString cyrillic = QStringLiteral("Tahoma");
    const QString chinese = QStringLiteral("宋体");
    for (QWidget *w :
        std::initializer_list<QWidget *> { LL_DispLabel, GD_YiXueLabel, GD_DispLabel, GD_RomanLabel,
            GD_WeiXueLabel, ZC_DispLabel, ZC_RomanLabel, PX_DispLabel, PX_RomanLabel })
        apply(w, cyrillic);
    for (QWidget *w : std::initializer_list<QWidget *> {
             LL_ChineseLabel, GD_ChineseLabel, ZC_ChineseLabel, PX_ChineseLabel })
        apply(w, chinese);
}

// Any stage other than 1, 2 or 3 selects sSpeedButton4. picture is clamped to 0..2 (5 becomes 2,
// -1 becomes 0) and picks the glyph and colour at the same index of the two tables. The clamped
// value goes into the "picture" property, so stagePicture returns what is actually shown.
void WordFrame01::setStagePicture(int stage, int picture)
{
    QToolButton *b = stage == 1 ? sSpeedButton1
        : stage == 2            ? sSpeedButton2
        : stage == 3            ? sSpeedButton3
                                : sSpeedButton4;
    static const QString glyphs[]
        = { QStringLiteral("○"), QStringLiteral("▶"), QStringLiteral("✔") };
    static const QColor colours[]
        = { QColor(150, 150, 150), QColor(40, 110, 220), QColor(40, 160, 70) };
    const int p = std::clamp(picture, 0, 2);
    b->setIcon(glyphIcon(glyphs[p], colours[p], 22));
    b->setProperty("picture", p);
}

// Uses the same stage-to-button mapping as setStagePicture; toInt yields 0 if the property was
// never set.
int WordFrame01::stagePicture(int stage) const
{
    const QToolButton *b = stage == 1 ? sSpeedButton1
        : stage == 2                  ? sSpeedButton2
        : stage == 3                  ? sSpeedButton3
                                      : sSpeedButton4;
    return b->property("picture").toInt();
}
