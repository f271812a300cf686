/*
 * Builds the widget tree of the audio export screen, top to bottom: a settings strip, a white
 * display panel with three centred text rows, an output-format row, a progress row (gauge, clock,
 * start button) and a save-location row. The helpers in the unnamed namespace create each widget,
 * give it an object name equal to its member name and apply shared sizing. Every member widget
 * pointer stays null until buildUi has run, so buildUi must come before any handler, and setFonts,
 * which dereferences the display labels, must follow it.
 */
#include "voiceoutframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer with its own type, so creating, naming and
// storing a widget fit in one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    return named(new QLabel(text, parent), name);
}

// The range is inclusive at both ends; the width is held between 56 and 80 px so each spin box
// keeps a narrow grid column.
QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setMinimumWidth(56);
    s->setMaximumWidth(80);
    return s;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setMinimumHeight(28);
    b->setMinimumWidth(80);
    return b;
}

QFrame *framed(QWidget *parent, const char *name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// The size is set in pixels, not points, so the text height does not follow the font's point
// scaling; the colour goes through the palette's WindowText role. The 10 px minimum lets the
// layout make the label narrower than its text, which word wrap then breaks over several lines.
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
    return l;
}

} // namespace

// The display panel is the only widget added with a stretch, so it takes all spare height while
// the strips keep their natural height.
void VoiceOutFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(buildSettingsStrip());

    DispPanel = framed(this, "DispPanel");
    DispPanel->setAutoFillBackground(true);
    QPalette pal = DispPanel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    DispPanel->setPalette(pal);
    DispLabel = displayLabel(DispPanel, "DispLabel", 26, QColor(0, 0, 160));
    RomanLabel = displayLabel(DispPanel, "RomanLabel", 18, QColor(90, 90, 90));
    ChineseLabel = displayLabel(DispPanel, "ChineseLabel", 22, QColor(150, 0, 0));
    auto *disp = new QVBoxLayout(DispPanel);
    // The top and bottom rows each take 0.35 of the panel.
    disp->addWidget(DispLabel, 35);
    // The middle row gets 30 of the 100 stretch units, so 200 px of extra height splits about 70,
    // 60 and 70.
    disp->addWidget(RomanLabel, 30);
    disp->addWidget(ChineseLabel, 35);
    layout->addWidget(DispPanel, 1);

    layout->addWidget(buildFormatPanel());

    auto *progress = new QHBoxLayout;
    sLabel15 = label(this, "sLabel15", QStringLiteral("转换进度:"));
    sGauge1 = named(new QProgressBar(this), "sGauge1");
    sGauge1->setFormat(QStringLiteral("%p%"));
    // A one-value range followed by reset leaves the bar with no current value, so no percentage
    // shows until an export gives it a range and position.
    sGauge1->setRange(1, 1);
    sGauge1->reset();
    // The clock starts at zero hours, minutes and seconds.
    sLabelFX2 = label(this, "sLabelFX2", QStringLiteral("00:00:00"));
    QFont clock = sLabelFX2->font();
    clock.setPixelSize(20);
    clock.setBold(true);
    sLabelFX2->setFont(clock);
    sSpeedButton1 = toolButton(this, "sSpeedButton1", QStringLiteral("开 始"));
    sSpeedButton1->setMinimumSize(110, 44);
    QFont big = sSpeedButton1->font();
    big.setPixelSize(18);
    sSpeedButton1->setFont(big);
    progress->addWidget(sLabel15);
    // Only the gauge stretches, so a wider window lengthens the bar and leaves the clock and
    // button at their size.
    progress->addWidget(sGauge1, 1);
    progress->addSpacing(10);
    progress->addWidget(sLabelFX2);
    progress->addSpacing(10);
    progress->addWidget(sSpeedButton1);
    layout->addLayout(progress);

    layout->addWidget(buildSavePanel());
}

