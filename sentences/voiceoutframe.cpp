/*
 * Exports the current word or sentence lesson as one audio file, with an optional lyric file, by
 * chaining each row's stored Sound_Zv and Sound_Chi bytes with silence files. A start writes one
 * second of silence, and then a chain of single-shot timers drives the pieces. speakRussian and
 * speakChinese write the row's clip to a temporary piece file and stamp a lyric line. The
 * playback-end routing then appends the piece at once or after ConvertTimer, pumpAppender copies
 * the queued files in short slices, and afterPiece uses the repeat counters to pick the next piece
 * or row. Both m_exporting and m_ctx.AutoPlaying must stay true for any step to go on; stopExport
 * clears them, stops every timer, writes the lyric file and plays a confirmation sound. The
 * remaining handlers switch lessons and save each setting change at once, except while
 * fillingControls is set.
 */
#include "voiceoutframe.h"

#include "appcontext.h"
#include "audioexport.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "outdirform.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "productinfo.h"
#include "programpaths.h"
#include "soundplayer.h"
#include "wordtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <cmath>

using namespace AudioExport;

namespace {

const QString kSection = QStringLiteral("VoiceOut");
const QString kSystemSet = QStringLiteral("SystemSet");
const QString kStart = QStringLiteral("开 始");
const QString kStop = QStringLiteral("停 止");
// Player slot used only by playOk for the ok.wav confirmation.
constexpr int kFeedbackPlayer = 2;
// One append slice may hold the event loop this long before it hands control back.
constexpr int kSliceMs = 25;

} // namespace

/// The default output root: a folder in the learner's home.
static QString defaultOutputRoot()
{
    // Fallback for OutPath when the settings have none; enter creates this folder if it does not
    // exist.
    return QDir::homePath() + QStringLiteral("/竹溪俄语MP3/");
}

VoiceOutFrame::VoiceOutFrame(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("AudioExportScreen"), ActivityKinds::AudioExport, parent)
    , m_appender(FileR, FileW)
{
    m_table = new LessonTable(LessonLayout::WordTextTempWords, this);
    m_table->setObjectName(QStringLiteral("WordTextTemp"));
    buildUi();

    // Builds a single-shot timer owned by the screen, so each timer is destroyed with it. The
    // clock timer is switched back to repeating right after it is built.
    const auto timer = [this](const char *name, int ms, void (VoiceOutFrame::*handler)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setSingleShot(true);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    // Defers the load by 1 ms so that enter or a settings handler returns first. Several starts
    // within that window restart the timer and give a single reload.
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
    connect(lessonLoadTimer, &QTimer::timeout, this, &VoiceOutFrame::reloadLesson);
    russianSpeakTimer = timer("russianSpeakTimer", 100, &VoiceOutFrame::speakRussian);
    chineseSpeakTimer = timer("chineseSpeakTimer", 100, &VoiceOutFrame::speakChinese);
    nextRowTimer = timer("nextRowTimer", 100, &VoiceOutFrame::moveToNextRow);
    // The clock shows whole seconds; a quarter-second tick is enough to keep it exact.
    m_clockTimer = timer("clockTimer", 250, &VoiceOutFrame::updateClock);
    m_clockTimer->setSingleShot(false);
    // The 50 ms is only an initial value; startExport replaces it with ActTTS_YS_Convert from the
    // settings.
    ConvertTimer = timer("ConvertTimer", 50, &VoiceOutFrame::ConvertTimerTimer);
    Timer_Hint = timer("Timer_Hint", 2000, &VoiceOutFrame::Timer_HintTimer);
    // A zero-interval single shot runs each slice of appending on the next pass of the event loop,
    // so the window keeps responding during a long export.
    m_pump = new QTimer(this);
    m_pump->setSingleShot(true);
    m_pump->setInterval(0);
    connect(m_pump, &QTimer::timeout, this, &VoiceOutFrame::pumpAppender);

    connect(m_table, &LessonTable::afterScroll, this, &VoiceOutFrame::ABSQuery_TempAfterScroll);
    connect(sSpeedButton1, &QToolButton::clicked, this, &VoiceOutFrame::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &VoiceOutFrame::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &VoiceOutFrame::sSpeedButton3Click);
    connect(sRadioButton1, &QRadioButton::clicked, this, [this] { sRadioButtonClick(0); });
    connect(sRadioButton2, &QRadioButton::clicked, this, [this] { sRadioButtonClick(1); });
    connect(sSpinEdit1, &QSpinBox::valueChanged, this, &VoiceOutFrame::sSpinEdit1Change);
    connect(sSpinEdit2, &QSpinBox::valueChanged, this, &VoiceOutFrame::sSpinEdit2Change);
    connect(sSpinEdit3, &QSpinBox::valueChanged, this, &VoiceOutFrame::sSpinEdit3Change);
    connect(sCheckBox1, &QCheckBox::toggled, this, &VoiceOutFrame::sCheckBox1Click);
    connect(sCheckBox2, &QCheckBox::toggled, this, &VoiceOutFrame::sCheckBox2Click);
    connect(sCheckBox3, &QCheckBox::toggled, this, &VoiceOutFrame::sCheckBox3Click);
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, &VoiceOutFrame::sComboBox1Change);
    connect(sTrackBar1, &QSlider::valueChanged, this, &VoiceOutFrame::sTrackBar1Change);
    // A label has no click signal, so eventFilter turns a left-button release on it into
    // SelLessonLabelClick.
    SelLessonLabel->installEventFilter(this);
}

