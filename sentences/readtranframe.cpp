/*
 * Runs the read-aloud and translate screen. It sends the source box to the configured online
 * translation service and shows the reply in the target box, and it reads either box, or a
 * captured mouse selection, aloud. Reading is a chain of steps: speak synthesises on a worker
 * thread, writes a WAV scratch file and plays it on the speech player. When playback ends or
 * cannot start, ConvertTimer fires, and if MP3 conversion is ticked the appender copies the WAV
 * into a timestamped MP3 in short slices driven by m_pump. m_ctx.AutoPlaying marks a reading in
 * progress across every step, and m_speechRun lets a stop discard synthesis results that arrive
 * late. The translation request and the connectivity check each keep their reply in a QPointer, so
 * at most one of each runs at a time.
 */
#include "readtranframe.h"

#include "appcontext.h"
#include "audioexport.h"
#include "codepage.h"
#include "mainform.h"
#include "outputfolderdialog.h"
#include "playbackrouting.h"
#include "programpaths.h"
#include "soundplayer.h"
#include "speech.h"
#include "translation.h"
#include "wavfile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QStringDecoder>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <optional>

namespace {

// Settings sections: the output folder is read from VoiceOut, and the translation service's
// address and application id from Translate.
const QString kVoiceOut = QStringLiteral("VoiceOut");
const QString kTranslate = QStringLiteral("Translate");
// Player slot that the speech WAV is loaded into, played on, and stopped and closed on by
// sSpeedButton7Click.
constexpr int kLessonPlayer = 3;
// A separate player slot for the completion sound, so that playing it does not touch the speech
// slot.
constexpr int kFeedbackPlayer = 2;
// Longest time in ms that one pumpConversion call keeps copying before it yields to the event
// loop. A long file therefore copies over many slices while the window keeps repainting.
constexpr int kSliceMs = 25;

// Returns the same pointer with its own type, so that a widget can be created, named and assigned
// in one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A named tool button of at least 64×28 pixels. With the default empty hint it gets no tooltip.
QToolButton *toolButton(
    QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    b->setMinimumHeight(28);
    b->setMinimumWidth(64);
    return b;
}

/// A text file as the learner saved it: UTF-8 when it is valid UTF-8, else the Chinese
/// code page of the systems such files usually come from.
QString decodeTextFile(const QByteArray &bytes)
{
    // The decoder keeps state, so hasError reports whether any byte sequence in the whole input
    // was invalid UTF-8. That result chooses between this text and the fallback below. Empty input
    // decodes to an empty string with no error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return CodePage::toUnicode(bytes, CodePage::Page::Gb18030);
}

/// The reason a request failed, without its address (which holds the application id).
QString failureText(QNetworkReply *reply, int timeoutMs)
{
    // The transfer timeout ends a request as cancelled.
    if (reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("翻译服务在 %1 秒内没有回应。").arg(timeoutMs / 1000.0);
    // Reached only for errors other than cancel and timeout, which have already returned (with the
    // default 15000 ms that message says 15 seconds). A status of 400 or above means the server
    // did answer, so its code and reason phrase are shown, for example "HTTP 404 Not Found".
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400)
        return QStringLiteral("翻译服务返回错误：HTTP %1 %2")
            .arg(status.toInt())
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    // Otherwise no usable HTTP answer exists, so the message shows the enum key of the network
    // error, such as HostNotFoundError, or "?" when the value has no key.
    const char *name
        = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    return QStringLiteral("无法连接翻译服务（%1）。").arg(QString::fromLatin1(name ? name : "?"));
}

} // namespace

