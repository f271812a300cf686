/*
 * Builds the widget tree of the word review screen: a reading-settings strip with a position
 * readout added, a bar of three mode buttons, and a stack of four pages (recall,
 * listen-and-choose, dictation, and an empty page shown first). Widgets get object names through
 * named() and are stored in the screen's public pointers, so handlers and tests reach them
 * directly. setFonts and setChoiceFonts dereference those pointers, so they can only run once
 * buildUi has finished. Each mode button keeps its state in a "picture" property that
 * setModePicture writes and modePicture reads back.
 */
#include "wordframe02.h"

#include "readingsettingsstrip.h"

#include "glyphicon.h"
#include "wordwidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace WordWidgets;

namespace {

// Side of the tick and cross pictures and of each choice row's result picture; the choice images
// are fixed to this size, so their column keeps one width.
constexpr int kPictureSize = 32;

/// A display label the learner clicks to see what it hides.
QLabel *revealLabel(QWidget *parent, const QString &name, int px, const QColor &colour)
{
    auto *l = displayLabel(parent, name, px, colour);
    // The pointing cursor and the tooltip are the only things that set a reveal label apart from a
    // plain display label.
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("点击查看"));
    return l;
}

// Lets a page copy the panel and its three labels into its own fields after one call.
struct WordDisplay
{
    QFrame *area;
    QLabel *word;
    QLabel *roman;
    QLabel *meaning;
};

/// The word, its transcription and its meaning stacked in a white area ("<prefix>_DispPanel"
/// with "<prefix>_DispLabel", "_RomanLabel" and "_ChineseLabel"); reveal: labels the learner
/// clicks to see what they hide.
WordDisplay wordDisplay(QWidget *page, const QByteArray &prefix, bool reveal)
{
    // Both functions take the same arguments, so the choice is a plain function pointer; with
    // reveal true, all three labels get the click cursor and tooltip.
    const auto make = reveal ? revealLabel : displayLabel;
    WordDisplay d;
    d.area = displayPanel(page, (prefix + "_DispPanel").constData());
    // With prefix "HX" this yields the objects "HX_DispPanel", "HX_DispLabel", "HX_RomanLabel" and
    // "HX_ChineseLabel", in 36, 18 and 22 pixel text.
    d.word = make(d.area, (prefix + "_DispLabel").constData(), 36, QColor(20, 40, 120));
    d.roman = make(d.area, (prefix + "_RomanLabel").constData(), 18, QColor(60, 60, 60));
    d.meaning = make(d.area, (prefix + "_ChineseLabel").constData(), 22, QColor(150, 30, 30));
    // The word and the meaning each take 35% of the display area.
    auto *column = new QVBoxLayout(d.area);
    column->addWidget(d.word, 35);
    // The transcription gets the remaining 30%, so the stretch factors 35:30:35 split the panel's
    // height in those shares.
    column->addWidget(d.roman, 30);
    column->addWidget(d.meaning, 35);
    return d;
}

} // namespace

void WordFrame02::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    // The review shows the reading values but keeps them to itself: only the order and the
    // tempo are the learner's to change here, and the screen writes those.
    auto *strip = new ReadingSettingsStrip(m_ctx, settingsSection(), this);
    strip->writesSettings = false;
    sPanel1 = strip;
    // The strip's own widgets are aliased under the screen's field names, so the rest of the
    // screen addresses them the same way as the widgets it builds itself.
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
    sCheckBox4 = strip->muteBox;
    // The position caption and readout are created on the strip and passed to arrange together
    // with the strip's tempo and lesson widgets.
    sLabel8 = named(new QLabel(QStringLiteral("当前位置:"), strip), "sLabel8");
    LearnPositionLabel = named(new QLabel(strip), "LearnPositionLabel");
    // A minimum width stops the readout from collapsing while it is still empty.
    LearnPositionLabel->setMinimumWidth(64);
    strip->arrange(
        { sLabel3, sTrackBar1, sLabel5, SelLessonLabel, sLabel8, LearnPositionLabel }, 3);
    root->addWidget(sPanel1);
    root->addWidget(buildModeButtons());

    // Page indices follow the order of addWidget: 0 recall, 1 listen-and-choose, 2 dictation, 3
    // the empty "TabSheet4".
    sPageControl1 = named(new QStackedWidget(this), "sPageControl1");
    sPageControl1->addWidget(buildRecallPage());
    sPageControl1->addWidget(buildChoosePage());
    sPageControl1->addWidget(buildDictationPage());
    sPageControl1->addWidget(named(new QWidget(sPageControl1), "TabSheet4"));
    // Showing the empty page at the start keeps all three mode pages hidden until the current
    // index is changed.
    sPageControl1->setCurrentIndex(3);
    // Stretch 1 gives the page stack all height left over by the strip and the mode bar.
    root->addWidget(sPageControl1, 1);

    // The tick and the cross are children of the screen but are added to no layout, and both start
    // hidden.
    Image_OK
        = pictureLabel(this, "Image_OK", QStringLiteral("✔"), QColor(40, 160, 70), kPictureSize);
    Image_NO
        = pictureLabel(this, "Image_NO", QStringLiteral("✘"), QColor(200, 50, 50), kPictureSize);
    Image_OK->hide();
    Image_NO->hide();
}