VoiceOutFrame::~VoiceOutFrame()
{
    // Stopping here writes the lyrics collected so far and halts every timer before the members
    // are destroyed.
    if (m_exporting)
        stopExport();
}

// ---------------------------------------------------------------------------------------
// Entry and lesson load

void VoiceOutFrame::enter()
{
    // The setValue and setChecked calls below fire the change handlers. With this guard set, those
    // handlers neither write each loaded value straight back to the settings nor start a reload.
    fillingControls = true;
    sLabel2->setText(QStringLiteral("俄语发音次数:"));
    IniFile &ini = m_ctx.settings();
    const auto read = [&ini](const char *key, const QString &def) {
        return ini.ReadString(kSection, QString::fromLatin1(key), def);
    };
    cBookName = read("cBookName", LessonDefaults::kWordBook);
    cUnitName = read("cUnitName", LessonDefaults::kWordUnit);
    cLessonName = read("cLessonName", LessonDefaults::kWordLesson);
    jBookName = read("jBookName", LessonDefaults::kSentenceBook);
    jUnitName = read("jUnitName", LessonDefaults::kSentenceUnit);
    jLessonName = read("jLessonName", LessonDefaults::kSentenceLesson);
    // Any stored value other than 1 falls back to words (0). FirstSpeak and LrcOutputFormat below
    // are clamped to 0 or 1 the same way.
    LessonKind = ini.ReadInteger(kSection, QStringLiteral("DefLearn"), 0) == 1 ? 1 : 0;
    (LessonKind == 0 ? sRadioButton1 : sRadioButton2)->setChecked(true);
    SelLessonLabel->setText(lessonName());

    // The range must be set before the value: with the slider's default 0..99 range, a stored
    // tempo of -20 would be clipped to 0.
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setValue(m_ctx.SharedTempo);
    sSpinEdit1->setValue(ini.ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 1));
    sSpinEdit2->setValue(ini.ReadInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1));
    sSpinEdit3->setValue(ini.ReadInteger(kSection, QStringLiteral("JGTime"), 2));
    sCheckBox1->setEnabled(true);
    sCheckBox1->setChecked(ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
    sComboBox1->clear();
    sComboBox1->addItems({ QStringLiteral("俄语→汉语"), QStringLiteral("汉语→俄语") });
    sComboBox1->setCurrentIndex(
        ini.ReadInteger(kSection, QStringLiteral("FirstSpeak"), 0) == 1 ? 1 : 0);
    sCheckBox2->setChecked(ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true));
    sCheckBox3->setChecked(ini.ReadBool(kSection, QStringLiteral("OutLrc"), true));
    sComboBox2->setCurrentIndex(
        ini.ReadInteger(kSection, QStringLiteral("LrcOutputFormat"), 0) == 1 ? 1 : 0);
    sComboBox4->clear();
    sComboBox4->addItem(QStringLiteral("128kBPS, 44kHz, Stereo"));
    sComboBox4->setCurrentIndex(0);

    // mkdir creates only the last level. A root whose parent is missing therefore stays missing,
    // and startExport reports the failure when it cannot create the output file.
    m_outputRoot = withTrailingSeparator(
        ini.ReadString(kSection, QStringLiteral("OutPath"), defaultOutputRoot()));
    if (!QFileInfo(m_outputRoot).isDir())
        QDir().mkdir(m_outputRoot);
    Edit_OutFile->setText(m_outputRoot);
    DispLabel->clear();
    RomanLabel->clear();
    ChineseLabel->clear();
    setFonts();

    fillingControls = false;
    // The lesson is loaded after enter returns, by reloadLesson.
    lessonLoadTimer->start();
    // The balloon on the lesson label appears two seconds later, and only while hints remain.
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void VoiceOutFrame::reloadLesson()
{
    lessonLoadTimer->stop();
    // The working table is rebuilt below, so an export that is still running has to end first.
    if (m_exporting)
        stopExport();
    fillingControls = true;
    const bool sentences = LessonKind == 1;
    const QString message = OpenCourseDatabase(
        m_ctx.store(), sentences ? QStringLiteral("Sentence") : QStringLiteral("Word"), bookName());
    // A non-empty message is shown to the learner, but loading is still attempted afterwards.
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    const LessonLayout layout
        = sentences ? LessonLayout::WordTextTempSentences : LessonLayout::WordTextTempWords;
    SqlDatabase &db = m_ctx.store().database(sentences ? DbName::kSentenceData : DbName::kWordData);
    const LessonLoadResult r
        = loadLesson(db, lessonName(), layout, *m_table, sCheckBox2->isChecked());
    // On failure the table is recreated empty in the matching layout, so the old lesson is no
    // longer shown. The error box is skipped when the open has already shown a message or when the
    // database has no file name.
    if (!r.ok) {
        m_table->recreate(layout);
        if (message.isEmpty() && !db.fileName().isEmpty())
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(lessonName(), r.error));
    }
    // The gauge minimum is 1, so a position of 0 can show an empty bar. std::max gives an empty
    // table a range of 1..1 instead of an inverted one.
    sGauge1->setRange(1, std::max(1, m_table->RecordCount()));
    setGauge(0);
    sLabelFX2->setText(QStringLiteral("00:00:00"));
    fillingControls = false;
    showItem();
}

