/*
 * A fixed-size dialog with one group per language: a call-mode choice, a voice list, a speed
 * slider from -50 to 50 and a test button. Each time the dialog is shown, FormShow() resets the
 * controls from the stored Tempo and a single fixed voice name. The test buttons play a sample
 * file on player 0 at the slider's speed, and done() stops that player however the dialog closes.
 * Confirming only closes the dialog as Accepted; nothing is written back.
 */
#include "systemsetform.h"

#include "appcontext.h"
#include "programpaths.h"
#include "soundplayer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kTestPlayer = 0;
}

SystemSetForm::SystemSetForm(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SystemSetForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(444, 491);

    // Builds one language group. names gives the object names of the box, the two mode buttons,
    // the voice list, the slider and the test button, in that order.
    const auto group = [this](QGroupBox *&box, const QString &title, const QString &modeLabel,
                              QRadioButton *&active, QRadioButton *&sapi, QComboBox *&combo,
                              QSlider *&slider, QPushButton *&test, const char *names[6]) {
        box = new QGroupBox(title, this);
        box->setObjectName(QLatin1String(names[0]));
        auto *grid = new QGridLayout(box);
        grid->setVerticalSpacing(14);
        grid->addWidget(new QLabel(modeLabel, box), 0, 0);
        auto *modes = new QHBoxLayout();
        active = new QRadioButton(QStringLiteral("Active"), box);
        active->setObjectName(QLatin1String(names[1]));
        sapi = new QRadioButton(QStringLiteral("Sapi"), box);
        sapi->setObjectName(QLatin1String(names[2]));
        modes->addWidget(active);
        modes->addWidget(sapi);
        modes->addStretch();
        grid->addLayout(modes, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("语音名称："), box), 1, 0);
        combo = new QComboBox(box);
        combo->setObjectName(QLatin1String(names[3]));
        grid->addWidget(combo, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("语音速度："), box), 2, 0);
        slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(QLatin1String(names[4]));
        // This is the same -50 to 50 range that SpeechSettings::store clamps Tempo to; a tick
        // every 10 gives 11 ticks.
        slider->setRange(-50, 50);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(10);
        grid->addWidget(slider, 2, 1);
        test = new QPushButton(QStringLiteral("  发  音  试  听"), box);
        test->setObjectName(QLatin1String(names[5]));
        grid->addWidget(test, 3, 1, Qt::AlignRight);
    };
    const char *ru[6] = {"sGroupBox1", "sRadioButton1", "sRadioButton2", "sComboBox1", "sTrackBar1", "sSpeedButton1"};
    const char *zh[6] = {"sGroupBox2", "sRadioButton3", "sRadioButton4", "sComboBox2", "sTrackBar2", "sSpeedButton2"};
    group(sGroupBox1, QStringLiteral("俄语—语音"), QStringLiteral("调用方式："), sRadioButton1, sRadioButton2,
          sComboBox1, sTrackBar1, sSpeedButton1, ru);
    group(sGroupBox2, QStringLiteral("汉语—语音"), QStringLiteral("调用模式："), sRadioButton3, sRadioButton4,
          sComboBox2, sTrackBar2, sSpeedButton2, zh);
    // Russian is left with only Active and Chinese with only Sapi, and FormShow checks exactly
    // those buttons.
    sRadioButton2->setEnabled(false);
    sRadioButton3->setEnabled(false);

    sBitBtn1 = new QPushButton(QStringLiteral("确 定"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn2 = new QPushButton(QStringLiteral("取 消"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(sBitBtn1);
    buttons->addWidget(sBitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sGroupBox1);
    layout->addWidget(sGroupBox2);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(sSpeedButton1, &QPushButton::clicked, this,
            [this] { playTest(QStringLiteral("Data\\Rus.mp3"), sTrackBar1->value()); });
    connect(sSpeedButton2, &QPushButton::clicked, this,
            [this] { playTest(QStringLiteral("Data\\Chi.mp3"), sTrackBar2->value()); });
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

int SystemSetForm::showCentredOn(QWidget *workArea)
{
    if (workArea) {
        const QPoint origin = workArea->mapToGlobal(QPoint(0, 0));
        // Centres the dialog on the work area's screen position; a work area 1000 wide gives x =
        // origin + (1000 - 444) / 2 = 278. Without a work area the dialog opens wherever Qt places
        // it.
        move(origin.x() + qRound((workArea->width() - width()) / 2.0),
             origin.y() + qRound((workArea->height() - height()) / 2.0));
    }
    return exec();
}

void SystemSetForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs after the base event on every show, so each opening drops the previous unconfirmed
    // changes.
    FormShow();
}

void SystemSetForm::FormShow()
{
    InitBz = true;
    // Both sliders start from the one stored Tempo, which defaults to 0.
    const int tempo = m_ctx.settings().ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 0);
    sRadioButton1->setChecked(true);
    sTrackBar1->setValue(tempo);
    sComboBox1->clear();
    sComboBox1->addItem(QStringLiteral("Alyona"));
    sComboBox1->setCurrentIndex(0);
    sRadioButton4->setChecked(true);
    sTrackBar2->setValue(tempo);
    sComboBox2->clear();
    sComboBox2->addItem(QStringLiteral("Mei Ling"));
    sComboBox2->setCurrentIndex(0);
    InitBz = false;
    sBitBtn2->setFocus();
}

void SystemSetForm::playTest(const QString &file, int tempo)
{
    SoundPlayer *player = m_ctx.player;
    if (!player)
        return;
    // Stopping and closing first makes a second click restart the sample from the beginning rather
    // than overlap it.
    player->StopSound(kTestPlayer);
    player->CloseSound(kTestPlayer);
    player->SetTempoPerc(kTestPlayer, tempo); // a player keeps its tempo across loads
    const QString path = ProgramPaths::file(file);
    // A missing test file is silent, as every optional sound is.
    if (QFileInfo(path).isFile() && player->LoadSound(kTestPlayer, path))
        player->PlaySound(kTestPlayer);
}

void SystemSetForm::done(int result)
{
    // accept, reject and the close button all end in done(), so the test sample never plays on
    // after the dialog closes.
    if (m_ctx.player) {
        m_ctx.player->StopSound(kTestPlayer);
        m_ctx.player->CloseSound(kTestPlayer);
    }
    QDialog::done(result);
}
