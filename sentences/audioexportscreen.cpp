/*
 * Turns a loaded lesson into one MP3 file, and optionally an LRC lyric file, by appending each
 * row's recorded sounds with silences between them. Export runs as a chain of single-shot timers.
 * A speak timer writes the row's sound to a scratch file and stamps a lyric line. The playback-end
 * routing decides when the piece is appended, and the pump copies queued files into the output in
 * 25 ms slices. afterPiece then picks the next speak timer or the next row. The timer handlers
 * check m_exporting and m_ctx.AutoPlaying, so stopExport or failAndStop clearing them ends the
 * chain.
 */
#include "audioexportscreen.h"

#include "appcontext.h"
#include "atomicfile.h"
#include "audioexport.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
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
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <cmath>

using namespace AudioExport;

namespace {

// Settings section holding the export options this screen reads and writes; the tempo alone is
// written under kSystemSet.
const QString kSection = QStringLiteral("VoiceOut");
const QString kSystemSet = QStringLiteral("SystemSet");
// Captions of the one start/stop button; m_exporting, not the caption, decides which action a
// click takes.
const QString kStart = QStringLiteral("开 始");
const QString kStop = QStringLiteral("停 止");
// One append slice may hold the event loop this long before it hands control back.
constexpr int kSliceMs = 25;

} // namespace

/// The default output root: a folder in the learner's home.
static QString defaultOutputRoot()
{
    // Used only when the settings hold no OutPath; enter creates the folder if it is missing.
    return QDir::homePath() + QStringLiteral("/竹溪俄语MP3/");
}