void VoiceOutFrame::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // The working table is about to be rebuilt: an export of the old lesson ends here.
    if (m_exporting)
        stopExport();
    // Only the stored names for the chosen kind change here; the working table is not reloaded.
    if (kind == 0) {
        cBookName = book;
        cUnitName = unit;
        cLessonName = lesson;
    } else {
        jBookName = book;
        jUnitName = unit;
        jLessonName = lesson;
    }
    SelLessonLabel->setText(lesson);
    setGauge(0);
}

// ---------------------------------------------------------------------------------------
// Showing the current item

void VoiceOutFrame::ABSQuery_TempAfterScroll()
{
    // Row moves made while a lesson loads are ignored; reloadLesson shows the item once, after it
    // clears the flag.
    if (!fillingControls)
        showItem();
}

void VoiceOutFrame::showItem()
{
    DispLabel->clear();
    RomanLabel->clear();
    ChineseLabel->clear();
    // With an empty table all three labels stay blank and the gauge is left as it is.
    if (m_table->RecordCount() == 0)
        return;
    if (LessonKind == 0) {
        DispLabel->setText(m_table->FieldByName(u"DanCi").toString());
        RomanLabel->setText(m_table->FieldByName(u"YinBiao").toString());
        const QVariant pos = m_table->FieldByName(u"CiXing");
        const QString meaning = m_table->FieldByName(u"CiYi").toString();
        // A part of speech is put in brackets before the meaning. For example, CiXing "n." and
        // CiYi "book" give "[n.] book". A null or empty CiXing shows the meaning alone.
        ChineseLabel->setText(pos.isNull() || pos.toString().isEmpty()
                ? meaning
                : u'[' + pos.toString() + QStringLiteral("] ") + meaning);
    } else {
        DispLabel->setText(m_table->FieldByName(u"JuZi").toString());
        ChineseLabel->setText(m_table->FieldByName(u"JuYi").toString());
    }
    // RecNo counts from 1, as the end test in moveToNextRow shows (RecNo equal to RecordCount
    // means the last row). This matches the gauge's minimum of 1.
    setGauge(m_table->RecNo());
}