// The grid has eight columns: rows 0 and 2 are nested horizontal layouts spanning all eight, row 1
// puts four label and control pairs in their own columns. The two radio buttons share sPanel1 as
// parent, and Qt radio buttons are auto-exclusive among siblings, so checking one unchecks the
// other.
QWidget *VoiceOutFrame::buildSettingsStrip()
{
    sPanel1 = framed(this, "sPanel1");
    auto *grid = new QGridLayout(sPanel1);
    grid->setHorizontalSpacing(8);

    sLabel8 = label(sPanel1, "sLabel8", QStringLiteral("学习内容:"));
    sRadioButton1 = named(new QRadioButton(QStringLiteral("单词"), sPanel1), "sRadioButton1");
    sRadioButton2 = named(new QRadioButton(QStringLiteral("课文"), sPanel1), "sRadioButton2");
    sLabel5 = label(sPanel1, "sLabel5", QStringLiteral("学习课程:"));
    // Blue underlined text and a pointing cursor make the lesson name look clickable; a QLabel
    // itself emits no click signal.
    SelLessonLabel = label(sPanel1, "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    QPalette link = SelLessonLabel->palette();
    link.setColor(QPalette::WindowText, QColor(0, 0, 200));
    SelLessonLabel->setPalette(link);
    QFont lf = SelLessonLabel->font();
    lf.setUnderline(true);
    SelLessonLabel->setFont(lf);
    SelLessonLabel->setMinimumWidth(60);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(sLabel8);
    row1->addWidget(sRadioButton1);
    row1->addWidget(sRadioButton2);
    row1->addSpacing(20);
    row1->addWidget(sLabel5);
    row1->addWidget(SelLessonLabel, 1);
    grid->addLayout(row1, 0, 0, 1, 8);

    sLabel2 = label(sPanel1, "sLabel2", QStringLiteral("俄语发音次数:"));
    // Both repeat counts accept 1 to 99; the interval spin below accepts 1 to 5.
    sSpinEdit1 = spinBox(sPanel1, "sSpinEdit1", 1, 99);
    sLabel1 = label(sPanel1, "sLabel1", QStringLiteral("汉语发音次数:"));
    sSpinEdit2 = spinBox(sPanel1, "sSpinEdit2", 1, 99);
    sLabel9 = label(sPanel1, "sLabel9", QStringLiteral("朗读间隔时间:"));
    sSpinEdit3 = spinBox(sPanel1, "sSpinEdit3", 1, 5);
    sLabel11 = label(sPanel1, "sLabel11", QStringLiteral("发音顺序:"));
    // The order combo box is created empty here.
    sComboBox1 = named(new QComboBox(sPanel1), "sComboBox1");
    grid->addWidget(sLabel2, 1, 0);
    grid->addWidget(sSpinEdit1, 1, 1);
    grid->addWidget(sLabel1, 1, 2);
    grid->addWidget(sSpinEdit2, 1, 3);
    grid->addWidget(sLabel9, 1, 4);
    grid->addWidget(sSpinEdit3, 1, 5);
    grid->addWidget(sLabel11, 1, 6);
    grid->addWidget(sComboBox1, 1, 7);

    sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), sPanel1), "sCheckBox1");
    sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), sPanel1), "sCheckBox2");
    sCheckBox3 = named(new QCheckBox(QStringLiteral("输出歌词"), sPanel1), "sCheckBox3");
    sLabel3 = label(sPanel1, "sLabel3", QStringLiteral("朗读速度"));
    sTrackBar1 = named(new QSlider(Qt::Horizontal, sPanel1), "sTrackBar1");
    // The speed slider is symmetric around 0, from -50 to 50.
    sTrackBar1->setRange(-50, 50);
    auto *row3 = new QHBoxLayout;
    row3->addWidget(sCheckBox1);
    row3->addWidget(sCheckBox2);
    row3->addWidget(sCheckBox3);
    row3->addSpacing(20);
    row3->addWidget(sLabel3);
    row3->addWidget(sTrackBar1, 1);
    grid->addLayout(row3, 2, 0, 1, 8);
    return sPanel1;
}

// The format combo box offers only MP3; the lyric encoding list has index 0 for Unicode and index
// 1 for ANSI, and the audio parameter combo box starts empty and takes the spare width.
QWidget *VoiceOutFrame::buildFormatPanel()
{
    sPanel2 = framed(this, "sPanel2");
    auto *row = new QHBoxLayout(sPanel2);
    sLabel6 = label(sPanel2, "sLabel6", QStringLiteral("输出格式:"));
    sComboBox3 = named(new QComboBox(sPanel2), "sComboBox3");
    sComboBox3->addItem(QStringLiteral("MP3"));
    sLabel12 = label(sPanel2, "sLabel12", QStringLiteral("歌词编码:"));
    sComboBox2 = named(new QComboBox(sPanel2), "sComboBox2");
    sComboBox2->addItems({ QStringLiteral("Unicode格式编码"), QStringLiteral("ANSI格式编码") });
    sLabel14 = label(sPanel2, "sLabel14", QStringLiteral("音频参数:"));
    sComboBox4 = named(new QComboBox(sPanel2), "sComboBox4");
    row->addWidget(sLabel6);
    row->addWidget(sComboBox3);
    row->addSpacing(12);
    row->addWidget(sLabel12);
    row->addWidget(sComboBox2);
    row->addSpacing(12);
    row->addWidget(sLabel14);
    row->addWidget(sComboBox4, 1);
    return sPanel2;
}

QWidget *VoiceOutFrame::buildSavePanel()
{
    sPanel3 = framed(this, "sPanel3");
    auto *row = new QHBoxLayout(sPanel3);
    sLabel4 = label(sPanel3, "sLabel4", QStringLiteral("保存位置:"));
    // The path field is read-only, so the learner cannot type a location; only code sets its text.
    Edit_OutFile = named(new QLineEdit(sPanel3), "Edit_OutFile");
    Edit_OutFile->setReadOnly(true);
    sSpeedButton2 = toolButton(sPanel3, "sSpeedButton2", QStringLiteral("打开文件夹"));
    sSpeedButton3 = toolButton(sPanel3, "sSpeedButton3", QStringLiteral("设置"));
    row->addWidget(sLabel4);
    row->addWidget(Edit_OutFile, 1);
    row->addWidget(sSpeedButton2);
    row->addWidget(sSpeedButton3);
    return sPanel3;
}

// Only the family changes; the pixel sizes and colours set by displayLabel stay.
void VoiceOutFrame::setFonts()
{
    for (QLabel *l : { DispLabel, RomanLabel }) {
        QFont f = l->font();
        f.setFamily(QStringLiteral("Tahoma"));
        l->setFont(f);
    }
    QFont f = ChineseLabel->font();
    f.setFamily(QStringLiteral("宋体"));
    ChineseLabel->setFont(f);
}

// Adds nothing to the base class handling.
void VoiceOutFrame::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
}