QWidget *WordFrame02::buildModeButtons()
{
    auto *bar = named(new QWidget(this), "ModePanel");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The lambda binds the bar as the parent, so each mode button is created inside it.
    const auto mode
        = [bar](const char *name, const QString &text) { return stageButton(bar, name, text); };
    sSpeedButton1 = mode("sSpeedButton1", QStringLiteral("回想记忆"));
    sSpeedButton2 = mode("sSpeedButton2", QStringLiteral("听选记忆"));
    sSpeedButton3 = mode("sSpeedButton3", QStringLiteral("听写记忆"));
    for (QToolButton *b : { sSpeedButton1, sSpeedButton2, sSpeedButton3 })
        row->addWidget(b);
    // All three buttons start at picture 0, which also sets the property that modePicture reads.
    for (int m = 1; m <= 3; ++m)
        setModePicture(m, 0);
    return bar;
}

QWidget *WordFrame02::buildRecallPage()
{
    // The page has no parent here; QStackedWidget::addWidget takes it over when buildUi adds it.
    auto *page = named(new QWidget, "TabSheet1");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *top = new QHBoxLayout;
    // The stretch pushes the two counters to the right edge.
    top->addStretch();
    HX_JSLabel = counterLabel(page, "HX_JSLabel");
    HX_RecCount_Label = counterLabel(page, "HX_RecCount_Label");
    top->addWidget(HX_JSLabel);
    top->addWidget(HX_RecCount_Label);
    v->addLayout(top);

    // Recall uses reveal labels, so the learner clicks the word, the transcription or the meaning
    // to see it.
    const WordDisplay shown = wordDisplay(page, "HX", true);
    HX_DispLabel = shown.word;
    HX_RomanLabel = shown.roman;
    HX_ChineseLabel = shown.meaning;
    v->addWidget(shown.area, 1);

    sLabel7 = label(page, "sLabel7");
    QFont pf = sLabel7->font();
    pf.setPixelSize(16);
    sLabel7->setFont(pf);
    // A minimum height keeps the row the same size when the label's text is empty.
    sLabel7->setMinimumHeight(28);
    v->addWidget(sLabel7);

    auto *row = new QHBoxLayout;
    sPageControl2 = named(new QStackedWidget(page), "sPageControl2");
    sSpeedButton8 = toolButton(page, "sSpeedButton8", QStringLiteral("正 确"));
    sSpeedButton9 = toolButton(page, "sSpeedButton9", QStringLiteral("错 误"));
    sSpeedButton10 = toolButton(page, "sSpeedButton10", QStringLiteral("下一个"));
    // Sub-page 0 has no buttons, 1 has the right and wrong buttons, and 2 has the next button; the
    // current index decides which set is visible.
    addButtonPage(sPageControl2, "HX_AnswerPage0", {});
    addButtonPage(sPageControl2, "HX_AnswerPage1", { sSpeedButton8, sSpeedButton9 });
    addButtonPage(sPageControl2, "HX_AnswerPage2", { sSpeedButton10 });
    // A fixed height stops the row from jumping when it switches between sub-pages that hold
    // different buttons or none.
    sPageControl2->setFixedHeight(44);
    row->addWidget(sPageControl2, 1);
    sSpeedButton11 = soundButton(page, "sSpeedButton11");
    row->addWidget(sSpeedButton11);
    v->addLayout(row);
    return page;
}