// FileR and FileW are declared before m_appender in the class, so they are already constructed
// when the appender is built from them.
ReadTranFrame::ReadTranFrame(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("ReadTranslateScreen"), ActivityKinds::ReadTranslate, parent)
    , m_appender(FileR, FileW)
{
    // The widgets must exist before the connects below, which use their pointers.
    buildUi();
    m_net = new QNetworkAccessManager(this);

    // One second after enter starts it, this single-shot timer runs reloadLesson, the connectivity
    // check. Timer2Timer changes the interval to 300 ms, and it stays at that value for later
    // starts.
    lessonLoadTimer->setInterval(1000);
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &ReadTranFrame::reloadLesson);
    // Sets the 100 ms gap between a click on the translate button and the request that Timer2Timer
    // sends.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &ReadTranFrame::Timer2Timer);
    // Sets the 100 ms gap between the end of speech playback (or its failure to start) and
    // ConvertTimerTimer.
    ConvertTimer = new QTimer(this);
    ConvertTimer->setObjectName(QStringLiteral("ConvertTimer"));
    ConvertTimer->setSingleShot(true);
    ConvertTimer->setInterval(100);
    connect(ConvertTimer, &QTimer::timeout, this, &ReadTranFrame::ConvertTimerTimer);
    // A zero-interval single shot: each pumpConversion slice rearms it, so the conversion lets the
    // event loop run between slices.
    m_pump = new QTimer(this);
    m_pump->setSingleShot(true);
    m_pump->setInterval(0);
    connect(m_pump, &QTimer::timeout, this, &ReadTranFrame::pumpConversion);

    connect(sSpeedButton1, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton3Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton4Click);
    connect(sSpeedButton5, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton5Click);
    connect(sSpeedButton6, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton6Click);
    connect(sSpeedButton7, &QToolButton::clicked, this, &ReadTranFrame::sSpeedButton7Click);
    connect(sCheckBox2, &QCheckBox::toggled, this, &ReadTranFrame::sCheckBox2Click);
    // fillingControls suppresses these updates while enter or the language swap sets both combos.
    // Those callers then call setBoxFonts once themselves.
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingControls)
            setBoxFonts();
    });
    connect(sComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingControls)
            setBoxFonts();
    });
    // The filter goes on the viewports because mouse presses and releases on a plain text edit are
    // delivered to its viewport, not to the edit itself.
    for (QPlainTextEdit *m : { sMemo1, sMemo2 })
        m->viewport()->installEventFilter(this);
}

// The QPointers read null once a reply has been deleted, so only requests that are still alive are
// disconnected and aborted.
ReadTranFrame::~ReadTranFrame()
{
    // Aborting reports the end at once; the screen going away wants no message about it.
    for (QNetworkReply *reply : { m_reply.data(), m_check.data() }) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
    }
}

void ReadTranFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    auto *top = new QHBoxLayout;
    sRadioButton1 = named(new QRadioButton(QStringLiteral("原文内容"), this), "sRadioButton1");
    sRadioButton2 = named(new QRadioButton(QStringLiteral("目标内容"), this), "sRadioButton2");
    sRadioButton1->setChecked(true);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("鼠标选读"), this), "sCheckBox1");
    sCheckBox2 = named(new QCheckBox(QStringLiteral("转换MP3"), this), "sCheckBox2");
    sSpeedButton5 = toolButton(
        this, "sSpeedButton5", QStringLiteral("载 入"), QStringLiteral("载入文本文件"));
    sSpeedButton6 = toolButton(
        this, "sSpeedButton6", QStringLiteral("开 始"), QStringLiteral("点击开始朗读"));
    sSpeedButton7 = toolButton(
        this, "sSpeedButton7", QStringLiteral("停 止"), QStringLiteral("点击停止朗读"));
    sLabel3 = named(new QLabel(QStringLiteral("朗读速度"), this), "sLabel3");
    sTrackBar1 = named(new QSlider(Qt::Horizontal, this), "sTrackBar1");
    // Tempo range -50 to 50. enter sets the same range again and loads the shared tempo into it.
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setMinimumWidth(100);
    for (QWidget *w : std::initializer_list<QWidget *> { sRadioButton1, sRadioButton2, sCheckBox1,
             sCheckBox2, sSpeedButton5, sSpeedButton6, sSpeedButton7, sLabel3 })
        top->addWidget(w);
    top->addWidget(sTrackBar1, 1);
    layout->addLayout(top);

    sMemo1 = named(new QPlainTextEdit(this), "sMemo1");
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sMemo2 = named(new QPlainTextEdit(this), "sMemo2");
    sMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *bar = new QHBoxLayout;
    sComboBox1 = named(new QComboBox(this), "sComboBox1");
    sLabel1 = named(new QLabel(QStringLiteral("到"), this), "sLabel1");
    sComboBox2 = named(new QComboBox(this), "sComboBox2");
    sSpeedButton1
        = toolButton(this, "sSpeedButton1", QStringLiteral("⇄"), QStringLiteral("交换语言"));
    sSpeedButton1->setMinimumWidth(36);
    sSpeedButton4 = toolButton(this, "sSpeedButton4", QStringLiteral(" 翻  译"));
    bar->addWidget(sComboBox1);
    bar->addWidget(sLabel1);
    bar->addWidget(sComboBox2);
    bar->addWidget(sSpeedButton1);
    bar->addStretch();
    bar->addWidget(sSpeedButton4);

    // The target box with its language bar takes 0.45 of the text area.
    auto *lower = new QVBoxLayout;
    lower->addLayout(bar);
    lower->addWidget(sMemo2, 1);
    // Stretch factors 55 and 45 divide the spare height between the source box and the lower
    // block.
    layout->addWidget(sMemo1, 55);
    layout->addLayout(lower, 45);

    // The save-location row is hidden until MP3 conversion is ticked; sCheckBox2Click shows and
    // hides it.
    sPanel11 = named(new QWidget(this), "sPanel11");
    auto *save = new QHBoxLayout(sPanel11);
    save->setContentsMargins(0, 0, 0, 0);
    sLabel4 = named(new QLabel(QStringLiteral("保存位置:"), sPanel11), "sLabel4");
    Edit_OutFile = named(new QLineEdit(sPanel11), "Edit_OutFile");
    // Read-only: the folder changes only through the settings dialog that sSpeedButton3Click
    // opens.
    Edit_OutFile->setReadOnly(true);
    sSpeedButton2 = toolButton(sPanel11, "sSpeedButton2", QStringLiteral("打开文件夹"));
    sSpeedButton3 = toolButton(sPanel11, "sSpeedButton3", QStringLiteral("设置"));
    save->addWidget(sLabel4);
    save->addWidget(Edit_OutFile, 1);
    save->addWidget(sSpeedButton2);
    save->addWidget(sSpeedButton3);
    sPanel11->hide();
    layout->addWidget(sPanel11);
}

void ReadTranFrame::enter()
{
    // Stays true until the end, so the combo index changes made here do not each reach
    // setBoxFonts; the explicit call below applies the fonts once.
    fillingControls = true;
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setValue(m_ctx.SharedTempo);
    IniFile &ini = m_ctx.settings();
    // Default output folder is a folder under the home directory. setOutputRoot stores it with a
    // trailing separator.
    setOutputRoot(ini.ReadString(
        kVoiceOut, QStringLiteral("OutPath"), QDir::homePath() + QStringLiteral("/竹溪俄语MP3/")));
    // mkdir creates only the last path level, so the parent folder must already exist.
    if (!QFileInfo(m_outputRoot).isDir())
        QDir().mkdir(m_outputRoot);
    // Installation settings, never shown or logged.
    m_baseUrl = ini.ReadString(kTranslate, QStringLiteral("BaseUrl"), QString()).trimmed();
    m_appId = ini.ReadString(kTranslate, QStringLiteral("AppId"), QString()).trimmed();
    sComboBox1->clear();
    sComboBox1->addItems(Translation::sourceLanguages());
    sComboBox2->clear();
    sComboBox2->addItems(Translation::targetLanguages());
    sComboBox1->setCurrentIndex(0);
    sComboBox2->setCurrentIndex(0);
    setBoxFonts();
    // The connectivity check is scheduled only when a service is configured.
    if (!translateBase().isEmpty())
        lessonLoadTimer->start();
    fillingControls = false;
}

QString ReadTranFrame::translateBase() const
{
    // An empty application id means that no service is configured, even when a base address is
    // set. Callers test this result for emptiness.
    return m_appId.isEmpty() ? QString() : m_baseUrl;
}

