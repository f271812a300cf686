/*
 * The modal system settings dialog. Its Russian and Chinese speech groups each have a mode, a
 * voice list, a speed slider and a test button; beside them are the lenient answer check and the
 * word-review limits. showEvent refills every control from the settings file each time the dialog
 * opens, so a cancelled edit leaves nothing behind. done writes the settings only when the dialog
 * is accepted. It always stops and closes the test sound. The two speed sliders mirror each other
 * and are stored as one tempo.
 */
#include "settingsdialog.h"

#include "answercheck.h"
#include "appcontext.h"
#include "inifile.h"
#include "programpaths.h"
#include "soundplayer.h"
#include "speech.h"
#include "speechsettings.h"
#include "wordmemory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The player slot for the test sounds; playTest loads into it and done closes it.
constexpr int kTestPlayer = 0;
}

SettingsDialog::SettingsDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(760, 440);

    // Builds one speech group. names supplies the object names in the order group, Active, Sapi,
    // voice list, slider and test button. The slider runs from -50 to 50, with a tick every 10.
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
        slider->setRange(-50, 50);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(10);
        grid->addWidget(slider, 2, 1);
        test = new QPushButton(QStringLiteral("  发  音  试  听"), box);
        test->setObjectName(QLatin1String(names[5]));
        grid->addWidget(test, 3, 1, Qt::AlignRight);
    };
    const char *ru[6] = {"russianGroup", "russianActiveMode", "russianSapiMode", "russianVoiceList", "russianTempoSlider", "russianTestButton"};
    const char *zh[6] = {"chineseGroup", "chineseActiveMode", "chineseSapiMode", "chineseVoiceList", "chineseTempoSlider", "chineseTestButton"};
    group(m_russianGroup, QStringLiteral("俄语—语音"), QStringLiteral("调用方式："), m_russianActiveMode, m_russianSapiMode,
          m_russianVoiceList, m_russianTempoSlider, m_russianTestButton, ru);
    group(m_chineseGroup, QStringLiteral("汉语—语音"), QStringLiteral("调用模式："), m_chineseActiveMode, m_chineseSapiMode,
          m_chineseVoiceList, m_chineseTempoSlider, m_chineseTestButton, zh);
    // Only Active can be chosen for Russian and only Sapi for Chinese; fillControls checks exactly
    // those two.
    m_russianSapiMode->setEnabled(false);
    m_chineseActiveMode->setEnabled(false);

    m_okButton = new QPushButton(QStringLiteral("确 定"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    // Speech on the left, checking and review on the right: stacked in one column the four
    // groups would be taller than a 600-pixel screen and hide the buttons.
    auto *speech = new QVBoxLayout();
    speech->addWidget(m_russianGroup);
    speech->addWidget(m_chineseGroup);
    auto *study = new QVBoxLayout();
    study->addWidget(buildAnswerCheckGroup());
    study->addWidget(buildReviewGroup());
    study->addStretch();
    auto *columns = new QHBoxLayout();
    columns->addLayout(speech, 1);
    columns->addLayout(study, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addStretch();
    layout->addLayout(buttons);

    // The test plays at the slider's current value, before OK is pressed.
    connect(m_russianTestButton, &QPushButton::clicked, this,
            [this] { playTest(QStringLiteral("Data\\Rus.mp3"), m_russianTempoSlider->value()); });
    connect(m_chineseTestButton, &QPushButton::clicked, this,
            [this] { playTest(QStringLiteral("Data\\Chi.mp3"), m_chineseTempoSlider->value()); });
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    // The speed is one setting shown in both groups: the start tempo of every sound.
    connect(m_russianTempoSlider, &QSlider::valueChanged, m_chineseTempoSlider, &QSlider::setValue);
    connect(m_chineseTempoSlider, &QSlider::valueChanged, m_russianTempoSlider, &QSlider::setValue);
    // The speech settings in the file are applied at construction as well as after OK.
    SpeechSettings::apply(m_ctx.settings());
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int SettingsDialog::showCentredOn(QWidget *workArea)
{
    if (workArea) {
        const QPoint origin = workArea->mapToGlobal(QPoint(0, 0));
        // Centred on the work area: a work area 1000 wide with this 760-wide dialog gives an x
        // offset of 120.
        move(origin.x() + qRound((workArea->width() - width()) / 2.0),
             origin.y() + qRound((workArea->height() - height()) / 2.0));
    }
    return exec();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The controls are refilled on every show. The answer-check box is read separately, and is
    // false when the key is missing.
    fillControls();
    m_kindAnswerBox->setChecked(
        m_ctx.settings().ReadBool(AnswerCheck::kSection, AnswerCheck::kKindKey, false));
}

void SettingsDialog::fillControls()
{
    m_filling = true;
    // The tempo is 0 when the key is missing. Both sliders get the same value.
    const int tempo = m_ctx.settings().ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 0);
    m_russianActiveMode->setChecked(true);
    m_russianTempoSlider->setValue(tempo);
    fillVoices(m_russianVoiceList, 0);
    m_chineseSapiMode->setChecked(true);
    m_chineseTempoSlider->setValue(tempo);
    fillVoices(m_chineseVoiceList, 1);
    fillReviewControls();
    m_filling = false;
    m_cancelButton->setFocus();
}

void SettingsDialog::fillVoices(QComboBox *list, int language)
{
    const auto lang = language == 0 ? Speech::Language::Russian : Speech::Language::Chinese;
    const QString stored = SpeechSettings::storedVoice(m_ctx.settings(), lang);
    list->clear();
    // The first voice stays selected when the stored identifier is not in the list. An empty list
    // selects -1, and its currentData is then empty.
    int selected = 0;
    for (const Speech::Voice &v : Speech::voices(lang)) {
        // The identifier is the item data that storeConfirmed reads through currentData. It is
        // also shown as the tooltip.
        list->addItem(v.chineseName, v.identifier);
        list->setItemData(list->count() - 1, v.identifier, Qt::ToolTipRole);
        if (v.identifier == stored)
            selected = list->count() - 1;
    }
    list->setCurrentIndex(list->count() > 0 ? selected : -1);
}

void SettingsDialog::storeConfirmed()
{
    // Every group's keys in one write of Config.ini, not one whole-file write per key.
    IniFile::Batch oneWrite(m_ctx.settings());
    SpeechSettings::store(m_ctx.settings(), m_russianTempoSlider->value(),
        m_russianVoiceList->currentData().toString(), m_chineseVoiceList->currentData().toString());
    // The screens take it from here: the shared tempo now, the voices at the next speech.
    m_ctx.SharedTempo = m_russianTempoSlider->value();
    SpeechSettings::apply(m_ctx.settings());
    m_ctx.settings().WriteBool(
        AnswerCheck::kSection, AnswerCheck::kKindKey, m_kindAnswerBox->isChecked());
    // storeReviewSettings runs while oneWrite is still alive, so its keys go into the same write.
    storeReviewSettings();
}

void SettingsDialog::playTest(const QString &file, int tempo)
{
    SoundPlayer *player = m_ctx.player;
    if (!player)
        return;
    // Stopping and closing before the load keeps a second click from playing over the first. The
    // tempo is set before the file loads.
    player->StopSound(kTestPlayer);
    player->CloseSound(kTestPlayer);
    player->SetTempoPerc(kTestPlayer, tempo); // a player keeps its tempo across loads
    const QString path = ProgramPaths::file(file);
    // A missing test file is silent, as every optional sound is.
    if (QFileInfo(path).isFile() && player->LoadSound(kTestPlayer, path))
        player->PlaySound(kTestPlayer);
}

QWidget *SettingsDialog::buildAnswerCheckGroup()
{
    auto *box = new QGroupBox(QStringLiteral("答案检查"), this);
    box->setObjectName(QStringLiteral("answerCheckGroup"));
    auto *column = new QVBoxLayout(box);
    m_kindAnswerBox = new QCheckBox(QStringLiteral("宽松检查拼写和听写的答案"), box);
    m_kindAnswerBox->setObjectName(QStringLiteral("kindAnswerBox"));
    m_kindAnswerBox->setToolTip(
        QStringLiteral("ё 和 е 视为相同，忽略重音符号、前后空格和句末的句号。"));
    column->addWidget(m_kindAnswerBox);
    return box;
}

QGroupBox *SettingsDialog::buildReviewGroup()
{
    m_reviewGroup = new QGroupBox(QStringLiteral("单词复习"), this);
    m_reviewGroup->setObjectName(QStringLiteral("reviewGroup"));
    auto *grid = new QGridLayout(m_reviewGroup);
    grid->setVerticalSpacing(10);
    m_dailyLimitBox = new QSpinBox(m_reviewGroup);
    m_dailyLimitBox->setObjectName(QStringLiteral("dailyLimitBox"));
    // A daily limit runs from 1 to WordMemory::kMaxDailyLimit.
    m_dailyLimitBox->setRange(1, WordMemory::kMaxDailyLimit);
    m_dailyLimitBox->setSuffix(QStringLiteral(" 个单词"));
    m_dailyLimitBox->setToolTip(QStringLiteral("“今日复习”每天最多复习的单词数"));
    m_retentionBox = new QSpinBox(m_reviewGroup);
    m_retentionBox->setObjectName(QStringLiteral("retentionBox"));
    // Retention is a fraction and the box shows percent. The box's bounds are the fraction limits
    // times 100, rounded.
    m_retentionBox->setRange(qRound(WordMemory::kMinRetention * 100),
        qRound(WordMemory::kMaxRetention * 100));
    m_retentionBox->setSuffix(QStringLiteral(" %"));
    m_retentionBox->setToolTip(QStringLiteral(
        "复习时希望还记得的单词比例：越高复习越频繁，越低间隔越长（默认 90 %）"));
    grid->addWidget(new QLabel(QStringLiteral("每日复习上限："), m_reviewGroup), 0, 0);
    grid->addWidget(m_dailyLimitBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("记忆保持率："), m_reviewGroup), 1, 0);
    grid->addWidget(m_retentionBox, 1, 1);
    grid->setColumnStretch(1, 1);
    return m_reviewGroup;
}

void SettingsDialog::fillReviewControls()
{
    m_dailyLimitBox->setValue(WordMemory::dailyLimitSetting(m_ctx.settings()));
    // The stored fraction is shown as a rounded percent: 0.9 becomes 90.
    m_retentionBox->setValue(qRound(WordMemory::retentionSetting(m_ctx.settings()) * 100));
}

void SettingsDialog::storeReviewSettings()
{
    IniFile &ini = m_ctx.settings();
    // Both values are written as the integers the boxes show; retention is written in percent, for
    // example 90.
    ini.WriteInteger(WordMemory::kSettingsSection, WordMemory::kDailyLimitKey, m_dailyLimitBox->value());
    ini.WriteInteger(WordMemory::kSettingsSection, WordMemory::kRetentionKey, m_retentionBox->value());
}

void SettingsDialog::done(int result)
{
    // Only OK writes settings. Cancel, Esc and the close button all reject and write nothing.
    if (result == QDialog::Accepted)
        storeConfirmed();
    // The test sound is stopped and closed however the dialog ends.
    if (m_ctx.player) {
        m_ctx.player->StopSound(kTestPlayer);
        m_ctx.player->CloseSound(kTestPlayer);
    }
    QDialog::done(result);
}
