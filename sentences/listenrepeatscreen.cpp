/*
 * Runs the listen-and-repeat activity. A word or sentence lesson is loaded into a working table,
 * each item shown is spoken, and the learner can record their own voice and compare it in a view
 * next to the lesson sound. enter() fills the controls from saved settings and starts
 * lessonLoadTimer; its timeout runs reloadLesson, which opens the course book, loads the lesson
 * and moves to the first row. Row changes reported by the table's afterScroll signal clear the
 * display and the recording, then show the item, set the navigation buttons and play the sound,
 * unless fillingControls marks a load in progress. closeScreen stops the timers, the recorder and
 * the lesson player.
 */
#include "listenrepeatscreen.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "glyphicon.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "readingsettingsstrip.h"
#include "recordtools.h"
#include "sentencereading.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "voicecompareview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using ScreenPieces::named;

namespace {

// The settings section for this screen: DefLearn, RandomOrder and the remembered lessons are read
// from it, and the settings strip is given it.
const QString kSection = QStringLiteral("VoiceRepeat");

// The text sits beside a 24-pixel glyph icon in the given colour, in a bold 16-pixel font, on a
// button at least 110 by 44 pixels.
QToolButton *bigButton(QWidget *parent, const char *name, const QString &text, const QString &glyph,
    const QColor &colour)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setIcon(glyphIcon(glyph, colour, 24));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumSize(110, 44);
    QFont f = b->font();
    f.setPixelSize(16);
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

ListenRepeatScreen::ListenRepeatScreen(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("ListenRepeatScreen"), ActivityKinds::ListenRepeat, parent)
{
    // The table exists before buildUi, and the connections below come after it, because they need
    // the buttons and the strip that buildUi creates.
    m_table = new LessonTable(LessonLayout::WordTextTempWords, this);
    m_table->setObjectName(QStringLiteral("WordTextTemp"));

    buildUi();

    // Single-shot: starting it again while it is pending restarts it, so several triggers in a row
    // lead to one reload.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &ListenRepeatScreen::reloadLesson);
    m_lessonHintTimer = named(new QTimer(this), "lessonHintTimer");
    m_lessonHintTimer->setSingleShot(true);
    // The lesson hint appears 2000 ms (two seconds) after entry.
    m_lessonHintTimer->setInterval(2000);
    connect(m_lessonHintTimer, &QTimer::timeout, this, &ListenRepeatScreen::pointAtLessonLabel);

    connect(m_table, &LessonTable::afterScroll, this, &ListenRepeatScreen::onRowChanged);
    connect(m_previousButton, &QToolButton::clicked, this, &ListenRepeatScreen::previous);
    connect(m_nextButton, &QToolButton::clicked, this, &ListenRepeatScreen::next);
    connect(m_listenButton, &QToolButton::clicked, this, &ListenRepeatScreen::playItemSound);
    connect(m_playRecordingButton, &QToolButton::clicked, this, &ListenRepeatScreen::playRecording);
    // The radio buttons map to kind 0 for words and kind 1 for sentences.
    connect(m_kindButtons.words, &QRadioButton::clicked, this, [this] { switchLessonKind(0); });
    connect(m_kindButtons.sentences, &QRadioButton::clicked, this, [this] { switchLessonKind(1); });

    // RecordTools takes the device, channel, volume and record controls built in buildRecordStrip,
    // so it must be created after buildUi; the compare view then follows it.
    m_recordTools
        = new RecordTools(m_ctx, m_deviceBox, m_channelBox, m_volumeSlider, m_recordButton, this);
    m_compareView->follow(m_recordTools);

    // Clicks on the lesson label open the lesson menu, and resizes of the display panel re-lay its
    // three rows; both are handled in eventFilter.
    m_strip->lessonLabel->installEventFilter(this);
    m_display.panel->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Layout

void ListenRepeatScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildSettingsStrip());

    m_display = ScreenPieces::makeItemDisplay(
        this, { 30, 20, 22, QColor(20, 40, 120), QColor(60, 60, 60), QColor(150, 30, 30) });
    m_display.panel->setMinimumHeight(150);
    root->addWidget(m_display.panel, 1);