QWidget *WordFrame02::buildChoosePage()
{
    auto *page = named(new QWidget, "TabSheet2");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *top = new QHBoxLayout;
    sRadioButton1 = named(new QRadioButton(QStringLiteral("选择词意"), page), "sRadioButton1");
    sRadioButton2 = named(new QRadioButton(QStringLiteral("选择单词"), page), "sRadioButton2");
    // The group makes the two radio buttons exclusive; checking the first makes choosing the
    // meaning the default, which setChoiceFonts reads.
    auto *group = new QButtonGroup(page);
    group->addButton(sRadioButton1);
    group->addButton(sRadioButton2);
    sRadioButton1->setChecked(true);
    sCheckBox3 = named(new QCheckBox(QStringLiteral("提示内容"), page), "sCheckBox3");
    sCheckBox3->setChecked(true);
    top->addWidget(sRadioButton1);
    top->addWidget(sRadioButton2);
    top->addSpacing(12);
    top->addWidget(sCheckBox3);
    top->addStretch();
    sLabel4 = label(page, "sLabel4", QStringLiteral("正确："));
    sLabel_JS_ZQ = label(page, "sLabel_JS_ZQ", QStringLiteral("0"));
    sLabel6 = label(page, "sLabel6", QStringLiteral("错误："));
    sLabel_JS_CW = label(page, "sLabel_JS_CW", QStringLiteral("0"));
    for (QLabel *l : { sLabel_JS_ZQ, sLabel_JS_CW })
        l->setMinimumWidth(28);
    sLabel_JS_ZQ->setStyleSheet(QStringLiteral("color: #208040; font-weight: bold;"));
    sLabel_JS_CW->setStyleSheet(QStringLiteral("color: #c03030; font-weight: bold;"));
    TXuan_JSLabel = counterLabel(page, "TXuan_JSLabel");
    TXuan_RecCount_Label = counterLabel(page, "TXuan_RecCount_Label");
    for (QWidget *w : std::initializer_list<QWidget *> {
             sLabel4, sLabel_JS_ZQ, sLabel6, sLabel_JS_CW, TXuan_JSLabel, TXuan_RecCount_Label })
        top->addWidget(w);
    v->addLayout(top);

    // Five rows of equal height: the prompt, then A to D, each button centred in its row.
    auto *area = displayPanel(page, "TXuan_ChoicePanel");
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setHorizontalSpacing(10);
    sPanel_DispTS = label(area, "sPanel_DispTS", QStringLiteral("单词:"));
    sPanel_DispTS->setFrameShape(QFrame::StyledPanel);
    sPanel_DispTS->setAlignment(Qt::AlignCenter);
    // The prompt tag has the same 64 by 40 size as the A to D buttons, so column 0 has one width.
    sPanel_DispTS->setFixedSize(64, 40);
    sLabel_TS = label(area, "sLabel_TS");
    sLabel_TS->setWordWrap(true);
    QFont tf = sLabel_TS->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    sLabel_TS->setFont(tf);
    QSizePolicy keep = sLabel_TS->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    // Keeping the size when hidden leaves the prompt's space in place, so the choices below do not
    // move up when it is hidden.
    sLabel_TS->setSizePolicy(keep);
    grid->addWidget(sPanel_DispTS, 0, 0, Qt::AlignVCenter);
    // The prompt spans columns 1 and 2, over both the choice texts and the result pictures.
    grid->addWidget(sLabel_TS, 0, 1, 1, 2);
    const char *buttons[]
        = { "sSpeedButton_A", "sSpeedButton_B", "sSpeedButton_C", "sSpeedButton_D" };
    const char *texts[] = { "sLabel_A", "sLabel_B", "sLabel_C", "sLabel_D" };
    const char *images[] = { "Image_A", "Image_B", "Image_C", "Image_D" };
    for (int i = 0; i < 4; ++i) {
        // The button caption comes from the index: i = 0 gives "A.", and i = 2 gives "C.".
        auto *b = toolButton(area, buttons[i], QString(QChar(u'A' + i)) + u'.');
        b->setFixedSize(64, 40);
        QFont bf = b->font();
        bf.setPixelSize(18);
        bf.setBold(true);
        b->setFont(bf);
        sSpeedButton_ABCD[i] = b;
        auto *t = label(area, texts[i]);
        t->setWordWrap(true);
        QFont cf = t->font();
        cf.setPixelSize(20);
        t->setFont(cf);
        sLabel_ABCD[i] = t;
        auto *img = label(area, images[i]);
        img->setFixedSize(kPictureSize, kPictureSize);
        QSizePolicy p = img->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        // Each row's result picture keeps its 32 pixel cell when hidden, so the choice text keeps
        // the same width.
        img->setSizePolicy(p);
        Image_ABCD[i] = img;
        // Choices go in rows 1 to 4, because row 0 holds the prompt.
        grid->addWidget(b, i + 1, 0, Qt::AlignVCenter);
        grid->addWidget(t, i + 1, 1);
        grid->addWidget(img, i + 1, 2, Qt::AlignVCenter);
    }
    // Column 1, the choice texts, takes all spare width; the loop gives rows 0 to 4 equal shares
    // of the height.
    grid->setColumnStretch(1, 1);
    for (int r = 0; r < 5; ++r)
        grid->setRowStretch(r, 1);
    v->addWidget(area, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    sSpeedButton4 = soundButton(page, "sSpeedButton4");
    bottom->addWidget(sSpeedButton4);
    v->addLayout(bottom);
    return page;
}

QWidget *WordFrame02::buildDictationPage()
{
    auto *page = named(new QWidget, "TabSheet3");
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *top = new QHBoxLayout;
    auto *group = new QButtonGroup(page);
    TXie_sRadioButton1
        = named(new QRadioButton(QStringLiteral("音标词意"), page), "TXie_sRadioButton1");
    TXie_sRadioButton2
        = named(new QRadioButton(QStringLiteral("纯 词 意"), page), "TXie_sRadioButton2");
    TXie_sRadioButton3
        = named(new QRadioButton(QStringLiteral("纯 听 力"), page), "TXie_sRadioButton3");
    // Unlike the choose page, no dictation radio button is checked here.
    for (QRadioButton *r : { TXie_sRadioButton1, TXie_sRadioButton2, TXie_sRadioButton3 }) {
        group->addButton(r);
        top->addWidget(r);
    }
    top->addStretch();
    TXie_JSLabel = counterLabel(page, "TXie_JSLabel");
    TXie_RecCount_Label = counterLabel(page, "TXie_RecCount_Label");
    top->addWidget(TXie_JSLabel);
    top->addWidget(TXie_RecCount_Label);
    v->addLayout(top);

    // Dictation shows plain labels, not reveal labels.
    const WordDisplay shown = wordDisplay(page, "TXie", false);
    TXie_DispLabel = shown.word;
    TXie_RomanLabel = shown.roman;
    TXie_ChineseLabel = shown.meaning;
    v->addWidget(shown.area, 1);

    auto *row = new QHBoxLayout;
    row->addWidget(
        label(page, "TXie_PromptLabel", QStringLiteral("请输入听到的单词，按回车键确认：")));
    sEdit1 = named(new QLineEdit(page), "sEdit1");
    QFont ef = sEdit1->font();
    ef.setPixelSize(22);
    sEdit1->setFont(ef);
    sEdit1->setMinimumHeight(36);
    row->addWidget(sEdit1, 1);
    Image2 = label(page, "Image2");
    // The fixed 36 by 36 size matches the minimum height of the edit box next to it.
    Image2->setFixedSize(36, 36);
    row->addWidget(Image2);
    sSpeedButton12 = soundButton(page, "sSpeedButton12");
    row->addWidget(sSpeedButton12);
    v->addLayout(row);
    return page;
}

// Needs the labels and the edit box from buildUi, because it sets fonts through those pointers.
void WordFrame02::setFonts()
{
    const auto apply = [](QWidget *w, const QString &family) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    };
    // Words, transcriptions and the typed answer use Tahoma; the two meaning labels use 宋体.
    for (QWidget *w : std::initializer_list<QWidget *> {
             HX_DispLabel, HX_RomanLabel, TXie_DispLabel, TXie_RomanLabel, sEdit1 })
        apply(w, QStringLiteral("Tahoma"));
    for (QWidget *w : std::initializer_list<QWidget *> { HX_ChineseLabel, TXie_ChineseLabel })
        apply(w, QStringLiteral("宋体"));
    setChoiceFonts();
}