void VoiceOutFrame::setGauge(int position)
{
    // A gauge at 0 shows an empty bar, below its minimum of 1.
    if (position < sGauge1->minimum())
        sGauge1->reset();
    else
        sGauge1->setValue(position);
}

// Language 0 gives the Russian text and any other value gives the Chinese text, taken from the
// sentence or the word fields according to LessonKind.
QString VoiceOutFrame::pieceText(int language) const
{
    if (LessonKind == 1)
        return m_table->FieldByName(language == 0 ? u"JuZi" : u"JuYi").toString();
    return m_table->FieldByName(language == 0 ? u"DanCi" : u"CiYi").toString();
}

// ---------------------------------------------------------------------------------------
// Export

void VoiceOutFrame::sSpeedButton1Click()
{
    // The one button both starts and stops an export; its text flips between kStart and kStop.
    if (m_exporting)
        stopExport();
    else
        startExport();
}

void VoiceOutFrame::setPanelsEnabled(bool enabled)
{
    sPanel1->setEnabled(enabled);
    sPanel2->setEnabled(enabled);
    sPanel3->setEnabled(enabled);
}

void VoiceOutFrame::startExport()
{
    // With nothing to export, the screen stays idle and the panels stay enabled.
    if (m_table->RecordCount() == 0) {
        m_ctx.dialogs().information(this, lessonName() + QStringLiteral(" 没有可以输出的内容！"));
        return;
    }
    setPanelsEnabled(false);
    // The first row takes its counters from the spin boxes, while later rows read them from the
    // settings. The two agree because each spin box change is written immediately.
    russianRepeatsLeft = sSpinEdit1->value();
    chineseRepeatsLeft = sSpinEdit2->value();
    const OutputNames names = outputNames(m_outputRoot, bookName(), lessonName(), LessonKind == 1);
    ExportFolder = names.exportFolder;
    OutFileName = names.outFileName;
    LrcFileName = names.lrcFileName;
    if (!QFileInfo(ExportFolder).isDir())
        QDir().mkdir(ExportFolder); // one level: a vanished root is reported at creation
    // The queue is cleared and both files are closed before the old output is removed. The
    // measured length then restarts at 0 ms, which is where the lyric timestamps count from.
    m_appender.clear();
    FileR.CloseFile();
    FileW.CloseFile();
    QFile::remove(OutFileName);
    m_appender.setAudioLengthMs(0);
    sMemo_LRC.clear();
    if (sCheckBox3->isChecked())
        sMemo_LRC = lrcHeader(lessonName(), bookName(), ProductInfo::kHomePage);

    // Each timer step and pump slice checks both flags, so clearing either one halts the chain.
    m_ctx.AutoPlaying = true;
    m_exporting = true;
    m_failed = false;
    m_clock.start();
    m_clockTimer->start();
    setGauge(0);
    sSpeedButton1->setText(kStop);
    m_table->First();
    // A negative setting is clamped to 0 ms.
    ConvertTimer->setInterval(std::max(
        0, m_ctx.settings().ReadInteger(kSection, QStringLiteral("ActTTS_YS_Convert"), 50)));
    // Every piece is written to this one temporary file and appended before the next piece
    // overwrites it.
    PieceFile = ProgramPaths::file(QStringLiteral("temp\\Temp_File.mp3"));
    QDir().mkpath(QFileInfo(PieceFile).path());

    // The output starts with its second of silence before the first piece, so that the first
    // lyric line is stamped with the time its speech really starts.
    const auto params
        = parseAudioParams(sComboBox4->currentText()).value_or(AudioParams { 128, 44100, 2 });
    // m_exporting is already true at this point, so failAndStop still goes through stopExport and
    // re-enables the panels.
    if (!m_appender.createOutput(
            OutFileName, params.sampleRate, params.bitrateKbps, params.channels)) {
        failAndStop(QDir::toNativeSeparators(OutFileName) + QStringLiteral(" 文件建立失败！"));
        return;
    }
    // The queued silence file is copied first; the Russian step starts 100 ms after the copy
    // completes.
    m_appender.enqueue({ ProgramPaths::file(silenceFile(1)), {}, {}, false, true });
    runAppender([this] {
        russianSpeakTimer->setInterval(100);
        russianSpeakTimer->start();
    });
}