    m_navigationPanel = named(new QFrame(this), "navigationPanel");
    auto *nav = new QHBoxLayout(m_navigationPanel);
    nav->setContentsMargins(0, 0, 0, 0);
    m_previousButton = named(new QToolButton(m_navigationPanel), "previousButton");
    m_previousButton->setToolTip(QStringLiteral("上一个"));
    m_previousButton->setIcon(glyphIcon(QStringLiteral("◀"), QColor(60, 110, 190), 22));
    m_nextButton = named(new QToolButton(m_navigationPanel), "nextButton");
    m_nextButton->setToolTip(QStringLiteral("下一个"));
    m_nextButton->setIcon(glyphIcon(QStringLiteral("▶"), QColor(60, 110, 190), 22));
    for (QToolButton *b : { m_previousButton, m_nextButton })
        b->setMinimumSize(44, 32);
    m_counterLabel = named(new QLabel(m_navigationPanel), "counterLabel");
    m_counterLabel->setAlignment(Qt::AlignCenter);
    m_counterLabel->setMinimumWidth(90);
    nav->addStretch();
    nav->addWidget(m_previousButton);
    nav->addWidget(m_counterLabel);
    nav->addWidget(m_nextButton);
    nav->addStretch();
    root->addWidget(m_navigationPanel);

    root->addWidget(buildRecordStrip());
    // The lambda looks up the lesson player's sound each time it is called and returns nullptr
    // when there is no player.
    m_compareView = named(new VoiceCompareView(m_ctx,
                              [this] {
                                  return m_ctx.player
                                      ? m_ctx.player->sound(PlaybackService::kLessonPlayer)
                                      : nullptr;
                              },
                              this),
        "voiceCompareView");
    m_compareView->setMinimumHeight(110);
    root->addWidget(m_compareView);
}

QWidget *ListenRepeatScreen::buildSettingsStrip()
{
    auto *strip = m_strip = new ReadingSettingsStrip(m_ctx, kSection, this);
    // Lets the strip ask whether the screen is filling its controls.
    strip->isLoading = [this] { return fillingControls; };
    m_kindButtons = ScreenPieces::makeLessonKindButtons(strip);
    strip->arrange(
        { m_kindButtons.caption, m_kindButtons.words, m_kindButtons.sentences, strip->lessonCaption,
            strip->lessonLabel, strip->tempoLabel, strip->tempoSlider, strip->randomOrderBox },
        4, false);
    // A change of random order reloads the lesson in the new order and reopens the book, through
    // the load timer.
    connect(strip, &ReadingSettingsStrip::randomOrderChanged, this, [this](bool random) {
        m_randomOrder = random;
        m_openBookOnLoad = true;
        lessonLoadTimer->start();
    });
    return strip;
}

QWidget *ListenRepeatScreen::buildRecordStrip()
{
    auto *rec = named(new QFrame(this), "recordPanel");
    rec->setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(rec);
    h->setContentsMargins(6, 4, 6, 4);

    auto *devices = new QGridLayout;
    m_deviceLabel = named(new QLabel(QStringLiteral("录音设备:"), rec), "deviceLabel");
    m_deviceBox = named(new QComboBox(rec), "deviceBox");
    m_deviceBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Device names get room for at least 16 characters and channel names for at least 10.
    m_deviceBox->setMinimumContentsLength(16);
    m_channelLabel = named(new QLabel(QStringLiteral("音源选择:"), rec), "channelLabel");
    m_channelBox = named(new QComboBox(rec), "channelBox");
    m_channelBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_channelBox->setMinimumContentsLength(10);
    devices->addWidget(m_deviceLabel, 0, 0);
    devices->addWidget(m_deviceBox, 0, 1);
    devices->addWidget(m_channelLabel, 1, 0);
    devices->addWidget(m_channelBox, 1, 1);
    // The stretch on the empty third row keeps both combo rows at the top.
    devices->setRowStretch(2, 1);
    devices->setColumnStretch(1, 1);
    for (QComboBox *c : { m_deviceBox, m_channelBox })
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Device grid and centre share the width 2 to 3; the volume column takes only what it needs.
    h->addLayout(devices, 2);

    auto *centre = new QVBoxLayout;
    m_spectrumPanel = named(new QFrame(rec), "spectrumPanel");
    m_spectrumPanel->setFrameShape(QFrame::StyledPanel);
    m_spectrumPanel->setMinimumHeight(70);
    centre->addWidget(m_spectrumPanel, 1);
    auto *buttons = new QHBoxLayout;
    m_listenButton = bigButton(
        rec, "listenButton", QStringLiteral("发 音"), QStringLiteral("♪"), QColor(200, 120, 30));
    m_recordButton = bigButton(
        rec, "recordButton", RecordTools::kRecordCaption, QStringLiteral("●"), QColor(200, 50, 50));
    m_playRecordingButton = bigButton(rec, "playRecordingButton", QStringLiteral("试 听"),
        QStringLiteral("▶"), QColor(40, 150, 70));
    buttons->addWidget(m_listenButton);
    buttons->addWidget(m_recordButton);
    buttons->addWidget(m_playRecordingButton);
    centre->addLayout(buttons);
    h->addLayout(centre, 3);

    auto *volume = new QVBoxLayout;
    m_volumeSlider = named(new QSlider(Qt::Vertical, rec), "volumeSlider");
    m_volumeSlider->setRange(0, 100);
    // The position is 100 minus the volume: the loud end at the top.
    m_volumeSlider->setInvertedAppearance(true);
    m_volumeSlider->setMinimumHeight(80);
    m_volumeLabel = named(new QLabel(QStringLiteral("音 量"), rec), "volumeLabel");
    volume->addWidget(m_volumeSlider, 1, Qt::AlignHCenter);
    volume->addWidget(m_volumeLabel, 0, Qt::AlignHCenter);
    h->addLayout(volume);
    return rec;
}