void ReadTranFrame::setOutputRoot(const QString &root)
{
    // Keeps m_outputRoot and the read-only box showing the same separator-terminated path.
    m_outputRoot = AudioExport::withTrailingSeparator(root);
    Edit_OutFile->setText(m_outputRoot);
}

void ReadTranFrame::setBoxFonts()
{
    // Each box takes its font family from its own language combo: one family for Russian and
    // another for any other language.
    const auto apply = [](QPlainTextEdit *box, const QString &language) {
        QFont f = box->font();
        f.setFamily(
            Translation::isRussian(language) ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
        box->setFont(f);
    };
    apply(sMemo1, sComboBox1->currentText());
    apply(sMemo2, sComboBox2->currentText());
}

// ---------------------------------------------------------------------------------------
// Translation

void ReadTranFrame::reloadLesson()
{
    // Stopping first means a direct call also cancels a pending timed one. A HEAD request to the
    // base address only tests whether the service answers, and a check already in flight is never
    // doubled.
    lessonLoadTimer->stop();
    const QString base = translateBase();
    if (base.isEmpty() || m_check)
        return;
    QNetworkRequest request { QUrl(base) };
    request.setTransferTimeout(m_timeoutMs);
    m_check = m_net->head(request);
    QNetworkReply *reply = m_check;
    // The raw pointer is captured because m_check turns null when the reply is deleted. A new
    // check can start only after that deletion.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { checkFinished(reply); });
}

void ReadTranFrame::checkFinished(QNetworkReply *reply)
{
    // deleteLater, because the reply is still emitting finished. Deletion clears m_check
    // afterwards.
    reply->deleteLater();
    // Any answer from the server, an error page included, proves the service can be reached.
    m_online = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!m_online)
        m_ctx.dialogs().message(this, QStringLiteral("提示"),
            QStringLiteral("无法连接至因特网，无法使用在线翻译功能！"), Dialogs::Icon::Warning);
}

void ReadTranFrame::sSpeedButton4Click()
{
    // Does nothing for an empty source box, or while a request is running.
    if (sMemo1->toPlainText().isEmpty() || m_reply)
        return;
    if (translateBase().isEmpty()) {
        m_ctx.dialogs().information(this,
            QStringLiteral("没有设置在线翻译服务，无法翻译！请在 Config.ini 的 [Translate] "
                           "段中填写服务地址 BaseUrl 和应用标识 AppId。"));
        return;
    }
    // The request goes out from Timer2Timer 100 ms later. A second click within that time only
    // restarts the timer, so one request is sent.
    Timer2->start();
}

void ReadTranFrame::Timer2Timer()
{
    Timer2->stop();
    // Checked again because a request may have started after the timer was armed.
    if (m_reply)
        return;
    // When the last check failed or never finished, a new check is scheduled in 300 ms. The
    // translation is still sent without waiting for it.
    if (!m_online) {
        lessonLoadTimer->setInterval(300);
        lessonLoadTimer->start();
    }
    // Cleared before sending, so text left from an earlier translation is not taken for this
    // result.
    sMemo2->clear();
    const QByteArray url = Translation::requestUrl(translateBase(), m_appId, sMemo1->toPlainText(),
        Translation::languageCode(sComboBox1->currentText()),
        Translation::languageCode(sComboBox2->currentText()));
    // The bytes are parsed as an already percent-encoded URL, so they are not encoded a second
    // time.
    QNetworkRequest request(QUrl::fromEncoded(url, QUrl::StrictMode));
    request.setTransferTimeout(m_timeoutMs);
    // Re-enabled by translationFinished on every outcome.
    sSpeedButton4->setEnabled(false);
    m_reply = m_net->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { translationFinished(reply); });
}

void ReadTranFrame::translationFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // Cleared on every path, so the guards in sSpeedButton4Click and Timer2Timer allow the next
    // request even after a failure.
    m_reply = nullptr;
    sSpeedButton4->setEnabled(true);
    if (reply->error() != QNetworkReply::NoError) {
        m_ctx.dialogs().error(this, QStringLiteral("翻译失败：") + failureText(reply, m_timeoutMs));
        return;
    }
    QString why;
    // parseReply returns no value when the body cannot be understood, and puts the reason in why.
    const auto text = Translation::parseReply(reply->readAll(), &why);
    if (!text) {
        m_ctx.dialogs().error(
            this, QStringLiteral("翻译失败：翻译服务的回复无法识别（%1）。").arg(why));
        return;
    }
    sMemo2->setPlainText(*text);
}