AudioExportScreen::AudioExportScreen(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("AudioExportScreen"), ActivityKinds::AudioExport, parent)
    , m_appender(m_readFile, m_writeFile)
{
    // The working table starts in the word layout; reloadLesson refills or recreates it for the
    // chosen kind.
    m_table = new LessonTable(LessonLayout::WordTextTempWords, this);
    m_table->setObjectName(QStringLiteral("WordTextTemp"));
    buildUi();

    // Factory for the single-shot step timers: each one is named and calls one member handler on
    // timeout.
    const auto timer = [this](const char *name, int ms, void (AudioExportScreen::*handler)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setSingleShot(true);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    // A 1 ms delay lets enter and the setting handlers return before the lesson is read; several
    // restarts within that time collapse into one load.
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
    connect(lessonLoadTimer, &QTimer::timeout, this, &AudioExportScreen::reloadLesson);
    // Each step starts as soon as the one before is done: the step timers only give the
    // event loop a turn (the window repaints, Stop is seen), they wait for nothing.
    m_russianSpeakTimer = timer("russianSpeakTimer", 0, &AudioExportScreen::speakRussian);
    m_chineseSpeakTimer = timer("chineseSpeakTimer", 0, &AudioExportScreen::speakChinese);
    m_nextRowTimer = timer("nextRowTimer", 0, &AudioExportScreen::moveToNextRow);
    // The clock shows whole seconds; a quarter-second tick is enough to keep it exact.
    m_elapsedClockTimer = timer("elapsedClockTimer", 250, &AudioExportScreen::showElapsed);
    // The clock timer alone repeats; stopExport stops it and then shows the final time once more.
    m_elapsedClockTimer->setSingleShot(false);
    m_convertDelayTimer = timer("convertDelayTimer", 0, &AudioExportScreen::convertPiece);
    // Two seconds after entry, while hints remain, a balloon points at the lesson label.
    m_lessonHintTimer = timer("lessonHintTimer", 2000, &AudioExportScreen::pointAtLessonLabel);
    // The pump runs one appender slice per event-loop turn; pumpAppender restarts it while copying
    // goes on.
    m_pump = new QTimer(this);
    m_pump->setSingleShot(true);
    m_pump->setInterval(0);
    connect(m_pump, &QTimer::timeout, this, &AudioExportScreen::pumpAppender);

    // Row moves refresh the display, except while fillingControls is set.
    connect(m_table, &LessonTable::afterScroll, this, &AudioExportScreen::onRowChanged);
    connect(m_startButton, &QToolButton::clicked, this, &AudioExportScreen::startOrStop);
    connect(m_kindButtons.words, &QRadioButton::clicked, this, [this] { switchLessonKind(0); });
    connect(m_kindButtons.sentences, &QRadioButton::clicked, this, [this] { switchLessonKind(1); });
    connect(m_russianRepeatSpin, &QSpinBox::valueChanged, this,
        &AudioExportScreen::onRussianCountChanged);
    connect(m_chineseRepeatSpin, &QSpinBox::valueChanged, this,
        &AudioExportScreen::onChineseCountChanged);
    connect(m_intervalSpin, &QSpinBox::valueChanged, this, &AudioExportScreen::onIntervalChanged);
    connect(
        m_chineseVoiceBox, &QCheckBox::toggled, this, &AudioExportScreen::onChineseVoiceToggled);
    connect(m_randomOrderBox, &QCheckBox::toggled, this, &AudioExportScreen::onRandomOrderToggled);
    connect(m_lyricsBox, &QCheckBox::toggled, this, &AudioExportScreen::onLyricsToggled);
    connect(m_speakOrderBox, &QComboBox::currentIndexChanged, this,
        &AudioExportScreen::onSpeakOrderChanged);
    connect(m_tempoSlider, &QSlider::valueChanged, this, &AudioExportScreen::onTempoChanged);
    // The label acts as a link: eventFilter opens the lesson menu on a left-button release.
    m_lessonLabel->installEventFilter(this);
}

AudioExportScreen::~AudioExportScreen()
{
    // An export still running ends as if stopped: files are closed and any lyrics written.
    if (m_exporting)
        stopExport();
}

// ---------------------------------------------------------------------------------------
// Entry and lesson load

void AudioExportScreen::enter()
{
    // fillingControls keeps the change handlers from writing each loaded value back to the
    // settings or reloading the lesson.
    fillingControls = true;
    m_russianRepeatLabel->setText(QStringLiteral("俄语发音次数:"));
    IniFile &ini = m_ctx.settings();
    m_lessons.read(ini, kSection);
    // Any stored value other than 1 means words (0); the same 0/1 clamp is used for FirstSpeak and
    // LrcOutputFormat below.
    m_lessonKind = ini.ReadInteger(kSection, QStringLiteral("DefLearn"), 0) == 1 ? 1 : 0;
    (m_lessonKind == 0 ? m_kindButtons.words : m_kindButtons.sentences)->setChecked(true);
    m_lessonLabel->setText(lessonName());

    m_tempoSlider->setRange(-50, 50);
    // The range is set before the value, so a stored tempo such as -20 is not clamped by the
    // slider's default 0..99 range.
    m_tempoSlider->setValue(m_ctx.SharedTempo);
    m_russianRepeatSpin->setValue(ini.ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 1));
    m_chineseRepeatSpin->setValue(ini.ReadInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1));
    m_intervalSpin->setValue(ini.ReadInteger(kSection, QStringLiteral("JGTime"), 2));
    m_chineseVoiceBox->setEnabled(true);
    m_chineseVoiceBox->setChecked(ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
    m_speakOrderBox->clear();
    m_speakOrderBox->addItems({ QStringLiteral("俄语→汉语"), QStringLiteral("汉语→俄语") });
    m_speakOrderBox->setCurrentIndex(
        ini.ReadInteger(kSection, QStringLiteral("FirstSpeak"), 0) == 1 ? 1 : 0);
    // Lesson order unless the learner asks otherwise: a dialogue shuffled makes no sense.
    m_randomOrderBox->setChecked(ini.ReadBool(kSection, QStringLiteral("RandomOrder"), false));
    m_lyricsBox->setChecked(ini.ReadBool(kSection, QStringLiteral("OutLrc"), true));
    m_lyricsEncodingBox->setCurrentIndex(
        ini.ReadInteger(kSection, QStringLiteral("LrcOutputFormat"), 0) == 1 ? 1 : 0);
    m_audioParamsBox->clear();
    // The only bitrate choice; startExport parses this text and falls back to 128 kbit/s, 44100
    // Hz, 2 channels if parsing fails.
    m_audioParamsBox->addItem(QStringLiteral("128kBPS, 44kHz, Stereo"));
    m_audioParamsBox->setCurrentIndex(0);

    m_outputRoot = withTrailingSeparator(
        ini.ReadString(kSection, QStringLiteral("OutPath"), defaultOutputRoot()));
    // mkdir creates one level only; with a missing parent the root stays absent, and the failure
    // shows when startExport creates the output.
    if (!QFileInfo(m_outputRoot).isDir())
        QDir().mkdir(m_outputRoot);
    m_outputFolder.folderEdit->setText(m_outputRoot);
    m_display.clear();
    m_display.setFonts();

    fillingControls = false;
    // The lesson loads on a later event-loop turn, after fillingControls has been cleared.
    lessonLoadTimer->start();
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

void AudioExportScreen::reloadLesson()
{
    // Stopping the timer means a direct call also cancels a pending timeout, so one call never
    // loads twice.
    lessonLoadTimer->stop();
    // The table is about to change under a running export, which would otherwise go on reading
    // rows of another lesson.
    if (m_exporting)
        stopExport();
    fillingControls = true;
    const bool sentences = m_lessonKind == 1;
    const QString message = OpenCourseDatabase(
        m_ctx.store(), sentences ? QStringLiteral("Sentence") : QStringLiteral("Word"), bookName());
    // A non-empty message from opening the course database is shown here and suppresses the
    // read-failure box below, so the learner sees one message.
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);
    const LessonLayout layout
        = sentences ? LessonLayout::WordTextTempSentences : LessonLayout::WordTextTempWords;
    const LessonLoadResult r = loadBookLesson(
        m_ctx.store(), bookName(), lessonName(), layout, *m_table, m_randomOrderBox->isChecked());
    if (!r.ok) {
        // On failure the table is rebuilt in the layout for this kind; the error box shows only
        // when no earlier message appeared and the book was open.
        m_table->recreate(layout);
        if (message.isEmpty() && !r.bookNotOpen)
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(lessonName(), r.error));
    }
    // Minimum 1 because RecNo counts rows from 1; max(1, …) keeps the range valid for an empty
    // table, e.g. 0 rows gives 1..1 with an empty bar.
    m_progressBar->setRange(1, std::max(1, m_table->RecordCount()));
    setGauge(0);
    m_elapsedLabel->setText(QStringLiteral("00:00:00"));
    fillingControls = false;
    // showItem runs after fillingControls is cleared, so the display is filled once for the loaded
    // row.
    showItem();
}