void ListenRepeatScreen::layoutDisplayRows()
{
    // The rows are placed by hand: 8 pixels are cut from each side, the heights come from
    // displayRowHeights for the remaining height, and the labels are stacked from the top, each
    // starting where the previous one ends.
    const QRect area = m_display.panel->contentsRect().adjusted(8, 0, -8, 0);
    const std::array<int, 3> rows = SentenceReading::displayRowHeights(area.height());
    int y = area.top();
    QLabel *labels[] = { m_display.item, m_display.transcription, m_display.meaning };
    for (int i = 0; i < 3; ++i) {
        labels[i]->setGeometry(area.left(), y, area.width(), rows[size_t(i)]);
        y += rows[size_t(i)];
    }
}

// ---------------------------------------------------------------------------------------
// Entry and lesson load

void ListenRepeatScreen::enter()
{
    // While this is set, switchLessonKind, onRowChanged and the strip's isLoading check ignore the
    // changes that filling the controls causes.
    fillingControls = true;
    m_strip->russianRepeatLabel->setText(QStringLiteral("俄语发音次数:"));
    m_recordTools->prepare();
    refreshSkinColours();

    IniFile &ini = m_ctx.settings();
    m_lessons.read(ini, kSection);
    // Anything but 1 is the word lesson, as the default.
    m_lessonKind = ini.ReadInteger(kSection, QStringLiteral("DefLearn"), 0) == 1 ? 1 : 0;
    (m_lessonKind == 0 ? m_kindButtons.words : m_kindButtons.sentences)->setChecked(true);
    m_strip->lessonLabel->setText(m_lessons.lesson(m_lessonKind));

    // Repeat counts, interval, Chinese voice and mute play no part in this activity, so those
    // strip controls are disabled.
    for (QWidget *w :
        std::initializer_list<QWidget *> { m_strip->russianRepeatSpin, m_strip->chineseRepeatSpin,
            m_strip->intervalSpin, m_strip->chineseVoiceBox, m_strip->muteBox })
        w->setEnabled(false);
    // Lesson order unless the learner asks otherwise: a dialogue shuffled makes no sense.
    m_randomOrder = ini.ReadBool(kSection, QStringLiteral("RandomOrder"), false);
    m_strip->randomOrderBox->setChecked(m_randomOrder);
    // The tempo takes the shared value, in the -50 to 50 range.
    m_strip->tempoSlider->setRange(-50, 50);
    m_strip->tempoSlider->setValue(m_ctx.SharedTempo);
    m_display.clear();
    m_display.setFonts();

    fillingControls = false;
    m_openBookOnLoad = true;
    // The load starts only after fillingControls is cleared; the hint timer runs only while
    // remainingHints is above zero.
    lessonLoadTimer->start();
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

void ListenRepeatScreen::reloadLesson()
{
    // Stopping the timer keeps a pending start from running a second load after this one.
    lessonLoadTimer->stop();
    // Held true through the load, so that row moves during loading and First neither show nor play
    // items; onRowChanged is called directly once it is cleared.
    fillingControls = true;
    m_display.clear();
    const bool words = m_lessonKind == 0;
    const QString &book = m_lessons.book(m_lessonKind);
    const QString &lesson = m_lessons.lesson(m_lessonKind);
    const QString dbName = words ? DbName::kWordData : DbName::kSentenceData;
    // lessonChosen clears this flag for a lesson of the current kind; it is set back to true after
    // each load, so the next reload opens the book again.
    if (m_openBookOnLoad) {
        const QString message = OpenCourseDatabase(
            m_ctx.store(), words ? QStringLiteral("Word") : QStringLiteral("Sentence"), book);
        if (!message.isEmpty())
            m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    }
    m_openBookOnLoad = true;

    const LessonLayout layout
        = words ? LessonLayout::WordTextTempWords : LessonLayout::WordTextTempSentences;
    // A book that did not open was reported then: the list stays empty.
    const LessonLoadResult r = loadBookLesson(m_ctx.store(), book, lesson, layout, *m_table, m_randomOrder);
    // On failure the table is recreated empty in the lesson's layout; an error is shown only when
    // the book did open, since a book that did not open was already reported.
    if (!r.ok) {
        m_table->recreate(layout);
        if (!r.bookNotOpen)
            m_ctx.dialogs().error(this, QStringLiteral("“%1”读取失败：%2").arg(lesson, r.error));
    }
    // The counter shows position 1 out of the record count, even for an empty lesson.
    m_counterLabel->setText(SentenceReading::counterText(1, m_table->RecordCount()));
    // Items without a recording are spoken ahead, so that each finds its sound ready.
    if (m_ctx.playback)
        m_ctx.playback->prefetchSpeech(*m_table, PlaybackService::Variant::Review);

    // The first item shows and plays as on any arrival.
    m_table->First();
    fillingControls = false;
    // Called directly because it ignored every call made while fillingControls was set.
    onRowChanged();
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Items

void ListenRepeatScreen::onRowChanged()
{
    // The display and the recording are cleared even while loading; only showing and playing wait
    // until the load ends.
    m_display.clear();
    resetRecording();
    if (fillingControls)
        return;
    showItem();
    setNavigationByPosition();
    playItemSound();
}

void ListenRepeatScreen::showItem()
{
    // The counter is set before the empty check, so an empty lesson still shows its count.
    m_counterLabel->setText(SentenceReading::counterText(m_table->RecNo(), m_table->RecordCount()));
    if (m_table->RecordCount() == 0)
        return;
    // Kind 0 shows the word with stress marks, its transcription and a meaning built from CiXing
    // and CiYi; a sentence shows JuZi and JuYi, and the transcription row stays as onRowChanged
    // cleared it.
    if (m_lessonKind == 0) {
        m_display.item->setText(m_ctx.stressMarks().apply(m_table->FieldByName(u"DanCi").toString()));
        m_display.transcription->setText(m_table->FieldByName(u"YinBiao").toString());
        m_display.meaning->setText(SentenceReading::wordMeaningText(
            m_table->FieldByName(u"CiXing"), m_table->FieldByName(u"CiYi")));
    } else {
        m_display.item->setText(m_ctx.stressMarks().apply(m_table->FieldByName(u"JuZi").toString()));
        m_display.meaning->setText(SentenceReading::meaningText(m_table->FieldByName(u"JuYi")));
    }
}

void ListenRepeatScreen::setNavigationByPosition()
{
    // The enabled state of both buttons comes from the current position and the record count.
    const SentenceReading::Navigation nav
        = SentenceReading::navigation(m_table->RecNo(), m_table->RecordCount());
    m_previousButton->setEnabled(nav.previous);
    m_nextButton->setEnabled(nav.next);
}

QString ListenRepeatScreen::counterText() const
{
    return m_counterLabel->text();
}

void ListenRepeatScreen::resetRecording()
{
    // Without a recorder nothing is reset, the compare view included.
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // The recording belongs to the item it was made for; a running one ends with it.
    m_recordTools->stopRecording();
    recorder->RecordedSoundStop();
    recorder->RecordedSoundFreeMemory();
    m_compareView->clear();
}

void ListenRepeatScreen::previous()
{
    // Only moves the table and sets the buttons; the table's afterScroll signal is what runs
    // onRowChanged.
    m_table->Prior();
    setNavigationByPosition();
}

void ListenRepeatScreen::next()
{
    m_table->Next();
    setNavigationByPosition();
}

void ListenRepeatScreen::playItemSound()
{
    // Plays at the tempo slider's current value, using the Review variant used for the prefetch.
    if (m_ctx.playback)
        m_ctx.playback->PlayCurrentSound(
            *m_table, 0, false, m_strip->tempoSlider->value(), PlaybackService::Variant::Review);
}

void ListenRepeatScreen::playRecording()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // Any running recording and playback are stopped before the recording is replayed; a non-zero
    // result from RecordedSoundPlay leads to the message that there is no recording yet.
    recorder->GetSpectrum().show();
    m_recordTools->stopRecording();
    recorder->RecordedSoundStop();
    if (recorder->RecordedSoundPlay() != 0)
        m_ctx.dialogs().message(this, QStringLiteral("提示"),
            QStringLiteral("还没有录音，请先点击“录 音”录下自己的发音。"),
            Dialogs::Icon::Information);
}

// ---------------------------------------------------------------------------------------
// Lesson kind and settings

void ListenRepeatScreen::switchLessonKind(int kind)
{
    // Ignored while controls are being filled or when the kind does not change. Otherwise the kind
    // is saved as DefLearn, the remembered lessons are read again and the label shows that kind's
    // lesson.
    if (fillingControls || m_lessonKind == kind)
        return;
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("DefLearn"), kind);
    m_lessonKind = kind;
    m_lessons.read(m_ctx.settings(), kSection);
    m_strip->lessonLabel->setText(m_lessons.lesson(kind));
    // Switching to words also stops and closes the lesson player.
    if (kind == 0 && m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    m_openBookOnLoad = true;
    lessonLoadTimer->start();
}

void ListenRepeatScreen::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // The choice is stored for its own kind; the label and the open-book flag change only when
    // that kind is the current one.
    m_lessons.choose(kind, book, unit, lesson);
    // A lesson of the other kind is remembered for when the learner switches to it.
    if (kind == m_lessonKind) {
        m_strip->lessonLabel->setText(lesson);
        m_openBookOnLoad = false;
    }
}