void VoiceOutFrame::stopAutoReading()
{
    if (m_exporting)
        stopExport();
}

void VoiceOutFrame::stopExport()
{
    setPanelsEnabled(true);
    m_ctx.AutoPlaying = false;
    m_exporting = false;
    // m_pump is stopped too, so a slice that is already scheduled never runs after the stop.
    for (QTimer *t : { russianSpeakTimer, chineseSpeakTimer, nextRowTimer, ConvertTimer, m_pump })
        t->stop();
    m_appender.clear();
    // The lyric file is written only at the stop, with a closing line at the final audio length,
    // and QSaveFile commits it whole or not at all. Its error box is skipped after an earlier
    // failure, which has already shown its own box.
    if (sCheckBox3->isChecked() && !sMemo_LRC.isEmpty()) {
        sMemo_LRC << lrcClosing(m_appender.audioLengthMs(), ProductInfo::kHomePage);
        QSaveFile f(LrcFileName);
        const QByteArray bytes = lrcBytes(sMemo_LRC, LrcEncoding(sComboBox2->currentIndex()));
        if (!(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
            && !m_failed)
            m_ctx.dialogs().message(this, QStringLiteral("提示"),
                QDir::toNativeSeparators(LrcFileName) + QStringLiteral(" 文件建立失败！"),
                Dialogs::Icon::Question);
        sMemo_LRC.clear();
    }
    m_clockTimer->stop();
    updateClock();
    sSpeedButton1->setText(kStart);
    FileR.CloseFile();
    FileW.CloseFile();
    QFile::remove(PieceFile);
    playOk();
    // Lets the owner learn that the export has ended, whether it finished or was stopped.
    if (m_onEnded)
        m_onEnded();
}

void VoiceOutFrame::failAndStop(const QString &text)
{
    m_failed = true;
    setGauge(0);
    // The export halts before the box so that nothing more is appended while it shows.
    m_ctx.AutoPlaying = false;
    m_appender.clear();
    m_ctx.dialogs().message(this, QStringLiteral("提示"), text, Dialogs::Icon::Question);
    // Failures during an export go through stopExport, which re-enables the panels and saves the
    // lyrics collected so far.
    if (m_exporting)
        stopExport();
}

void VoiceOutFrame::playOk()
{
    const QString ok = ProgramPaths::file(QStringLiteral("ok.wav"));
    // Without a player or an ok.wav file, the stop makes no sound.
    if (!m_ctx.player || !QFile::exists(ok))
        return;
    m_ctx.player->StopSound(kFeedbackPlayer);
    if (m_ctx.player->LoadSound(kFeedbackPlayer, ok))
        m_ctx.player->PlaySound(kFeedbackPlayer);
}

void VoiceOutFrame::speakRussian()
{
    russianSpeakTimer->stop();
    // A timer that fires after a stop does nothing.
    if (m_ctx.AutoPlaying && m_exporting)
        producePiece(true);
}

void VoiceOutFrame::speakChinese()
{
    chineseSpeakTimer->stop();
    if (m_ctx.AutoPlaying && m_exporting)
        producePiece(false);
}

void VoiceOutFrame::producePiece(bool firstPiece)
{
    QFile::remove(PieceFile);
    // The piece kind depends on whether this is the first piece of the step and whether Chinese is
    // set to go first (sComboBox1 index 1). PieceLanguage then picks which sound field is written
    // to the piece file.
    PieceKind = pieceKind(firstPiece, sComboBox1->currentIndex() == 1);
    PieceLanguage = pieceLanguage(PieceKind);
    const QByteArray sound
        = m_table->FieldByName(PieceLanguage == 0 ? u"Sound_Zv" : u"Sound_Chi").toByteArray();
    // If the open fails, nothing is written and the file stays removed.
    QFile piece(PieceFile);
    if (piece.open(QIODevice::WriteOnly))
        piece.write(sound);
    piece.close();

    // The lyric line is stamped before the piece is appended, with the length so far.
    if (PieceLanguage == 0 && sCheckBox3->isChecked())
        sMemo_LRC << lrcLine(m_appender.audioLengthMs(), pieceText(0));

    // The end-of-piece notice goes through the shared routing, as a playback's end does.
    if (m_ctx.playback && m_ctx.CurrentScreen == this) {
        m_ctx.playback->routePlaybackEnd();
    } else {
        // When there is no playback service or this screen is not current, the same state is built
        // here and routed directly, so the export still moves on.
        PlaybackEndState state;
        state.ActivityKind = activityKind();
        state.AutoPlaying = m_ctx.AutoPlaying;
        fillPlaybackEnd(state);
        applyPlaybackEnd(::routePlaybackEnd(state));
    }
}

bool VoiceOutFrame::fillPlaybackEnd(PlaybackEndState &state)
{
    // Outside an export nothing is filled and false is returned.
    if (!m_exporting)
        return false;
    state.PieceLanguage = PieceLanguage;
    return true;
}

void VoiceOutFrame::applyPlaybackEnd(const PlaybackEndDecision &decision)
{
    // Any other decision step leaves the chain idle.
    if (decision.step == PlaybackStep::StartConvertTimer)
        ConvertTimer->start();
    else if (decision.step == PlaybackStep::AppendPieceNow)
        appendPiece();
}

void VoiceOutFrame::ConvertTimerTimer()
{
    ConvertTimer->stop();
    if (m_ctx.AutoPlaying && m_exporting)
        appendPiece();
}

void VoiceOutFrame::appendPiece()
{
    // A Russian word is spoken as the games show it, without its bracketed note.
    QString spoken = pieceText(PieceLanguage);
    // Only words lose their brackets; sentences and Chinese text are passed on as stored.
    if (PieceLanguage == 0 && LessonKind == 0)
        spoken = WordText::removeBrackets(spoken);
    const Speech::Language language
        = PieceLanguage == 0 ? Speech::Language::Russian : Speech::Language::Chinese;
    m_appender.enqueue({ PieceFile, spoken, language, true, false });
    // Each piece is followed by the chosen pause, a silence file of sSpinEdit3 seconds.
    m_appender.enqueue(
        { ProgramPaths::file(silenceFile(sSpinEdit3->value())), {}, {}, false, true });
    runAppender([this] { afterPiece(); });
}

void VoiceOutFrame::runAppender(std::function<void()> whenDone)
{
    // Only one continuation is held at a time, and a new run replaces it.
    m_whenAppended = std::move(whenDone);
    m_pump->start();
}

void VoiceOutFrame::pumpAppender()
{
    QElapsedTimer slice;
    slice.start();
    ExportAppender::Status status = ExportAppender::Status::Working;
    // Copies until a step stops returning Working or 25 ms have passed. For example, eight copies
    // of 3 ms each fit into one slice, and the ninth is left to the next slice.
    while (m_ctx.AutoPlaying && m_exporting && status == ExportAppender::Status::Working
        && slice.elapsed() < kSliceMs)
        status = m_appender.copyNext();
    if (!m_ctx.AutoPlaying || !m_exporting) {
        // Stopped between arrays: the output keeps what it has.
        m_appender.clear();
        return;
    }
    switch (status) {
    case ExportAppender::Status::Working:
        // More remains to copy, so another slice is scheduled.
        m_pump->start();
        break;
    case ExportAppender::Status::Done:
        if (m_whenAppended)
            m_whenAppended();
        break;
    case ExportAppender::Status::ReadFailed:
        failAndStop(
            QDir::toNativeSeparators(m_appender.failedFile()) + QStringLiteral(" 文件读取失败！"));
        break;
    case ExportAppender::Status::WriteFailed:
        failAndStop(QDir::toNativeSeparators(OutFileName) + QStringLiteral(" 文件建立失败！"));
        break;
    }
}

void VoiceOutFrame::afterPiece()
{
    bool speakChinese = true;
    // For piece kind 1 with at most one Russian repeat left, whether Chinese follows comes from
    // the stored SpeakChinese setting. In every other case it is taken as true.
    if (PieceKind == 1 && russianRepeatsLeft <= 1) {
        speakChinese = m_ctx.settings().ReadBool(kSection, QStringLiteral("SpeakChinese"), true);
    }
    const NextStep step = nextStep(PieceKind, russianRepeatsLeft, chineseRepeatsLeft, speakChinese);
    russianRepeatsLeft = step.russianRepeatsLeft;
    chineseRepeatsLeft = step.chineseRepeatsLeft;
    // nextStep returns the updated counters and chooses the first piece, the second piece or the
    // move to the next row.
    QTimer *next = step.next == NextPiece::First ? russianSpeakTimer
        : step.next == NextPiece::Second         ? chineseSpeakTimer
                                                 : nextRowTimer;
    next->start();
}

void VoiceOutFrame::moveToNextRow()
{
    nextRowTimer->stop();
    if (!m_ctx.AutoPlaying || !m_exporting)
        return;
    // On the last row, where RecNo equals RecordCount, the export ends normally and the lyric file
    // is written.
    if (m_table->RecNo() >= m_table->RecordCount()) {
        stopExport();
        return;
    }
    m_table->Next();
    // The counters are reloaded from the settings, which mirror the spin boxes.
    russianRepeatsLeft = m_ctx.settings().ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 1);
    chineseRepeatsLeft = m_ctx.settings().ReadInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1);
    // Uses 1 ms instead of 100 ms, because the pause between rows is already in the silence file.
    russianSpeakTimer->setInterval(1);
    russianSpeakTimer->start();
}