void WordFrame02::setChoiceFonts()
{
    // Choosing the meaning asks a Russian word among Chinese texts; choosing the word the
    // other way round.
    const bool meaning = sRadioButton1->isChecked();
    const QString prompt = meaning ? QStringLiteral("Tahoma") : QStringLiteral("宋体");
    const QString choices = meaning ? QStringLiteral("宋体") : QStringLiteral("Tahoma");
    QFont f = sLabel_TS->font();
    f.setFamily(prompt);
    sLabel_TS->setFont(f);
    for (QLabel *l : sLabel_ABCD) {
        QFont cf = l->font();
        cf.setFamily(choices);
        l->setFont(cf);
    }
}

void WordFrame02::setModePicture(int mode, int picture)
{
    // Any mode other than 1 or 2 falls through to the third button.
    QToolButton *b = mode == 1 ? sSpeedButton1 : mode == 2 ? sSpeedButton2 : sSpeedButton3;
    static const QString glyphs[]
        = { QStringLiteral("○"), QStringLiteral("▶"), QStringLiteral("✔") };
    static const QColor colours[]
        = { QColor(150, 150, 150), QColor(40, 110, 220), QColor(40, 160, 70) };
    // Clamping keeps the index inside the three-entry arrays: 5 becomes 2, and -1 becomes 0.
    const int p = std::clamp(picture, 0, 2);
    b->setIcon(glyphIcon(glyphs[p], colours[p], 22));
    // The property records the clamped value, so modePicture returns what the icon shows.
    b->setProperty("picture", p);
}

int WordFrame02::modePicture(int mode) const
{
    const QToolButton *b = mode == 1 ? sSpeedButton1 : mode == 2 ? sSpeedButton2 : sSpeedButton3;
    // If the property was never set, toInt gives 0, the same as "not done".
    return b->property("picture").toInt();
}