void AudioExportScreen::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // The working table is about to be rebuilt: an export of the old lesson ends here.
    if (m_exporting)
        stopExport();
    m_lessons.choose(kind, book, unit, lesson);
    m_lessonLabel->setText(lesson);
    setGauge(0);
}

// ---------------------------------------------------------------------------------------
// Showing the current item

void AudioExportScreen::onRowChanged()
{
    if (!fillingControls)
        showItem();
}

void AudioExportScreen::showItem()
{
    m_display.clear();
    // An empty table leaves the display cleared and the gauge untouched.
    if (m_table->RecordCount() == 0)
        return;
    if (m_lessonKind == 0) {
        // Words show the stress-marked word, its transcription, and the meaning prefixed by the
        // part of speech in brackets when that field is non-null and non-empty, e.g. CiXing "n"
        // gives "[n] " before the meaning.
        m_display.item->setText(m_ctx.stressMarks().apply(m_table->FieldByName(u"DanCi").toString()));
        m_display.transcription->setText(m_table->FieldByName(u"YinBiao").toString());
        const QVariant pos = m_table->FieldByName(u"CiXing");
        const QString meaning = m_table->FieldByName(u"CiYi").toString();
        m_display.meaning->setText(pos.isNull() || pos.toString().isEmpty()
                ? meaning
                : u'[' + pos.toString() + QStringLiteral("] ") + meaning);
    } else {
        // Sentences have no transcription; that label stays cleared from above.
        m_display.item->setText(m_ctx.stressMarks().apply(m_table->FieldByName(u"JuZi").toString()));
        m_display.meaning->setText(m_table->FieldByName(u"JuYi").toString());
    }
    // The gauge follows the current row number, so during an export it shows how far through the
    // lesson the output has got.
    setGauge(m_table->RecNo());
}

