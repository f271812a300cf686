/*
 * Builds the reading settings strip (tempo slider, lesson label, three spin boxes, three check
 * boxes) and writes each change into the settings section given at construction. Spin-box changes
 * store the box's text and emit the matching count or interval signal; of the check boxes, only
 * the random-order box emits a signal. Every write is skipped while loading() is true, so filling
 * the controls from the settings does not write them back. The owner calls arrange() once to lay
 * the widgets out, and commit() to write the current values at once.
 */
#include "readingsettingsstrip.h"

#include "appcontext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Returns the same pointer, so each widget is created and named in a single expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

ReadingSettingsStrip::ReadingSettingsStrip(AppContext &ctx, const QString &section, QWidget *parent)
    : QFrame(parent)
    , m_ctx(ctx)
    , m_section(section)
{
    setObjectName(QStringLiteral("settingsStrip"));
    setFrameShape(QFrame::StyledPanel);

    tempoLabel = named(new QLabel(QStringLiteral("朗读速度"), this), "tempoLabel");
    tempoSlider = named(new QSlider(Qt::Horizontal, this), "tempoSlider");
    // From -50 to 50, with ticks and page steps of 5, so the middle position is 0.
    tempoSlider->setRange(-50, 50);
    tempoSlider->setTickInterval(5);
    tempoSlider->setTickPosition(QSlider::TicksBelow);
    tempoSlider->setPageStep(5);
    tempoSlider->setMinimumWidth(120);
    lessonCaption = named(new QLabel(QStringLiteral("学习课程:"), this), "lessonCaption");
    lessonLabel = named(new QLabel(this), "lessonLabel");
    lessonLabel->setCursor(Qt::PointingHandCursor);
    lessonLabel->setStyleSheet(QStringLiteral("color: #1a4fb0; text-decoration: underline;"));
    lessonLabel->setMinimumWidth(150);

    // The minimum of 1 means a count never reaches 0; the maxima are 99 for the repeat counts and
    // 9 for the interval.
    const auto spin = [this](const char *name, int max) {
        auto *s = named(new QSpinBox(this), name);
        s->setRange(1, max);
        s->setMinimumWidth(52);
        return s;
    };
    russianRepeatLabel = named(new QLabel(QStringLiteral("俄语发音次数:"), this), "russianRepeatLabel");
    russianRepeatSpin = spin("russianRepeatSpin", 99);
    chineseRepeatLabel = named(new QLabel(QStringLiteral("汉语发音次数:"), this), "chineseRepeatLabel");
    chineseRepeatSpin = spin("chineseRepeatSpin", 99);
    intervalLabel = named(new QLabel(QStringLiteral("朗读间隔时间:"), this), "intervalLabel");
    intervalSpin = spin("intervalSpin", 9);
    chineseVoiceBox = named(new QCheckBox(QStringLiteral("汉语发音"), this), "chineseVoiceBox");
    randomOrderBox = named(new QCheckBox(QStringLiteral("随机顺序"), this), "randomOrderBox");
    muteBox = named(new QCheckBox(QStringLiteral("关闭声音"), this), "muteBox");

    // valueChanged fires at every step, so each step is written to the settings at once.
    connect(russianRepeatSpin, &QSpinBox::valueChanged, this,
        [this] { writeCount(russianRepeatSpin, QStringLiteral("ZvSpeakCiShu")); });
    connect(chineseRepeatSpin, &QSpinBox::valueChanged, this,
        [this] { writeCount(chineseRepeatSpin, QStringLiteral("ChiSpeakCiShu")); });
    connect(intervalSpin, &QSpinBox::valueChanged, this,
        [this] { writeCount(intervalSpin, QStringLiteral("JGTime")); });
    connect(chineseVoiceBox, &QCheckBox::toggled, this,
        [this] { writeBox(chineseVoiceBox, QStringLiteral("SpeakChinese")); });
    connect(randomOrderBox, &QCheckBox::toggled, this,
        [this] { writeBox(randomOrderBox, QStringLiteral("RandomOrder")); });
    connect(muteBox, &QCheckBox::toggled, this,
        [this] { writeBox(muteBox, QStringLiteral("Mute")); });
    connect(tempoSlider, &QSlider::valueChanged, this, &ReadingSettingsStrip::onTempoChanged);
}

void ReadingSettingsStrip::arrange(
    std::initializer_list<QWidget *> top, int stretchIndex, bool withRandom)
{
    // The layout is installed on the strip itself, and a widget holds only one layout, so
    // arrange() is meant to run once.
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(4);
    auto *row0 = new QHBoxLayout;
    int i = 0;
    // Only the widget at stretchIndex gets stretch 1 and takes the spare width; for example, index
    // 2 makes the third widget grow, and an index outside the list makes none grow.
    for (QWidget *w : top)
        row0->addWidget(w, i++ == stretchIndex ? 1 : 0);
    rows->addLayout(row0);

    auto *row1 = new QHBoxLayout;
    // Each label is followed by its spin box, then a 10-pixel gap.
    for (auto [l, s] : { std::pair<QWidget *, QWidget *> { russianRepeatLabel, russianRepeatSpin },
             { chineseRepeatLabel, chineseRepeatSpin }, { intervalLabel, intervalSpin } }) {
        row1->addWidget(l);
        row1->addWidget(s);
        row1->addSpacing(10);
    }
    row1->addSpacing(8);
    row1->addWidget(chineseVoiceBox);
    if (withRandom)
        row1->addWidget(randomOrderBox);
    row1->addWidget(muteBox);
    row1->addStretch();
    rows->addLayout(row1);
}

void ReadingSettingsStrip::commit(bool withBoxes)
{
    writeCount(russianRepeatSpin, QStringLiteral("ZvSpeakCiShu"));
    writeCount(chineseRepeatSpin, QStringLiteral("ChiSpeakCiShu"));
    writeCount(intervalSpin, QStringLiteral("JGTime"));
    // With withBoxes false, no check box is written; the random-order box is never written here,
    // only when toggled.
    if (!withBoxes)
        return;
    writeBox(chineseVoiceBox, QStringLiteral("SpeakChinese"));
    writeBox(muteBox, QStringLiteral("Mute"));
}

void ReadingSettingsStrip::writeCount(QSpinBox *box, const QString &key)
{
    if (loading())
        return;
    // The box's text is stored rather than its value; no prefix or suffix is set, so the text is
    // just the number.
    m_ctx.settings().WriteString(m_section, key, box->text());
    // Any box other than the two repeat spins is treated as the interval box.
    if (box == russianRepeatSpin)
        emit zvCountChanged(box->value());
    else if (box == chineseRepeatSpin)
        emit chiCountChanged(box->value());
    else
        emit intervalChanged(box->value());
}

void ReadingSettingsStrip::writeBox(QCheckBox *box, const QString &key)
{
    if (loading())
        return;
    m_ctx.settings().WriteBool(m_section, key, box->isChecked());
    if (box == randomOrderBox)
        emit randomOrderChanged(box->isChecked());
}

void ReadingSettingsStrip::onTempoChanged()
{
    if (loading())
        return;
    // The tempo goes to the shared context value and to a fixed SystemSet key rather than
    // m_section, so every strip reads and writes one common tempo.
    m_ctx.SharedTempo = tempoSlider->value();
    m_ctx.settings().WriteInteger(
        QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), tempoSlider->value());
}