void VoiceOutFrame::updateClock()
{
    // Before the first export the clock is invalid and the label keeps its text.
    if (m_clock.isValid())
        sLabelFX2->setText(clockText(m_clock.elapsed()));
}

void VoiceOutFrame::closeScreen()
{
    if (m_exporting)
        stopExport();
}

// ---------------------------------------------------------------------------------------
// Output folder

void VoiceOutFrame::setOutputRoot(const QString &root)
{
    m_outputRoot = withTrailingSeparator(root);
    Edit_OutFile->setText(m_outputRoot);
}

void VoiceOutFrame::sSpeedButton2Click()
{
    QString folder = m_outputRoot;
    // Drops one trailing slash before the folder is turned into a URL, but keeps a lone "/".
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    m_ctx.dialogs().openUrl(QUrl::fromLocalFile(folder));
}

void VoiceOutFrame::sSpeedButton3Click()
{
    // The form is given setOutputRoot as its callback, so a chosen folder updates both the text
    // field and m_outputRoot.
    OutDirForm form(
        m_ctx, Edit_OutFile, [this](const QString &root) { setOutputRoot(root); }, this);
    QWidget *area = m_ctx.mainWindow ? m_ctx.mainWindow->workArea() : window();
    form.showCentredOn(area);
}

// ---------------------------------------------------------------------------------------
// Settings