void AudioExportScreen::setGauge(int position)
{
    // A gauge at 0 shows an empty bar, below its minimum of 1.
    if (position < m_progressBar->minimum())
        m_progressBar->reset();
    else
        m_progressBar->setValue(position);
}

// language 0 is the Russian word or sentence, any other value its Chinese meaning; the field names
// depend on the lesson kind.
QString AudioExportScreen::pieceText(int language) const
{
    if (m_lessonKind == 1)
        return m_table->FieldByName(language == 0 ? u"JuZi" : u"JuYi").toString();
    return m_table->FieldByName(language == 0 ? u"DanCi" : u"CiYi").toString();
}

// ---------------------------------------------------------------------------------------
// Export

void AudioExportScreen::startOrStop()
{
    if (m_exporting)
        stopExport();
    else
        startExport();
}

void AudioExportScreen::setPanelsEnabled(bool enabled)
{
    // The option panels are locked while exporting, so the options cannot change part-way through
    // a file.
    m_settingsPanel->setEnabled(enabled);
    m_formatPanel->setEnabled(enabled);
    m_savePanel->setEnabled(enabled);
}

void AudioExportScreen::startExport()
{
    // An empty lesson shows a notice and leaves every control as it was.
    if (m_table->RecordCount() == 0) {
        m_ctx.dialogs().information(this, lessonName() + QStringLiteral(" 没有可以输出的内容！"));
        return;
    }
    setPanelsEnabled(false);
    // Repeat counts for the first row come from the spin boxes; later rows read them from the
    // settings in moveToNextRow, which the spin handlers keep in step.
    m_russianRepeatsLeft = m_russianRepeatSpin->value();
    m_chineseRepeatsLeft = m_chineseRepeatSpin->value();
    const OutputNames names
        = outputNames(m_outputRoot, bookName(), lessonName(), m_lessonKind == 1);
    m_exportFolder = names.exportFolder;
    m_outFileName = names.outFileName;
    m_lrcFileName = names.lrcFileName;
    if (!QFileInfo(m_exportFolder).isDir())
        QDir().mkdir(m_exportFolder); // one level: a vanished root is reported at creation
    // The queue, both files and any earlier output are cleared so a rerun starts a fresh file; the
    // length counter goes back to 0 for the lyric stamps.
    m_appender.clear();
    m_readFile.CloseFile();
    m_writeFile.CloseFile();
    QFile::remove(m_outFileName);
    m_appender.setAudioLengthMs(0);
    // Lyrics stay empty when the box is unchecked, which stopExport takes as nothing to write.
    m_lyrics.clear();
    if (m_lyricsBox->isChecked())
        m_lyrics = lrcHeader(lessonName(), bookName(), ProductInfo::kHomePage);

    // Both flags are set; the timer handlers check both, so clearing either ends the chain.
    m_ctx.AutoPlaying = true;
    m_exporting = true;
    m_failed = false;
    m_clock.start();
    m_elapsedClockTimer->start();
    setGauge(0);
    m_startButton->setText(kStop);
    m_table->First();
    // Scratch file for one row's sound at a time; it is removed before each piece is written and
    // when the export stops.
    m_pieceFile = ProgramPaths::file(QStringLiteral("temp\\Temp_File.mp3"));
    QDir().mkpath(QFileInfo(m_pieceFile).path());

    // The output starts with its second of silence before the first piece, so that the first
    // lyric line is stamped with the time its speech really starts.
    const auto params
        = parseAudioParams(m_audioParamsBox->currentText()).value_or(AudioParams { 128, 44100, 2 });
    if (!m_appender.createOutput(
            m_outFileName, params.sampleRate, params.bitrateKbps, params.channels)) {
        failAndStop(QDir::toNativeSeparators(m_outFileName) + QStringLiteral(" 文件建立失败！"));
        return;
    }
    m_appender.enqueue({ ProgramPaths::file(silenceFile(1)), {}, {}, false, true });
    // The first Russian piece is produced only after the silence has been copied, through the
    // completion callback of the pump.
    runAppender([this] {
        m_russianSpeakTimer->start();
    });
}