// Each language name is looked up in the other combo's list. findText gives -1 for a name that
// list lacks.
void ReadTranFrame::sSpeedButton1Click()
{
    const QString source = sComboBox1->currentText();
    const QString target = sComboBox2->currentText();
    fillingControls = true;
    sComboBox1->setCurrentIndex(sComboBox1->findText(target));
    sComboBox2->setCurrentIndex(sComboBox2->findText(source));
    fillingControls = false;
    setBoxFonts();
}

void ReadTranFrame::sSpeedButton5Click()
{
    // The box is cleared before the dialog opens, so cancelling the dialog leaves it empty.
    sMemo1->clear();
    const QString file = m_ctx.dialogs().openFileName(
        this, QStringLiteral("载入文本文件"), QString(), QStringLiteral("文本文件(*.TXT *.txt)"));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_ctx.dialogs().error(this, file + QStringLiteral(" 文件读取失败！"));
        return;
    }
    // The whole file is read at once and decoded by decodeTextFile.
    sMemo1->setPlainText(decodeTextFile(f.readAll()));
}

// ---------------------------------------------------------------------------------------
// Reading aloud and conversion

void ReadTranFrame::captureSelection(int box)
{
    QPlainTextEdit *memo = box == 1 ? sMemo1 : sMemo2;
    (box == 1 ? sRadioButton1 : sRadioButton2)->setChecked(true);
    // A selection is captured only while selection reading is ticked.
    if (!sCheckBox1->isChecked() || memo->toPlainText().trimmed().isEmpty())
        return;
    const QString selected
        = memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n').trimmed();
    // An empty or whitespace-only selection keeps any earlier capture.
    if (selected.isEmpty())
        return;
    m_selText = selected;
    m_selBox = box;
    // Stays pending until endReading clears it, so one capture serves one reading.
    m_selPending = true;
}

bool ReadTranFrame::eventFilter(QObject *watched, QEvent *event)
{
    // 1 or 2 for the two viewports, 0 for any other object, which goes straight to the base
    // filter.
    const int box = watched == sMemo1->viewport() ? 1 : watched == sMemo2->viewport() ? 2 : 0;
    if (box != 0 && event->type() == QEvent::MouseButtonPress)
        (box == 1 ? sRadioButton1 : sRadioButton2)->setChecked(true);
    if (box != 0 && event->type() == QEvent::MouseButtonRelease) {
        // The box sees the release first, so that its selection is complete.
        const bool handled = Screen::eventFilter(watched, event);
        // The zero-delay shot runs captureSelection only after this release has been fully
        // delivered.
        QTimer::singleShot(0, this, [this, box] { captureSelection(box); });
        return handled;
    }
    return Screen::eventFilter(watched, event);
}

void ReadTranFrame::sSpeedButton6Click()
{
    // Refused while a reading or its conversion is still running.
    if (m_ctx.AutoPlaying)
        return;
    int box = sRadioButton1->isChecked() ? 1 : 2;
    QString text = (box == 1 ? sMemo1 : sMemo2)->toPlainText();
    // A pending capture overrides the radio button, together with its box. A selection captured in
    // the target box is read in the target language even if the source button is checked now.
    if (sCheckBox1->isChecked() && m_selPending) {
        text = m_selText;
        box = m_selBox;
    }
    if (text.trimmed().isEmpty())
        return;
    const QString language = (box == 1 ? sComboBox1 : sComboBox2)->currentText();
    // Any language other than Russian is spoken with the Chinese voice.
    speak(text, !Translation::isRussian(language));
}