void VoiceOutFrame::sRadioButtonClick(int kind)
{
    // Re-clicking the current kind, or a click made while the controls are being filled, changes
    // nothing.
    if (fillingControls || kind == LessonKind)
        return;
    IniFile &ini = m_ctx.settings();
    LessonKind = kind;
    ini.WriteInteger(kSection, QStringLiteral("DefLearn"), kind);
    if (kind == 0) {
        cBookName
            = ini.ReadString(kSection, QStringLiteral("cBookName"), LessonDefaults::kWordBook);
        cUnitName
            = ini.ReadString(kSection, QStringLiteral("cUnitName"), LessonDefaults::kWordUnit);
        cLessonName
            = ini.ReadString(kSection, QStringLiteral("cLessonName"), LessonDefaults::kWordLesson);
        // Switching to words stops and closes the sound on the lesson player.
        if (m_ctx.player) {
            m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
            m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
        }
    } else {
        jBookName
            = ini.ReadString(kSection, QStringLiteral("jBookName"), LessonDefaults::kSentenceBook);
        jUnitName
            = ini.ReadString(kSection, QStringLiteral("jUnitName"), LessonDefaults::kSentenceUnit);
        jLessonName = ini.ReadString(
            kSection, QStringLiteral("jLessonName"), LessonDefaults::kSentenceLesson);
    }
    SelLessonLabel->setText(lessonName());
    lessonLoadTimer->start();
}