void AudioExportScreen::stopAutoReading()
{
    // Does nothing when no export runs.
    if (m_exporting)
        stopExport();
}

// Serves both a completed run (completed true) and a halt by Stop, a failure, a lesson change or
// leaving the screen; only a completed run without failure shows where the files are.
void AudioExportScreen::stopExport(bool completed)
{
    setPanelsEnabled(true);
    m_ctx.AutoPlaying = false;
    m_exporting = false;
    // Every step timer and the pump stop, so no further step is scheduled; the handlers also check
    // m_exporting for a timeout already under way.
    for (QTimer *t :
        { m_russianSpeakTimer, m_chineseSpeakTimer, m_nextRowTimer, m_convertDelayTimer, m_pump })
        t->stop();
    m_appender.clear();
    // The output is finished first: its last bytes reach the disk only at the close, and a
    // disk that refuses them is a failed export, not a finished one.
    m_readFile.CloseFile();
    if (!m_writeFile.CloseFile())
        reportWriteFailure(m_outFileName);
    if (m_lyricsBox->isChecked() && !m_lyrics.isEmpty()) {
        // The closing line is stamped with the final audio length, e.g. 95300 ms of output puts
        // the end mark at 95.3 s.
        m_lyrics << lrcClosing(m_appender.audioLengthMs(), ProductInfo::kHomePage);
        // The encoding combo's index 0 or 1 is taken directly as the LrcEncoding value.
        const QByteArray bytes
            = lrcBytes(m_lyrics, LrcEncoding(m_lyricsEncodingBox->currentIndex()));
        // An existing lyric file is replaced only by a complete one.
        if (!AtomicFile::write(m_lrcFileName, bytes))
            reportWriteFailure(m_lrcFileName);
        m_lyrics.clear();
    }
    m_elapsedClockTimer->stop();
    showElapsed();
    m_startButton->setText(kStart);
    // The scratch piece is removed whether the export finished, failed or was stopped.
    QFile::remove(m_pieceFile);
    const bool finished = completed && !m_failed;
    // The success sound means success: a failed export has said so in its message.
    if (!m_failed)
        ScreenPieces::playOkSound(m_ctx);
    if (finished)
        tellWhereTheFilesAre();
    // The end callback, when set, runs after every stop, finished, failed or halted.
    if (m_onEnded)
        m_onEnded();
}

void AudioExportScreen::reportWriteFailure(const QString &file)
{
    // One box per export: the first failure is the one the learner needs to read.
    if (m_failed)
        return;
    m_failed = true;
    // The bar is emptied so it no longer suggests progress toward a file that failed.
    setGauge(0);
    m_ctx.dialogs().message(this, QStringLiteral("提示"),
        QDir::toNativeSeparators(file) + QStringLiteral(" 文件建立失败！"), Dialogs::Icon::Question);
}

void AudioExportScreen::tellWhereTheFilesAre()
{
    // The box lists the output name, the lyric name when lyrics are on, then the folder in native
    // separators.
    QString text = QStringLiteral("输出完成！\n") + QFileInfo(m_outFileName).fileName();
    if (m_lyricsBox->isChecked())
        text += u'\n' + QFileInfo(m_lrcFileName).fileName();
    text += QStringLiteral("\n保存在文件夹：") + QDir::toNativeSeparators(m_exportFolder);
    const auto answer = m_ctx.dialogs().message(this, QStringLiteral("提示"), text,
        Dialogs::Icon::Information, QMessageBox::Ok | QMessageBox::Open);
    // Open hands the export folder to the platform's file browser through its local URL.
    if (answer == QMessageBox::Open)
        m_ctx.dialogs().openUrl(QUrl::fromLocalFile(m_exportFolder));
}

