/*
 * Runs the listen-and-repeat screen: it shows one word or sentence of a lesson at a time, plays
 * its sound on every arrival, and lets the learner record their own voice and play it back. enter
 * reads settings and remembered lessons and starts lessonLoadTimer; reloadLesson fills the
 * LessonTable and moves to the first row; every later row change arrives through the table's
 * afterScroll signal, which clears the display, drops the recording, shows the item, sets the
 * arrow buttons and plays the sound. The flag fillingControls marks spans where controls or the
 * table are being filled, and the handlers return early while it is set. Recording goes through
 * RecordTools and the shared recorder; closeScreen stops timers, recorder and lesson player.
 */
#include "voicerepeatframe.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "glyphicon.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "readingsettingsstrip.h"
#include "recordtools.h"
#include "sentencereading.h"
#include "soundplayer.h"
#include "soundrecorder.h"

#include <QButtonGroup>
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

namespace {

const QString kSection = QStringLiteral("VoiceRepeat");

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *displayLabel(QWidget *parent, const char *name, int px, const QColor &colour)
{
    auto *l = named(new QLabel(parent), name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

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

// The table is created and the UI built before any connection, because every connect and the
// RecordTools constructor need the widget pointers.
VoiceRepeatFrame::VoiceRepeatFrame(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("ListenRepeatScreen"), ActivityKinds::ListenRepeat, parent)
{
    m_table = new LessonTable(LessonLayout::WordTextTempWords, this);
    m_table->setObjectName(QStringLiteral("WordTextTemp"));

    buildUi();

    // Single-shot, and start() restarts a running timer, so several reload requests in one
    // event-loop turn collapse into one reload.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &VoiceRepeatFrame::reloadLesson);
    // The lesson hint fires once, 2000 ms after enter starts it.
    Timer_Hint = named(new QTimer(this), "Timer_Hint");
    Timer_Hint->setSingleShot(true);
    Timer_Hint->setInterval(2000);
    connect(Timer_Hint, &QTimer::timeout, this, &VoiceRepeatFrame::Timer_HintTimer);

    // Every move of the table's current row, by code or by the arrow buttons, ends in
    // ABSQuery_TempAfterScroll, which shows and plays the new item.
    connect(m_table, &LessonTable::afterScroll, this, &VoiceRepeatFrame::ABSQuery_TempAfterScroll);
    connect(sSpeedButton3, &QToolButton::clicked, this, &VoiceRepeatFrame::sSpeedButton3Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &VoiceRepeatFrame::sSpeedButton4Click);
    connect(sSpeedButton11, &QToolButton::clicked, this, &VoiceRepeatFrame::sSpeedButton11Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &VoiceRepeatFrame::sSpeedButton2Click);
    connect(sRadioButton1, &QRadioButton::clicked, this, [this] { switchLessonKind(0); });
    connect(sRadioButton2, &QRadioButton::clicked, this, [this] { switchLessonKind(1); });

    // RecordTools receives the device and channel combo boxes, the volume slider and the record
    // button, so this screen does not connect sSpeedButton1 itself.
    m_recordTools = new RecordTools(
        m_ctx, ComboInputDevices, ComboInputChannels, SliderVolume1, sSpeedButton1, this);

    // A QLabel has no click signal and the display panel has no layout, so the event filter turns
    // a mouse release on the label into the lesson menu and a panel resize into layoutDisplayRows.
    SelLessonLabel->installEventFilter(this);
    FD_DispPanel->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Layout

void VoiceRepeatFrame::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildSettingsStrip());

    FD_DispPanel = named(new QFrame(this), "FD_DispPanel");
    FD_DispPanel->setFrameShape(QFrame::StyledPanel);
    FD_DispPanel->setAutoFillBackground(true);
    QPalette pal = FD_DispPanel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    FD_DispPanel->setPalette(pal);
    FD_DispPanel->setMinimumHeight(150);
    FD_DispLabel = displayLabel(FD_DispPanel, "FD_DispLabel", 30, QColor(20, 40, 120));
    FD_RomanLabel = displayLabel(FD_DispPanel, "FD_RomanLabel", 20, QColor(60, 60, 60));
    FD_ChineseLabel = displayLabel(FD_DispPanel, "FD_ChineseLabel", 22, QColor(150, 30, 30));
    // The panel takes all spare height; its three labels are placed by hand in layoutDisplayRows
    // rather than by a layout.
    root->addWidget(FD_DispPanel, 1);

    FD_JSPanel = named(new QFrame(this), "FD_JSPanel");
    auto *nav = new QHBoxLayout(FD_JSPanel);
    nav->setContentsMargins(0, 0, 0, 0);
    sSpeedButton3 = named(new QToolButton(FD_JSPanel), "sSpeedButton3");
    sSpeedButton3->setToolTip(QStringLiteral("上一个"));
    sSpeedButton3->setIcon(glyphIcon(QStringLiteral("◀"), QColor(60, 110, 190), 22));
    sSpeedButton4 = named(new QToolButton(FD_JSPanel), "sSpeedButton4");
    sSpeedButton4->setToolTip(QStringLiteral("下一个"));
    sSpeedButton4->setIcon(glyphIcon(QStringLiteral("▶"), QColor(60, 110, 190), 22));
    for (QToolButton *b : { sSpeedButton3, sSpeedButton4 })
        b->setMinimumSize(44, 32);
    FD_JSLabel = named(new QLabel(FD_JSPanel), "FD_JSLabel");
    FD_JSLabel->setAlignment(Qt::AlignCenter);
    FD_JSLabel->setMinimumWidth(90);
    // The stretches on both sides keep the arrows and counter centred.
    nav->addStretch();
    nav->addWidget(sSpeedButton3);
    nav->addWidget(FD_JSLabel);
    nav->addWidget(sSpeedButton4);
    nav->addStretch();
    root->addWidget(FD_JSPanel);

    root->addWidget(buildRecordStrip());
}

QWidget *VoiceRepeatFrame::buildSettingsStrip()
{
    // Most controls come from the shared ReadingSettingsStrip and are only aliased here; the strip
    // is given fillingControls through isLoading.
    auto *strip = new ReadingSettingsStrip(m_ctx, kSection, this);
    strip->isLoading = [this] { return fillingControls; };
    sLabel3 = strip->tempoLabel;
    sTrackBar1 = strip->tempoSlider;
    sLabel5 = strip->lessonCaption;
    SelLessonLabel = strip->lessonLabel;
    sLabel2 = strip->russianRepeatLabel;
    sSpinEdit1 = strip->russianRepeatSpin;
    sLabel1 = strip->chineseRepeatLabel;
    sSpinEdit2 = strip->chineseRepeatSpin;
    sLabel10 = strip->intervalLabel;
    sSpinEdit3 = strip->intervalSpin;
    sCheckBox1 = strip->chineseVoiceBox;
    sCheckBox2 = strip->randomOrderBox;
    sCheckBox3 = strip->muteBox;
    sLabel8 = named(new QLabel(QStringLiteral("学习内容:"), strip), "sLabel8");
    sRadioButton1 = named(new QRadioButton(QStringLiteral("单词"), strip), "sRadioButton1");
    sRadioButton2 = named(new QRadioButton(QStringLiteral("课文"), strip), "sRadioButton2");
    // The button group keeps the two radio buttons mutually exclusive.
    auto *group = new QButtonGroup(strip);
    group->addButton(sRadioButton1);
    group->addButton(sRadioButton2);
    strip->arrange({ sLabel8, sRadioButton1, sRadioButton2, sLabel5, SelLessonLabel, sLabel3,
                       sTrackBar1, sCheckBox2 },
        4, false);
    // A change of random order is stored and triggers a reload that reopens the course database;
    // loadLesson receives RandomOrder and applies the order.
    connect(strip, &ReadingSettingsStrip::randomOrderChanged, this, [this](bool random) {
        RandomOrder = random;
        m_openBookOnLoad = true;
        lessonLoadTimer->start();
    });
    return strip;
}

QWidget *VoiceRepeatFrame::buildRecordStrip()
{
    // Three columns: device and channel choice (stretch 2), spectrum panel above the play, record
    // and play-back buttons (stretch 3), and the volume slider.
    auto *rec = named(new QFrame(this), "RecordPanel");
    rec->setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(rec);
    h->setContentsMargins(6, 4, 6, 4);

    auto *devices = new QGridLayout;
    sLabel4 = named(new QLabel(QStringLiteral("录音设备:"), rec), "sLabel4");
    ComboInputDevices = named(new QComboBox(rec), "ComboInputDevices");
    ComboInputDevices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboInputDevices->setMinimumContentsLength(16);
    sLabel6 = named(new QLabel(QStringLiteral("音源选择:"), rec), "sLabel6");
    ComboInputChannels = named(new QComboBox(rec), "ComboInputChannels");
    ComboInputChannels->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboInputChannels->setMinimumContentsLength(10);
    devices->addWidget(sLabel4, 0, 0);
    devices->addWidget(ComboInputDevices, 0, 1);
    devices->addWidget(sLabel6, 1, 0);
    devices->addWidget(ComboInputChannels, 1, 1);
    // The empty third row takes the extra height, keeping both combo rows at the top.
    devices->setRowStretch(2, 1);
    devices->setColumnStretch(1, 1);
    for (QComboBox *c : { ComboInputDevices, ComboInputChannels })
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    h->addLayout(devices, 2);

    auto *centre = new QVBoxLayout;
    sPanel_SpectrumDisp = named(new QFrame(rec), "sPanel_SpectrumDisp");
    sPanel_SpectrumDisp->setFrameShape(QFrame::StyledPanel);
    sPanel_SpectrumDisp->setMinimumHeight(70);
    centre->addWidget(sPanel_SpectrumDisp, 1);
    auto *buttons = new QHBoxLayout;
    sSpeedButton11 = bigButton(
        rec, "sSpeedButton11", QStringLiteral("发 音"), QStringLiteral("♪"), QColor(200, 120, 30));
    sSpeedButton1 = bigButton(rec, "sSpeedButton1", RecordTools::kRecordCaption,
        QStringLiteral("●"), QColor(200, 50, 50));
    sSpeedButton2 = bigButton(
        rec, "sSpeedButton2", QStringLiteral("试 听"), QStringLiteral("▶"), QColor(40, 150, 70));
    buttons->addWidget(sSpeedButton11);
    buttons->addWidget(sSpeedButton1);
    buttons->addWidget(sSpeedButton2);
    centre->addLayout(buttons);
    h->addLayout(centre, 3);

    auto *volume = new QVBoxLayout;
    SliderVolume1 = named(new QSlider(Qt::Vertical, rec), "SliderVolume1");
    SliderVolume1->setRange(0, 100);
    // The position is 100 minus the volume: the loud end at the top.
    SliderVolume1->setInvertedAppearance(true);
    SliderVolume1->setMinimumHeight(80);
    sLabel11 = named(new QLabel(QStringLiteral("音 量"), rec), "sLabel11");
    volume->addWidget(SliderVolume1, 1, Qt::AlignHCenter);
    volume->addWidget(sLabel11, 0, Qt::AlignHCenter);
    h->addLayout(volume);
    return rec;
}

// Only the font families change, keeping the pixel sizes from displayLabel.
void VoiceRepeatFrame::setFonts()
{
    for (QLabel *l : { FD_DispLabel, FD_RomanLabel }) {
        QFont f = l->font();
        f.setFamily(QStringLiteral("Tahoma"));
        l->setFont(f);
    }
    QFont f = FD_ChineseLabel->font();
    f.setFamily(QStringLiteral("宋体"));
    FD_ChineseLabel->setFont(f);
}

// The panel's contents are narrowed by 8 px on each side and the labels stacked from the top with
// the heights from displayRowHeights; with heights a, b and c the rows start at top, top + a and
// top + a + b.
void VoiceRepeatFrame::layoutDisplayRows()
{
    const QRect area = FD_DispPanel->contentsRect().adjusted(8, 0, -8, 0);
    const std::array<int, 3> rows = SentenceReading::displayRowHeights(area.height());
    int y = area.top();
    QLabel *labels[] = { FD_DispLabel, FD_RomanLabel, FD_ChineseLabel };
    for (int i = 0; i < 3; ++i) {
        labels[i]->setGeometry(area.left(), y, area.width(), rows[size_t(i)]);
        y += rows[size_t(i)];
    }
}

// ---------------------------------------------------------------------------------------
// Entry and lesson load

void VoiceRepeatFrame::enter()
{
    // While fillingControls is set, the radio button and settings changes below cannot start
    // switchLessonKind or a reload.
    fillingControls = true;
    sLabel2->setText(QStringLiteral("俄语发音次数:"));
    m_recordTools->prepare();
    refreshSkinColours();

    // The remembered lesson names are read before DefLearn so the label shows the name for the
    // chosen kind.
    readRememberedLessons();
    IniFile &ini = m_ctx.settings();
    // Anything but 1 is the word lesson, as the default.
    DefLearn = ini.ReadInteger(kSection, QStringLiteral("DefLearn"), 0) == 1 ? 1 : 0;
    (DefLearn == 0 ? sRadioButton1 : sRadioButton2)->setChecked(true);
    SelLessonLabel->setText(DefLearn == 0 ? cLessonName : jLessonName);

    // The repeat counts, interval, Chinese voice and mute controls are shown but disabled on this
    // screen.
    for (QWidget *w : std::initializer_list<QWidget *> {
             sSpinEdit1, sSpinEdit2, sSpinEdit3, sCheckBox1, sCheckBox3 })
        w->setEnabled(false);
    // Random order is on unless the settings say otherwise.
    RandomOrder = ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    sCheckBox2->setChecked(RandomOrder);
    sTrackBar1->setRange(-50, 50);
    // The tempo comes from the context, so it carries over between screens that use SharedTempo.
    sTrackBar1->setValue(m_ctx.SharedTempo);
    clearLabels();
    setFonts();

    fillingControls = false;
    // The load is left to the timer, so it runs after enter returns, with the database opened
    // first.
    m_openBookOnLoad = true;
    lessonLoadTimer->start();
    // The hint only starts while the context still has hints to show.
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void VoiceRepeatFrame::clearLabels()
{
    FD_DispLabel->clear();
    FD_RomanLabel->clear();
    FD_ChineseLabel->clear();
}

void VoiceRepeatFrame::reloadLesson()
{
    // Stopping the timer means a direct call is not followed by a second reload from a pending
    // start.
    lessonLoadTimer->stop();
    fillingControls = true;
    clearLabels();
    const bool words = DefLearn == 0;
    const QString &book = words ? cBookName : jBookName;
    const QString &lesson = words ? cLessonName : jLessonName;
    const QString dbName = words ? DbName::kWordData : DbName::kSentenceData;
    // Opening the course database is skipped when lessonChosen cleared the flag; a non-empty
    // message from OpenCourseDatabase is shown, and the load still goes ahead.
    if (m_openBookOnLoad) {
        const QString message = OpenCourseDatabase(
            m_ctx.store(), words ? QStringLiteral("Word") : QStringLiteral("Sentence"), book);
        if (!message.isEmpty())
            m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    }
    // The flag is set again at once, so only the reload right after lessonChosen skips the open.
    m_openBookOnLoad = true;

    const LessonLayout layout
        = words ? LessonLayout::WordTextTempWords : LessonLayout::WordTextTempSentences;
    SqlDatabase &db = m_ctx.store().database(dbName);
    const LessonLoadResult r = loadLesson(db, lesson, layout, *m_table, RandomOrder);
    // On failure the table is recreated empty with the right layout, so the code after works on
    // zero rows; the error dialog appears only when the database has a file name.
    if (!r.ok) {
        m_table->recreate(layout);
        if (!db.fileName().isEmpty())
            m_ctx.dialogs().error(this, QStringLiteral("“%1”读取失败：%2").arg(lesson, r.error));
    }
    FD_JSLabel->setText(SentenceReading::counterText(1, m_table->RecordCount()));

    // The first item shows and plays as on any arrival.
    m_table->First();
    // The flag is cleared only after First, so the afterScroll from First just clears the display;
    // the explicit call then shows and plays item one exactly once.
    fillingControls = false;
    ABSQuery_TempAfterScroll();
    // After loading, previous is off and next on, replacing the states that
    // setNavigationByPosition just set.
    sSpeedButton3->setEnabled(false);
    sSpeedButton4->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Items

void VoiceRepeatFrame::ABSQuery_TempAfterScroll()
{
    // The display is cleared and the recording dropped even during a load; showing, navigation and
    // playback wait until fillingControls is off.
    clearLabels();
    resetRecording();
    if (fillingControls)
        return;
    showItem();
    setNavigationByPosition();
    sSpeedButton11Click();
}

void VoiceRepeatFrame::showItem()
{
    // With zero rows only the counter changes and the labels stay cleared.
    FD_JSLabel->setText(SentenceReading::counterText(m_table->RecNo(), m_table->RecordCount()));
    if (m_table->RecordCount() == 0)
        return;
    // Words fill all three rows, the meaning built from CiXing and CiYi; sentences fill only the
    // top and bottom rows, so the middle row stays empty.
    if (DefLearn == 0) {
        FD_DispLabel->setText(m_table->FieldByName(u"DanCi").toString());
        FD_RomanLabel->setText(m_table->FieldByName(u"YinBiao").toString());
        FD_ChineseLabel->setText(SentenceReading::wordMeaningText(
            m_table->FieldByName(u"CiXing"), m_table->FieldByName(u"CiYi")));
    } else {
        FD_DispLabel->setText(m_table->FieldByName(u"JuZi").toString());
        FD_ChineseLabel->setText(SentenceReading::meaningText(m_table->FieldByName(u"JuYi")));
    }
}

void VoiceRepeatFrame::setNavigationByPosition()
{
    // Both arrow states come from the current position and the row count.
    const SentenceReading::Navigation nav
        = SentenceReading::navigation(m_table->RecNo(), m_table->RecordCount());
    sSpeedButton3->setEnabled(nav.previous);
    sSpeedButton4->setEnabled(nav.next);
}

QString VoiceRepeatFrame::counterText() const
{
    return FD_JSLabel->text();
}

// Without a recorder nothing happens; otherwise a running recording is stopped and the recorded
// sound is stopped and freed.
void VoiceRepeatFrame::resetRecording()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // The recording belongs to the item it was made for; a running one ends with it.
    m_recordTools->stopRecording();
    recorder->RecordedSoundStop();
    recorder->RecordedSoundFreeMemory();
}

void VoiceRepeatFrame::sSpeedButton3Click()
{
    // The move emits afterScroll, which shows and plays the item; the arrow states are then set
    // again from the new position.
    m_table->Prior();
    setNavigationByPosition();
}

void VoiceRepeatFrame::sSpeedButton4Click()
{
    m_table->Next();
    setNavigationByPosition();
}

void VoiceRepeatFrame::sSpeedButton11Click()
{
    // Plays the current row at the slider's tempo in the Review variant; without a playback
    // service the button does nothing.
    if (m_ctx.playback)
        m_ctx.playback->PlayCurrentSound(
            *m_table, 0, false, sTrackBar1->value(), PlaybackService::Variant::Review);
}

void VoiceRepeatFrame::sSpeedButton2Click()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // A recording still running is ended before playback so the take is complete; a non-zero
    // result from RecordedSoundPlay brings up the notice that there is no recording yet.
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

void VoiceRepeatFrame::readRememberedLessons()
{
    // Each of the six names is read from this screen's section, falling back to the LessonDefaults
    // value when missing.
    IniFile &ini = m_ctx.settings();
    cBookName = ini.ReadString(kSection, QStringLiteral("cBookName"), LessonDefaults::kWordBook);
    cUnitName = ini.ReadString(kSection, QStringLiteral("cUnitName"), LessonDefaults::kWordUnit);
    cLessonName
        = ini.ReadString(kSection, QStringLiteral("cLessonName"), LessonDefaults::kWordLesson);
    jBookName
        = ini.ReadString(kSection, QStringLiteral("jBookName"), LessonDefaults::kSentenceBook);
    jUnitName
        = ini.ReadString(kSection, QStringLiteral("jUnitName"), LessonDefaults::kSentenceUnit);
    jLessonName
        = ini.ReadString(kSection, QStringLiteral("jLessonName"), LessonDefaults::kSentenceLesson);
}

void VoiceRepeatFrame::switchLessonKind(int kind)
{
    // Ignored while controls are being filled and when the kind does not change, so checking the
    // current button again does not reload.
    if (fillingControls || DefLearn == kind)
        return;
    // The new kind is written before the names are reread, and rereading replaces any name held
    // only in memory with the stored one.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("DefLearn"), kind);
    DefLearn = kind;
    readRememberedLessons();
    SelLessonLabel->setText(kind == 0 ? cLessonName : jLessonName);
    // Switching to words stops and closes the lesson player.
    if (kind == 0 && m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    m_openBookOnLoad = true;
    lessonLoadTimer->start();
}

void VoiceRepeatFrame::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    if (kind == 0) {
        cBookName = book;
        cUnitName = unit;
        cLessonName = lesson;
    } else {
        jBookName = book;
        jUnitName = unit;
        jLessonName = lesson;
    }
    // A lesson of the other kind is remembered for when the learner switches to it.
    if (kind == DefLearn) {
        // Only a lesson of the current kind changes the label and makes the next reload skip
        // OpenCourseDatabase.
        SelLessonLabel->setText(lesson);
        m_openBookOnLoad = false;
    }
}

// ---------------------------------------------------------------------------------------
// Lesson label, balloon, skin, leaving

void VoiceRepeatFrame::SelLessonLabelClick()
{
    popupLessonMenu(DefLearn == 0 ? 0 : 1);
}

void VoiceRepeatFrame::Timer_HintTimer()
{
    // The hint balloon is shown at the lesson label.
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

void VoiceRepeatFrame::refreshSkinColours()
{
    // Needs a recorder; the spectrum display is coloured from the main window's palette when there
    // is one, else from this screen's, then attached to this screen's panel and shown.
    if (!m_ctx.recorder)
        return;
    SpectrumDisplay &spectrum = m_ctx.recorder->GetSpectrum();
    const QPalette pal = m_ctx.mainWindow ? m_ctx.mainWindow->palette() : palette();
    spectrum.setColors(
        pal.color(QPalette::Window), pal.color(QPalette::Mid), pal.color(QPalette::Shadow));
    spectrum.attach(sPanel_SpectrumDisp);
    spectrum.show();
}

bool VoiceRepeatFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the lesson label is consumed; a resize of the display panel relays out the rows
    // and still reaches the base filter.
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease) {
        SelLessonLabelClick();
        return true;
    }
    if (watched == FD_DispPanel && event->type() == QEvent::Resize)
        layoutDisplayRows();
    return Screen::eventFilter(watched, event);
}

void VoiceRepeatFrame::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Any balloon shown by the main window is hidden when this screen resizes.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

void VoiceRepeatFrame::closeScreen()
{
    // Stopping both timers keeps a pending reload or hint from firing after the screen closes.
    lessonLoadTimer->stop();
    Timer_Hint->stop();
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // Recording is stopped only when the recorder reports Recording; the recorded sound is
        // then stopped and freed.
        if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
            recorder->RecorderStop();
        recorder->RecordedSoundStop();
        recorder->RecordedSoundFreeMemory();
        // The spectrum display is detached only while this screen's panel still hosts it, so a
        // display attached elsewhere is left alone.
        if (recorder->GetSpectrum().host() == sPanel_SpectrumDisp)
            recorder->GetSpectrum().detach();
    }
    if (m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
}
