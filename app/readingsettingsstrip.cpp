#include "readingsettingsstrip.h"

#include "appcontext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

ReadingSettingsStrip::ReadingSettingsStrip(AppContext &ctx, const QString &section,
    const char *intervalLabelName, QWidget *parent, const char *muteName)
    : QFrame(parent)
    , m_ctx(ctx)
    , m_section(section)
{
    setObjectName(QStringLiteral("sPanel1"));
    setFrameShape(QFrame::StyledPanel);

    sLabel3 = named(new QLabel(QStringLiteral("朗读速度"), this), "sLabel3");
    sTrackBar1 = named(new QSlider(Qt::Horizontal, this), "sTrackBar1");
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setTickInterval(5);
    sTrackBar1->setTickPosition(QSlider::TicksBelow);
    sTrackBar1->setPageStep(5);
    sTrackBar1->setMinimumWidth(120);
    sLabel5 = named(new QLabel(QStringLiteral("学习课程:"), this), "sLabel5");
    SelLessonLabel = named(new QLabel(this), "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setStyleSheet(QStringLiteral("color: #1a4fb0; text-decoration: underline;"));
    SelLessonLabel->setMinimumWidth(150);

    const auto spin = [this](const char *name, int max) {
        auto *s = named(new QSpinBox(this), name);
        s->setRange(1, max);
        s->setMinimumWidth(52);
        return s;
    };
    sLabel2 = named(new QLabel(QStringLiteral("俄语发音次数:"), this), "sLabel2");
    sSpinEdit1 = spin("sSpinEdit1", 99);
    sLabel1 = named(new QLabel(QStringLiteral("汉语发音次数:"), this), "sLabel1");
    sSpinEdit2 = spin("sSpinEdit2", 99);
    intervalLabel = named(new QLabel(QStringLiteral("朗读间隔时间:"), this), intervalLabelName);
    sSpinEdit3 = spin("sSpinEdit3", 9);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), this), "sCheckBox1");
    sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), this), "sCheckBox2");
    sCheckBox3 = named(new QCheckBox(QStringLiteral("关闭声音"), this), muteName);

    connect(sSpinEdit1, &QSpinBox::valueChanged, this,
        [this] { writeCount(sSpinEdit1, QStringLiteral("ZvSpeakCiShu")); });
    connect(sSpinEdit2, &QSpinBox::valueChanged, this,
        [this] { writeCount(sSpinEdit2, QStringLiteral("ChiSpeakCiShu")); });
    connect(sSpinEdit3, &QSpinBox::valueChanged, this,
        [this] { writeCount(sSpinEdit3, QStringLiteral("JGTime")); });
    connect(sCheckBox1, &QCheckBox::toggled, this,
        [this] { writeBox(sCheckBox1, QStringLiteral("SpeakChinese")); });
    connect(sCheckBox2, &QCheckBox::toggled, this,
        [this] { writeBox(sCheckBox2, QStringLiteral("RandomOrder")); });
    connect(sCheckBox3, &QCheckBox::toggled, this,
        [this] { writeBox(sCheckBox3, QStringLiteral("Mute")); });
    connect(sTrackBar1, &QSlider::valueChanged, this, &ReadingSettingsStrip::sTrackBar1Change);
}

void ReadingSettingsStrip::arrange(
    std::initializer_list<QWidget *> top, int stretchIndex, bool withRandom)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(4);
    auto *row0 = new QHBoxLayout;
    int i = 0;
    for (QWidget *w : top)
        row0->addWidget(w, i++ == stretchIndex ? 1 : 0);
    rows->addLayout(row0);

    auto *row1 = new QHBoxLayout;
    for (auto [l, s] : { std::pair<QWidget *, QWidget *> { sLabel2, sSpinEdit1 },
             { sLabel1, sSpinEdit2 }, { intervalLabel, sSpinEdit3 } }) {
        row1->addWidget(l);
        row1->addWidget(s);
        row1->addSpacing(10);
    }
    row1->addSpacing(8);
    row1->addWidget(sCheckBox1);
    if (withRandom)
        row1->addWidget(sCheckBox2);
    row1->addWidget(sCheckBox3);
    row1->addStretch();
    rows->addLayout(row1);
}

void ReadingSettingsStrip::commit(bool withBoxes)
{
    writeCount(sSpinEdit1, QStringLiteral("ZvSpeakCiShu"));
    writeCount(sSpinEdit2, QStringLiteral("ChiSpeakCiShu"));
    writeCount(sSpinEdit3, QStringLiteral("JGTime"));
    if (!withBoxes)
        return;
    writeBox(sCheckBox1, QStringLiteral("SpeakChinese"));
    writeBox(sCheckBox3, QStringLiteral("Mute"));
}

void ReadingSettingsStrip::writeCount(QSpinBox *box, const QString &key)
{
    if (loading())
        return;
    m_ctx.settings().WriteString(m_section, key, box->text());
    if (box == sSpinEdit1)
        emit zvCountChanged(box->value());
    else if (box == sSpinEdit2)
        emit chiCountChanged(box->value());
    else
        emit intervalChanged(box->value());
}

void ReadingSettingsStrip::writeBox(QCheckBox *box, const QString &key)
{
    if (loading())
        return;
    m_ctx.settings().WriteBool(m_section, key, box->isChecked());
    if (box == sCheckBox2)
        emit randomOrderChanged(box->isChecked());
}

void ReadingSettingsStrip::sTrackBar1Change()
{
    if (loading())
        return;
    m_ctx.SharedTempo = sTrackBar1->value();
    m_ctx.settings().WriteInteger(
        QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), sTrackBar1->value());
}