void AudioExportScreen::failAndStop(const QString &text)
{
    m_failed = true;
    setGauge(0);
    // The export halts before the box so that nothing more is appended while it shows.
    m_ctx.AutoPlaying = false;
    // Queued files are dropped so a pending pump slice has nothing more to copy.
    m_appender.clear();
    m_ctx.dialogs().message(this, QStringLiteral("提示"), text, Dialogs::Icon::Question);
    // stopExport then closes the files and writes any lyrics; with m_failed set it neither plays
    // the success sound nor shows the completion box.
    if (m_exporting)
        stopExport();
}

void AudioExportScreen::speakRussian()
{
    // Stopping the single-shot timer lets a direct call cancel a pending timeout too.
    m_russianSpeakTimer->stop();
    // Both flags are checked because a timeout may still arrive after a stop.
    if (m_ctx.AutoPlaying && m_exporting)
        producePiece(true);
}

void AudioExportScreen::speakChinese()
{
    m_chineseSpeakTimer->stop();
    if (m_ctx.AutoPlaying && m_exporting)
        producePiece(false);
}

void AudioExportScreen::producePiece(bool firstPiece)
{
    // The previous piece is removed first, so if the open below fails the append cannot pick up
    // the previous row's sound.
    QFile::remove(m_pieceFile);
    // The speak order (index 1: Chinese first) and whether this is the row's first piece decide
    // the kind, and the kind decides the language; language 0 reads the Russian sound and text.
    m_pieceKind = pieceKind(firstPiece, m_speakOrderBox->currentIndex() == 1);
    m_pieceLanguage = pieceLanguage(m_pieceKind);
    const QByteArray sound
        = m_table->FieldByName(m_pieceLanguage == 0 ? u"Sound_Zv" : u"Sound_Chi").toByteArray();
    QFile piece(m_pieceFile);
    if (piece.open(QIODevice::WriteOnly))
        piece.write(sound);
    piece.close();

    // The lyric line is stamped before the piece is appended, with the length so far.
    if (m_pieceLanguage == 0 && m_lyricsBox->isChecked())
        m_lyrics << lrcLine(m_appender.audioLengthMs(), pieceText(0));

    // The end-of-piece notice goes through the shared routing, as a playback's end does.
    if (m_ctx.playback && m_ctx.CurrentScreen == this) {
        m_ctx.playback->routePlaybackEnd();
    } else {
        // When this screen is not current or no playback service exists, the same routing runs
        // locally on a state built here, so the export goes on either way.
        PlaybackEndState state;
        state.ActivityKind = activityKind();
        state.AutoPlaying = m_ctx.AutoPlaying;
        fillPlaybackEnd(state);
        applyPlaybackEnd(::routePlaybackEnd(state));
    }
}

// Adds the piece's language to the routing state only during an export, and returns false
// otherwise.
bool AudioExportScreen::fillPlaybackEnd(PlaybackEndState &state)
{
    if (!m_exporting)
        return false;
    state.PieceLanguage = m_pieceLanguage;
    return true;
}

// The routing either delays the append by one event-loop turn through the convert timer or appends
// at once.
void AudioExportScreen::applyPlaybackEnd(const PlaybackEndDecision &decision)
{
    if (decision.step == PlaybackStep::StartConvertTimer)
        m_convertDelayTimer->start();
    else if (decision.step == PlaybackStep::AppendPieceNow)
        appendPiece();
}

void AudioExportScreen::convertPiece()
{
    m_convertDelayTimer->stop();
    if (m_ctx.AutoPlaying && m_exporting)
        appendPiece();
}