void ReadTranFrame::speak(const QString &text, bool chinese)
{
    m_ctx.AutoPlaying = true;
    sSpeedButton6->setEnabled(false);
    // Each reading gets a new run number, and a stop increments it too. A synthesis finishing
    // after a stop or a newer reading then sees a mismatch and is dropped.
    const int run = ++m_speechRun;
    const int tempo = sTrackBar1->value();
    const Speech::Language language
        = chinese ? Speech::Language::Chinese : Speech::Language::Russian;
    // Several paragraphs take a while to synthesise: done on a worker, played when ready.
    auto *watcher = new QFutureWatcher<std::optional<Pcm>>(this);
    connect(watcher, &QFutureWatcher<std::optional<Pcm>>::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        const std::optional<Pcm> pcm = watcher->result();
        if (run != m_speechRun || !m_ctx.AutoPlaying)
            return;
        if (!pcm) {
            endReading();
            m_ctx.dialogs().error(this, QStringLiteral("语音合成失败，无法朗读。"));
            return;
        }
        // One fixed scratch path under the program folder, used by every reading.
        const QString wav = ProgramPaths::file(QStringLiteral("temp\\ReadAloud.wav"));
        QDir().mkpath(QFileInfo(wav).path());
        QSaveFile f(wav);
        const QByteArray bytes = WavFile::toBytes(*pcm);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial WAV behind.
        if (!(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())) {
            endReading();
            m_ctx.dialogs().error(this, wav + QStringLiteral(" 文件建立失败！"));
            return;
        }
        startSpeechPlayback(wav);
    });
    // The worker gets copies of the text, language and tempo, so it never reads widgets off the UI
    // thread.
    watcher->setFuture(QtConcurrent::run([text, language, tempo]() -> std::optional<Pcm> {
        return Speech::synthesize(text, language, tempo);
    }));
}

void ReadTranFrame::startSpeechPlayback(const QString &wavFile)
{
    // A non-empty m_speechFile marks that this reading's playback is in progress. fillPlaybackEnd
    // and ConvertTimerTimer depend on it.
    m_speechFile = wavFile;
    // Named after the current time to the second, in the output folder.
    m_mp3Name = m_outputRoot + QStringLiteral("朗读")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))
        + QStringLiteral(".mp3");
    SoundPlayer *player = m_ctx.player;
    // With no player, or a file it cannot load, the chain skips straight to the conversion step.
    if (!player || !player->LoadSound(kLessonPlayer, wavFile)) {
        // Nothing to hear it on: the conversion still runs when asked for.
        ConvertTimer->start();
        return;
    }
    player->SetPlayerVolume(kLessonPlayer, 100);
    // The speech is already at the slider's tempo.
    player->SetTempoPerc(kLessonPlayer, 0);
    if (!player->PlaySound(kLessonPlayer))
        ConvertTimer->start();
}

// Claims the shared playback-end handling only during this screen's own reading. The state is left
// unfilled.
bool ReadTranFrame::fillPlaybackEnd(PlaybackEndState &)
{
    return m_ctx.AutoPlaying && !m_speechFile.isEmpty();
}

void ReadTranFrame::applyPlaybackEnd(const PlaybackEndDecision &decision)
{
    // StartConvertTimer is the only step this screen acts on.
    if (decision.step == PlaybackStep::StartConvertTimer)
        ConvertTimer->start();
}

void ReadTranFrame::ConvertTimerTimer()
{
    ConvertTimer->stop();
    // Checked again because a stop may come between arming the timer and its firing.
    if (!m_ctx.AutoPlaying || m_speechFile.isEmpty())
        return;
    // Without conversion ticked, the reading simply ends here.
    if (!sCheckBox2->isChecked()) {
        endReading();
        return;
    }
    m_appender.clear();
    if (!m_appender.createOutput(m_mp3Name, 44100, 128, 2)) {
        endReading();
        m_ctx.dialogs().error(this, QStringLiteral("MP3文件建立失败！"));
        return;
    }
    ExportAppender::Source source;
    source.file = m_speechFile;
    source.removeAfter = true;
    m_appender.enqueue(source);
    m_pump->start();
}

