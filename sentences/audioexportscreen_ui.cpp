/*
 * Builds the audio export screen's widgets from top to bottom: a framed settings panel, the
 * three-row item display, a format panel, a progress row with the elapsed clock and the start
 * button, and the save-location row. The helpers in the anonymous namespace each create one
 * widget, parented to the given widget and passed through named with the given name, and give it a
 * common size or frame. buildUi calls the three panel builders in layout order. Each builder
 * stores its widgets in the screen's members and returns its frame for the outer layout to add.
 */
#include "audioexportscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using ScreenPieces::named;

namespace {

// Text defaults to empty, for labels such as lessonLabel whose text is set later.
QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    return named(new QLabel(text, parent), name);
}

// Width is held between 56 and 80 pixels, which fits the largest range used here (1 to 99) without
// stretching across the grid cell.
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

// A StyledPanel outline marks each of the three framed panels.
QFrame *framed(QWidget *parent, const char *name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

void AudioExportScreen::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(buildSettingsPanel());

    m_display = ScreenPieces::makeItemDisplay(
        this, { 26, 18, 22, QColor(0, 0, 160), QColor(90, 90, 90), QColor(150, 0, 0) });
    auto *disp = new QVBoxLayout(m_display.panel);
    // The top and bottom rows each take 0.35 of the panel.
    disp->addWidget(m_display.item, 35);
    // The middle row gets the remaining share: 35 + 30 + 35 = 100.
    disp->addWidget(m_display.transcription, 30);
    disp->addWidget(m_display.meaning, 35);
    // Stretch 1 gives the display all spare height; the other panels keep their natural size.
    layout->addWidget(m_display.panel, 1);

    layout->addWidget(buildFormatPanel());

    auto *progress = new QHBoxLayout;
    m_progressLabel = label(this, "progressLabel", QStringLiteral("转换进度:"));
    m_progressBar = named(new QProgressBar(this), "progressBar");
    m_progressBar->setFormat(QStringLiteral("%p%"));
    // With a 1-to-1 range, reset() leaves the bar showing no progress until the range is changed.
    m_progressBar->setRange(1, 1);
    m_progressBar->reset();
    // Starts as hours:minutes:seconds at zero, in a bold 20-pixel font.
    m_elapsedLabel = label(this, "elapsedLabel", QStringLiteral("00:00:00"));
    QFont clock = m_elapsedLabel->font();
    clock.setPixelSize(20);
    clock.setBold(true);
    m_elapsedLabel->setFont(clock);
    m_startButton = toolButton(this, "startButton", QStringLiteral("开 始"));
    // This overrides toolButton's 80 by 28 minimum with 110 by 44.
    m_startButton->setMinimumSize(110, 44);
    QFont big = m_startButton->font();
    big.setPixelSize(18);
    m_startButton->setFont(big);
    progress->addWidget(m_progressLabel);
    progress->addWidget(m_progressBar, 1);
    progress->addSpacing(10);
    progress->addWidget(m_elapsedLabel);
    progress->addSpacing(10);
    progress->addWidget(m_startButton);
    layout->addLayout(progress);

    layout->addWidget(buildSavePanel());
}