void AudioExportScreen::appendPiece()
{
    // A Russian word is spoken as the games show it, without its bracketed note.
    QString spoken = pieceText(m_pieceLanguage);
    if (m_pieceLanguage == 0 && m_lessonKind == 0)
        spoken = WordText::removeBrackets(spoken);
    const Speech::Language language
        = m_pieceLanguage == 0 ? Speech::Language::Russian : Speech::Language::Chinese;
    // The piece goes in with its spoken text and language, followed by the interval's silence,
    // e.g. interval 2 queues silenceFile(2); afterPiece runs once both are copied.
    m_appender.enqueue({ m_pieceFile, spoken, language, true, false });
    m_appender.enqueue(
        { ProgramPaths::file(silenceFile(m_intervalSpin->value())), {}, {}, false, true });
    runAppender([this] { afterPiece(); });
}

// Only one completion waits at a time; a second call replaces the first callback.
void AudioExportScreen::runAppender(std::function<void()> whenDone)
{
    m_whenAppended = std::move(whenDone);
    m_pump->start();
}

void AudioExportScreen::pumpAppender()
{
    // Each run copies items until the appender stops reporting Working, a flag clears, or 25 ms
    // pass; while exporting, at least one copy happens per run.
    QElapsedTimer slice;
    slice.start();
    ExportAppender::Status status = ExportAppender::Status::Working;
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
        // Unfinished work resumes on the next event-loop turn, letting repaints and the Stop click
        // through in between.
        m_pump->start();
        break;
    case ExportAppender::Status::Done:
        // The callback starts the next step: the first Russian piece after the opening silence, or
        // afterPiece after a piece.
        if (m_whenAppended)
            m_whenAppended();
        break;
    case ExportAppender::Status::ReadFailed:
        // A read failure names the input file the appender could not read; a write failure names
        // the output file.
        failAndStop(
            QDir::toNativeSeparators(m_appender.failedFile()) + QStringLiteral(" 文件读取失败！"));
        break;
    case ExportAppender::Status::WriteFailed:
        failAndStop(QDir::toNativeSeparators(m_outFileName) + QStringLiteral(" 文件建立失败！"));
        break;
    }
}

void AudioExportScreen::afterPiece()
{
    bool speakChinese = true;
    // After the last Russian repeat of a kind 1 piece, whether Chinese follows is read fresh from
    // the settings rather than from the check box.
    if (m_pieceKind == 1 && m_russianRepeatsLeft <= 1) {
        speakChinese = m_ctx.settings().ReadBool(kSection, QStringLiteral("SpeakChinese"), true);
    }
    // nextStep returns the updated repeat counts and which timer runs next: another first piece,
    // the second piece, or the next row.
    const NextStep step
        = nextStep(m_pieceKind, m_russianRepeatsLeft, m_chineseRepeatsLeft, speakChinese);
    m_russianRepeatsLeft = step.russianRepeatsLeft;
    m_chineseRepeatsLeft = step.chineseRepeatsLeft;
    QTimer *next = step.next == NextPiece::First ? m_russianSpeakTimer
        : step.next == NextPiece::Second         ? m_chineseSpeakTimer
                                                 : m_nextRowTimer;
    next->start();
}

void AudioExportScreen::moveToNextRow()
{
    m_nextRowTimer->stop();
    if (!m_ctx.AutoPlaying || !m_exporting)
        return;
    // RecNo counts from 1, so reaching RecordCount means the last row is written; e.g. a 20-row
    // lesson ends after row 20 with stopExport(true).
    if (m_table->RecNo() >= m_table->RecordCount()) {
        stopExport(true);
        return;
    }
    m_table->Next();
    // Counts are read back from the settings, which the spin handlers write on every change.
    m_russianRepeatsLeft
        = m_ctx.settings().ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 1);
    m_chineseRepeatsLeft
        = m_ctx.settings().ReadInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1);
    m_russianSpeakTimer->start();
}

void AudioExportScreen::showElapsed()
{
    // Before the first export the clock is invalid and the label keeps its 00:00:00.
    if (m_clock.isValid())
        m_elapsedLabel->setText(clockText(m_clock.elapsed()));
}