// ---------------------------------------------------------------------------------------
// Lesson label, balloon, skin, leaving

void ListenRepeatScreen::chooseLesson()
{
    // Kind 0 opens the word lesson menu and any other kind opens the sentence one.
    popupLessonMenu(m_lessonKind == 0 ? 0 : 1);
}

void ListenRepeatScreen::pointAtLessonLabel()
{
    // Stops the timer too, in case the hint is shown before the timer fires.
    m_lessonHintTimer->stop();
    showLessonHint(m_strip->lessonLabel);
}

void ListenRepeatScreen::refreshSkinColours()
{
    if (!m_ctx.recorder)
        return;
    SpectrumDisplay &spectrum = m_ctx.recorder->GetSpectrum();
    // Colours come from the main window's palette when there is one, else from this screen's own
    // palette.
    const QPalette pal = m_ctx.mainWindow ? m_ctx.mainWindow->palette() : palette();
    spectrum.setColors(
        pal.color(QPalette::Window), pal.color(QPalette::Mid), pal.color(QPalette::Shadow));
    // The shared spectrum display is moved onto this screen's spectrum panel and shown.
    spectrum.attach(m_spectrumPanel);
    spectrum.show();
}

bool ListenRepeatScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the lesson label is consumed after opening the menu.
    if (watched == m_strip->lessonLabel && event->type() == QEvent::MouseButtonRelease) {
        chooseLesson();
        return true;
    }
    // Resize events are not consumed; they still go on to Screen::eventFilter.
    if (watched == m_display.panel && event->type() == QEvent::Resize)
        layoutDisplayRows();
    return Screen::eventFilter(watched, event);
}

void ListenRepeatScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Any balloon hint is hidden whenever this screen is resized.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

void ListenRepeatScreen::closeScreen()
{
    lessonLoadTimer->stop();
    m_lessonHintTimer->stop();
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // The recorder is stopped only while it is actually recording.
        if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
            recorder->RecorderStop();
        recorder->RecordedSoundStop();
        recorder->RecordedSoundFreeMemory();
        // The spectrum is detached only if this screen's panel still hosts it, which leaves it
        // alone if another screen has taken it over.
        if (recorder->GetSpectrum().host() == m_spectrumPanel)
            recorder->GetSpectrum().detach();
    }
    if (m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
}