void VoiceOutFrame::sSpinEdit1Change()
{
    if (fillingControls)
        return;
    // The spin box text is stored, for example "3", and later read back with ReadInteger.
    m_ctx.settings().WriteString(kSection, QStringLiteral("ZvSpeakCiShu"), sSpinEdit1->text());
}

void VoiceOutFrame::sSpinEdit2Change()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteString(kSection, QStringLiteral("ChiSpeakCiShu"), sSpinEdit2->text());
}

void VoiceOutFrame::sSpinEdit3Change()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteString(kSection, QStringLiteral("JGTime"), sSpinEdit3->text());
}

void VoiceOutFrame::sCheckBox1Click()
{
    if (!fillingControls)
        m_ctx.settings().WriteBool(
            kSection, QStringLiteral("SpeakChinese"), sCheckBox1->isChecked());
}

void VoiceOutFrame::sCheckBox2Click()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(kSection, QStringLiteral("RandomOrder"), sCheckBox2->isChecked());
    // Random order changes the order of the rows, so the lesson is loaded again.
    lessonLoadTimer->start();
}

void VoiceOutFrame::sCheckBox3Click()
{
    if (!fillingControls)
        m_ctx.settings().WriteBool(kSection, QStringLiteral("OutLrc"), sCheckBox3->isChecked());
}

void VoiceOutFrame::sComboBox1Change()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteInteger(
        kSection, QStringLiteral("FirstSpeak"), sComboBox1->currentIndex());
    // Speaking Chinese first requires speaking Chinese at all. Ticking the box also stores
    // SpeakChinese through sCheckBox1Click.
    if (sComboBox1->currentIndex() == 1)
        sCheckBox1->setChecked(true);
}

void VoiceOutFrame::sTrackBar1Change()
{
    if (fillingControls)
        return;
    m_ctx.SharedTempo = sTrackBar1->value();
    // The tempo is shared with other screens through m_ctx and is saved under SystemSet rather
    // than VoiceOut.
    m_ctx.settings().WriteInteger(kSystemSet, QStringLiteral("ZvTTSSpeed_A"), sTrackBar1->value());
}

// ---------------------------------------------------------------------------------------
// Lesson label and balloon

void VoiceOutFrame::SelLessonLabelClick()
{
    // The radio button that is checked matches LessonKind, so the menu offers lessons of the kind
    // being exported.
    popupLessonMenu(sRadioButton1->isChecked() ? 0 : 1);
}

void VoiceOutFrame::Timer_HintTimer()
{
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

bool VoiceOutFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on an enabled label is handled; returning true consumes the
    // event.
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && SelLessonLabel->isEnabled()) {
        SelLessonLabelClick();
        return true;
    }
    return Screen::eventFilter(watched, event);
}