void AudioExportScreen::closeScreen()
{
    // Leaving the screen ends a running export as Stop does.
    if (m_exporting)
        stopExport();
}

// ---------------------------------------------------------------------------------------
// Output folder

void AudioExportScreen::setOutputRoot(const QString &root)
{
    // Only the member and the edit change; nothing is saved to the settings or created here.
    m_outputRoot = withTrailingSeparator(root);
    m_outputFolder.folderEdit->setText(m_outputRoot);
}

// ---------------------------------------------------------------------------------------
// Settings

void AudioExportScreen::switchLessonKind(int kind)
{
    // A click on the kind already chosen does not reload the lesson.
    if (fillingControls || kind == m_lessonKind)
        return;
    IniFile &ini = m_ctx.settings();
    m_lessonKind = kind;
    ini.WriteInteger(kSection, QStringLiteral("DefLearn"), kind);
    // readKind loads the stored lesson choice for the new kind, so lessonName() below reflects it.
    m_lessons.readKind(ini, kSection, kind);
    // Switching to word lessons stops and closes the shared lesson player.
    if (kind == ScreenPieces::WordLesson && m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    m_lessonLabel->setText(lessonName());
    lessonLoadTimer->start();
}

void AudioExportScreen::onRussianCountChanged()
{
    if (fillingControls)
        return;
    // The spin text is stored as a string; moveToNextRow reads it back with ReadInteger.
    m_ctx.settings().WriteString(
        kSection, QStringLiteral("ZvSpeakCiShu"), m_russianRepeatSpin->text());
}

void AudioExportScreen::onChineseCountChanged()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteString(
        kSection, QStringLiteral("ChiSpeakCiShu"), m_chineseRepeatSpin->text());
}

void AudioExportScreen::onIntervalChanged()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteString(kSection, QStringLiteral("JGTime"), m_intervalSpin->text());
}

void AudioExportScreen::onChineseVoiceToggled()
{
    if (!fillingControls)
        m_ctx.settings().WriteBool(
            kSection, QStringLiteral("SpeakChinese"), m_chineseVoiceBox->isChecked());
}

void AudioExportScreen::onRandomOrderToggled()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(
        kSection, QStringLiteral("RandomOrder"), m_randomOrderBox->isChecked());
    // Random order is applied while loading, so a change reloads the table.
    lessonLoadTimer->start();
}

void AudioExportScreen::onLyricsToggled()
{
    if (!fillingControls)
        m_ctx.settings().WriteBool(kSection, QStringLiteral("OutLrc"), m_lyricsBox->isChecked());
}

void AudioExportScreen::onSpeakOrderChanged()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteInteger(
        kSection, QStringLiteral("FirstSpeak"), m_speakOrderBox->currentIndex());
    // Speaking Chinese first needs the Chinese voice, so this order turns it on, and its own
    // toggle handler saves that.
    if (m_speakOrderBox->currentIndex() == 1)
        m_chineseVoiceBox->setChecked(true);
}

void AudioExportScreen::onTempoChanged()
{
    if (fillingControls)
        return;
    // The tempo goes to the shared context at once and to ZvTTSSpeed_A under SystemSet.
    m_ctx.SharedTempo = m_tempoSlider->value();
    m_ctx.settings().WriteInteger(
        kSystemSet, QStringLiteral("ZvTTSSpeed_A"), m_tempoSlider->value());
}

// ---------------------------------------------------------------------------------------
// Lesson label and balloon

void AudioExportScreen::chooseLesson()
{
    // The kind follows the checked radio button: 0 for words, 1 for sentences.
    popupLessonMenu(m_kindButtons.words->isChecked() ? 0 : 1);
}

void AudioExportScreen::pointAtLessonLabel()
{
    m_lessonHintTimer->stop();
    showLessonHint(m_lessonLabel);
}

bool AudioExportScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the enabled label opens the menu and consumes the event; every
    // other event goes to the base filter.
    if (watched == m_lessonLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && m_lessonLabel->isEnabled()) {
        chooseLesson();
        return true;
    }
    return Screen::eventFilter(watched, event);
}