void ReadTranFrame::pumpConversion()
{
    QElapsedTimer slice;
    slice.start();
    ExportAppender::Status status = ExportAppender::Status::Working;
    // Copies until the 25 ms slice is used up, the appender reports any status other than Working,
    // or AutoPlaying is cleared. If each copyNext took 10 ms, three calls would run (at 0, 10 and
    // 20 ms elapsed) before the timer is rearmed.
    while (m_ctx.AutoPlaying && status == ExportAppender::Status::Working
        && slice.elapsed() < kSliceMs)
        status = m_appender.copyNext();
    if (m_ctx.AutoPlaying && status == ExportAppender::Status::Working) {
        m_pump->start();
        return;
    }
    // Copied before endReading clears m_speechFile, for the failure message.
    const QString speechFile = m_speechFile;
    m_appender.clear();
    // Both files are closed on every ending, before any message box appears.
    FileR.CloseFile();
    FileW.CloseFile();
    if (status == ExportAppender::Status::ReadFailed) {
        QFile::remove(m_mp3Name);
        endReading();
        m_ctx.dialogs().message(this, QStringLiteral("提示"),
            speechFile + QStringLiteral(" 文件读取失败！"), Dialogs::Icon::Question);
        return;
    }
    if (status == ExportAppender::Status::WriteFailed) {
        endReading();
        m_ctx.dialogs().error(this, QStringLiteral("MP3文件建立失败！"));
        return;
    }
    // Any status other than the two failures finishes the conversion.
    finishConversion();
}

void ReadTranFrame::finishConversion()
{
    // Removes the scratch WAV and records the new MP3 for lastMp3. The completion sound plays only
    // if its file exists and loads.
    QFile::remove(m_speechFile);
    m_lastMp3 = m_mp3Name;
    endReading();
    const QString ok = ProgramPaths::file(QStringLiteral("ok.wav"));
    if (m_ctx.player && QFile::exists(ok)) {
        m_ctx.player->StopSound(kFeedbackPlayer);
        if (m_ctx.player->LoadSound(kFeedbackPlayer, ok))
            m_ctx.player->PlaySound(kFeedbackPlayer);
    }
}

void ReadTranFrame::endReading()
{
    // The common end of every reading path. It clears the running flag, the speech-file marker and
    // any pending capture, and enables the start button again; it deletes no files.
    m_ctx.AutoPlaying = false;
    m_speechFile.clear();
    m_selPending = false;
    sSpeedButton6->setEnabled(true);
}

void ReadTranFrame::sSpeedButton7Click()
{
    // The order matters. Bumping the run number first drops a synthesis still in progress.
    // Stopping both timers keeps any conversion step from starting. Closing the appender's files
    // and the player comes before the WAV is removed.
    ++m_speechRun;
    ConvertTimer->stop();
    m_pump->stop();
    m_appender.clear();
    FileR.CloseFile();
    FileW.CloseFile();
    if (m_ctx.player) {
        m_ctx.player->StopSound(kLessonPlayer);
        m_ctx.player->CloseSound(kLessonPlayer);
    }
    if (!m_speechFile.isEmpty())
        QFile::remove(m_speechFile);
    endReading();
}

void ReadTranFrame::stopAutoReading()
{
    sSpeedButton7Click();
}

void ReadTranFrame::closeScreen()
{
    // Stops only when a reading is running, so closing an idle screen touches neither the player
    // nor any files.
    if (m_ctx.AutoPlaying)
        sSpeedButton7Click();
}

void ReadTranFrame::sCheckBox2Click()
{
    sPanel11->setVisible(sCheckBox2->isChecked());
}

void ReadTranFrame::sSpeedButton2Click()
{
    QString folder = m_outputRoot;
    // Drops the trailing slash for the URL but keeps a lone "/" root. "/home/u/out/" opens
    // "/home/u/out".
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    m_ctx.dialogs().openUrl(QUrl::fromLocalFile(folder));
}

void ReadTranFrame::sSpeedButton3Click()
{
    // A stack dialog that lives only for its modal run. It hands the chosen folder back through
    // setOutputRoot and is centred on the main window's work area when one exists.
    OutputFolderDialog form(
        m_ctx, Edit_OutFile, [this](const QString &root) { setOutputRoot(root); }, this);
    form.showCentredOn(m_ctx.mainForm ? m_ctx.mainForm->workArea() : window());
}