QWidget *AudioExportScreen::buildSettingsPanel()
{
    m_settingsPanel = framed(this, "settingsPanel");
    auto *grid = new QGridLayout(m_settingsPanel);
    grid->setHorizontalSpacing(8);

    m_kindButtons = ScreenPieces::makeLessonKindButtons(m_settingsPanel);
    m_lessonCaption = label(m_settingsPanel, "lessonCaption", QStringLiteral("学习课程:"));
    m_lessonLabel = label(m_settingsPanel, "lessonLabel");
    // The lesson label is styled like a link: hand cursor, blue text and underline.
    m_lessonLabel->setCursor(Qt::PointingHandCursor);
    QPalette link = m_lessonLabel->palette();
    link.setColor(QPalette::WindowText, QColor(0, 0, 200));
    m_lessonLabel->setPalette(link);
    QFont lf = m_lessonLabel->font();
    lf.setUnderline(true);
    m_lessonLabel->setFont(lf);
    m_lessonLabel->setMinimumWidth(60);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(m_kindButtons.caption);
    row1->addWidget(m_kindButtons.words);
    row1->addWidget(m_kindButtons.sentences);
    row1->addSpacing(20);
    row1->addWidget(m_lessonCaption);
    row1->addWidget(m_lessonLabel, 1);
    // Row 1 spans all eight grid columns, which row 2's eight widgets fill one per column.
    grid->addLayout(row1, 0, 0, 1, 8);

    m_russianRepeatLabel
        = label(m_settingsPanel, "russianRepeatLabel", QStringLiteral("俄语发音次数:"));
    // Both repeat counts run from 1 to 99; the interval below runs from 1 to 5.
    m_russianRepeatSpin = spinBox(m_settingsPanel, "russianRepeatSpin", 1, 99);
    m_chineseRepeatLabel
        = label(m_settingsPanel, "chineseRepeatLabel", QStringLiteral("汉语发音次数:"));
    m_chineseRepeatSpin = spinBox(m_settingsPanel, "chineseRepeatSpin", 1, 99);
    m_intervalLabel = label(m_settingsPanel, "intervalLabel", QStringLiteral("朗读间隔时间:"));
    m_intervalSpin = spinBox(m_settingsPanel, "intervalSpin", 1, 5);
    m_speakOrderLabel = label(m_settingsPanel, "speakOrderLabel", QStringLiteral("发音顺序:"));
    m_speakOrderBox = named(new QComboBox(m_settingsPanel), "speakOrderBox");
    grid->addWidget(m_russianRepeatLabel, 1, 0);
    grid->addWidget(m_russianRepeatSpin, 1, 1);
    grid->addWidget(m_chineseRepeatLabel, 1, 2);
    grid->addWidget(m_chineseRepeatSpin, 1, 3);
    grid->addWidget(m_intervalLabel, 1, 4);
    grid->addWidget(m_intervalSpin, 1, 5);
    grid->addWidget(m_speakOrderLabel, 1, 6);
    grid->addWidget(m_speakOrderBox, 1, 7);

    m_chineseVoiceBox
        = named(new QCheckBox(QStringLiteral("汉语发音"), m_settingsPanel), "chineseVoiceBox");
    m_randomOrderBox
        = named(new QCheckBox(QStringLiteral("随机顺序"), m_settingsPanel), "randomOrderBox");
    m_lyricsBox = named(new QCheckBox(QStringLiteral("输出歌词"), m_settingsPanel), "lyricsBox");
    m_tempoLabel = label(m_settingsPanel, "tempoLabel", QStringLiteral("朗读速度"));
    m_tempoSlider = named(new QSlider(Qt::Horizontal, m_settingsPanel), "tempoSlider");
    // The tempo runs from -50 to 50, the same range ListenRepeatScreen gives its tempo slider.
    m_tempoSlider->setRange(-50, 50);
    auto *row3 = new QHBoxLayout;
    row3->addWidget(m_chineseVoiceBox);
    row3->addWidget(m_randomOrderBox);
    row3->addWidget(m_lyricsBox);
    row3->addSpacing(20);
    row3->addWidget(m_tempoLabel);
    row3->addWidget(m_tempoSlider, 1);
    grid->addLayout(row3, 2, 0, 1, 8);
    return m_settingsPanel;
}

QWidget *AudioExportScreen::buildFormatPanel()
{
    m_formatPanel = framed(this, "formatPanel");
    auto *row = new QHBoxLayout(m_formatPanel);
    m_formatLabel = label(m_formatPanel, "formatLabel", QStringLiteral("输出格式:"));
    m_formatBox = named(new QComboBox(m_formatPanel), "formatBox");
    // MP3 is the only format offered.
    m_formatBox->addItem(QStringLiteral("MP3"));
    m_lyricsEncodingLabel
        = label(m_formatPanel, "lyricsEncodingLabel", QStringLiteral("歌词编码:"));
    m_lyricsEncodingBox = named(new QComboBox(m_formatPanel), "lyricsEncodingBox");
    // Index 0 is the Unicode lyric encoding and index 1 is the ANSI one.
    m_lyricsEncodingBox->addItems(
        { QStringLiteral("Unicode格式编码"), QStringLiteral("ANSI格式编码") });
    m_audioParamsLabel = label(m_formatPanel, "audioParamsLabel", QStringLiteral("音频参数:"));
    // The audio parameters box gets no items here.
    m_audioParamsBox = named(new QComboBox(m_formatPanel), "audioParamsBox");
    row->addWidget(m_formatLabel);
    row->addWidget(m_formatBox);
    row->addSpacing(12);
    row->addWidget(m_lyricsEncodingLabel);
    row->addWidget(m_lyricsEncodingBox);
    row->addSpacing(12);
    row->addWidget(m_audioParamsLabel);
    row->addWidget(m_audioParamsBox, 1);
    return m_formatPanel;
}

QWidget *AudioExportScreen::buildSavePanel()
{
    m_savePanel = framed(this, "savePanel");
    // The getter lambda reads m_outputRoot each time it is called, so it sees later changes; a
    // chosen folder goes back through setOutputRoot.
    m_outputFolder = ScreenPieces::makeOutputFolderRow(
        m_savePanel, 80, m_ctx, [this] { return m_outputRoot; },
        [this](const QString &root) { setOutputRoot(root); });
    return m_savePanel;
}
