/*
 * Runs the read-aloud and translate screen. Translation uses a configured online service, or, when
 * none is configured, looks the source words up in a local dictionary. Either box, or a captured
 * mouse selection, can be read aloud. Online translation runs translate, then a 100 ms delay, then
 * sendTranslation, which wraps the GET in a BoundedReply with a size and time cap, then
 * translationFinished. Reading runs speak (synthesis on a worker), then startSpeechPlayback, then
 * convert once playback ends or fails to start, then pumpConversion slices, then finishConversion.
 * m_ctx.AutoPlaying marks a reading in progress throughout, m_speechRun discards stale synthesis,
 * and endReading is where every reading path resets the start button.
 */
#include "readtranslatescreen.h"

#include "appcontext.h"
#include "atomicfile.h"
#include "audioexport.h"
#include "boundedreply.h"
#include "codepage.h"
#include "mainwindow.h"
#include "outputfolderdialog.h"
#include "playbackrouting.h"
#include "programpaths.h"
#include "soundplayer.h"
#include "speech.h"
#include "translation.h"
#include "translationservicedialog.h"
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
#include <QSlider>
#include <QStringDecoder>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <optional>

using ScreenPieces::named;

namespace {

// Settings sections: VoiceOut holds the output folder, and Translate holds the service address and
// application id.
const QString kVoiceOut = QStringLiteral("VoiceOut");
const QString kTranslate = QStringLiteral("Translate");
// Player slot the speech WAV plays on; stopReading stops and closes the same slot.
constexpr int kLessonPlayer = 3;
// Upper bound in ms on one pumpConversion slice before it yields to the event loop.
constexpr int kSliceMs = 25;

// A named tool button of at least 64×28 pixels. The default empty hint sets no tooltip.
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
    // hasError covers the whole input, so any invalid UTF-8 sequence sends the bytes to the
    // code-page fallback. Empty input decodes to an empty string.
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
    // Timeouts have already returned; with 15000 ms that message says 15 seconds. A status of 400
    // or above shows the server's code and reason phrase.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400)
        return QStringLiteral("翻译服务返回错误：HTTP %1 %2")
            .arg(status.toInt())
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    // With no HTTP status to show, the network error's enum key is shown, or "?" when the value
    // has no key name.
    const char *name
        = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    return QStringLiteral("无法连接翻译服务（%1）。").arg(QString::fromLatin1(name ? name : "?"));
}

} // namespace

// m_readFile and m_writeFile must be constructed before m_appender, which is built from them.
ReadTranslateScreen::ReadTranslateScreen(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("ReadTranslateScreen"), ActivityKinds::ReadTranslate, parent)
    , m_appender(m_readFile, m_writeFile)
{
    // Widgets first: the connects below use their pointers.
    buildUi();
    m_net = new QNetworkAccessManager(this);

    // One second after enter, this single-shot timer runs checkConnection. sendTranslation changes
    // its interval to 300 ms for later starts.
    m_connectionCheckTimer = named(new QTimer(this), "connectionCheckTimer");
    m_connectionCheckTimer->setInterval(1000);
    m_connectionCheckTimer->setSingleShot(true);
    connect(m_connectionCheckTimer, &QTimer::timeout, this, &ReadTranslateScreen::checkConnection);
    // Sets the 100 ms gap between a translate click and sendTranslation. Clicks within that gap
    // only restart it.
    m_translateDelayTimer = new QTimer(this);
    m_translateDelayTimer->setObjectName(QStringLiteral("translateDelayTimer"));
    m_translateDelayTimer->setSingleShot(true);
    m_translateDelayTimer->setInterval(100);
    connect(m_translateDelayTimer, &QTimer::timeout, this, &ReadTranslateScreen::sendTranslation);
    // Sets the 100 ms gap between the end of playback, or its failure to start, and convert.
    m_convertDelayTimer = new QTimer(this);
    m_convertDelayTimer->setObjectName(QStringLiteral("convertDelayTimer"));
    m_convertDelayTimer->setSingleShot(true);
    m_convertDelayTimer->setInterval(100);
    connect(m_convertDelayTimer, &QTimer::timeout, this, &ReadTranslateScreen::convert);
    // Rearmed by each pumpConversion slice, so the conversion runs in small pieces between other
    // events.
    m_pump = new QTimer(this);
    m_pump->setSingleShot(true);
    m_pump->setInterval(0);
    connect(m_pump, &QTimer::timeout, this, &ReadTranslateScreen::pumpConversion);

    connect(
        m_swapLanguagesButton, &QToolButton::clicked, this, &ReadTranslateScreen::swapLanguages);
    connect(m_translateButton, &QToolButton::clicked, this, &ReadTranslateScreen::translate);
    connect(m_serviceButton, &QToolButton::clicked, this, &ReadTranslateScreen::setUpService);
    connect(m_loadButton, &QToolButton::clicked, this, &ReadTranslateScreen::loadTextFile);
    connect(m_readButton, &QToolButton::clicked, this, &ReadTranslateScreen::readAloud);
    connect(m_stopButton, &QToolButton::clicked, this, &ReadTranslateScreen::stopReading);
    connect(m_convertMp3Box, &QCheckBox::toggled, this, &ReadTranslateScreen::onConvertToggled);
    // fillingControls is true while enter or swapLanguages sets the combos; those callers apply
    // the fonts once themselves.
    connect(m_sourceLanguageBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingControls)
            setBoxFonts();
    });
    connect(m_targetLanguageBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingControls)
            setBoxFonts();
    });
    // Mouse events on a plain text edit arrive at its viewport, so the viewports are filtered.
    for (QPlainTextEdit *m : { m_sourceEdit, m_targetEdit })
        m->viewport()->installEventFilter(this);
}

ReadTranslateScreen::~ReadTranslateScreen()
{
    // Aborting reports the end at once; the screen going away wants no message about it.
    if (m_request)
        m_request->cancel();
    // The reply is disconnected before aborting, so the finished signal that abort raises does not
    // reach checkFinished.
    if (m_check) {
        m_check->disconnect(this);
        m_check->abort();
    }
}

void ReadTranslateScreen::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    auto *top = new QHBoxLayout;
    m_sourceBoxButton
        = named(new QRadioButton(QStringLiteral("原文内容"), this), "sourceBoxButton");
    m_targetBoxButton
        = named(new QRadioButton(QStringLiteral("目标内容"), this), "targetBoxButton");
    m_sourceBoxButton->setChecked(true);
    m_selectionReadBox = named(new QCheckBox(QStringLiteral("鼠标选读"), this), "selectionReadBox");
    m_convertMp3Box = named(new QCheckBox(QStringLiteral("转换MP3"), this), "convertMp3Box");
    m_loadButton
        = toolButton(this, "loadButton", QStringLiteral("载 入"), QStringLiteral("载入文本文件"));
    m_readButton
        = toolButton(this, "readButton", QStringLiteral("开 始"), QStringLiteral("点击开始朗读"));
    m_stopButton
        = toolButton(this, "stopButton", QStringLiteral("停 止"), QStringLiteral("点击停止朗读"));
    m_tempoLabel = named(new QLabel(QStringLiteral("朗读速度"), this), "tempoLabel");
    m_tempoSlider = named(new QSlider(Qt::Horizontal, this), "tempoSlider");
    m_tempoSlider->setRange(-50, 50);
    m_tempoSlider->setMinimumWidth(100);
    for (QWidget *w :
        std::initializer_list<QWidget *> { m_sourceBoxButton, m_targetBoxButton, m_selectionReadBox,
            m_convertMp3Box, m_loadButton, m_readButton, m_stopButton, m_tempoLabel })
        top->addWidget(w);
    top->addWidget(m_tempoSlider, 1);
    layout->addLayout(top);

    m_sourceEdit = named(new QPlainTextEdit(this), "sourceEdit");
    m_sourceEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_targetEdit = named(new QPlainTextEdit(this), "targetEdit");
    m_targetEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *bar = new QHBoxLayout;
    m_sourceLanguageBox = named(new QComboBox(this), "sourceLanguageBox");
    m_toLabel = named(new QLabel(QStringLiteral("到"), this), "toLabel");
    m_targetLanguageBox = named(new QComboBox(this), "targetLanguageBox");
    m_swapLanguagesButton
        = toolButton(this, "swapLanguagesButton", QStringLiteral("⇄"), QStringLiteral("交换语言"));
    m_swapLanguagesButton->setMinimumWidth(36);
    m_translateButton = toolButton(this, "translateButton", QStringLiteral(" 翻  译"));
    m_serviceButton = toolButton(this, "serviceButton", QStringLiteral("翻译服务..."),
        QStringLiteral("设置在线翻译服务"));
    bar->addWidget(m_sourceLanguageBox);
    bar->addWidget(m_toLabel);
    bar->addWidget(m_targetLanguageBox);
    bar->addWidget(m_swapLanguagesButton);
    bar->addStretch();
    bar->addWidget(m_translateButton);
    bar->addWidget(m_serviceButton);
    // Shown only while no service is configured: readServiceSettings sets its visibility.
    m_serviceNoteLabel = named(new QLabel(QStringLiteral(
        "没有设置在线翻译服务：“翻  译”在课程词库和用户词库中查找原文（或选中文字）里的单词，"
        "显示它们的释义。点击“翻译服务...”可以设置在线翻译。"), this), "serviceNoteLabel");
    m_serviceNoteLabel->setWordWrap(true);

    // The target box with its language bar takes 0.45 of the text area.
    auto *lower = new QVBoxLayout;
    lower->addLayout(bar);
    lower->addWidget(m_serviceNoteLabel);
    lower->addWidget(m_targetEdit, 1);
    layout->addWidget(m_sourceEdit, 55);
    layout->addLayout(lower, 45);

    m_savePanel = named(new QWidget(this), "savePanel");
    // The shared output-folder row reads the current root through the first callback and stores a
    // new one through the second, which keeps the box and m_outputRoot in step.
    m_outputFolder = ScreenPieces::makeOutputFolderRow(
        m_savePanel, 64, m_ctx, [this] { return m_outputRoot; },
        [this](const QString &root) { setOutputRoot(root); });
    m_savePanel->layout()->setContentsMargins(0, 0, 0, 0);
    // Hidden until MP3 conversion is ticked; onConvertToggled shows it.
    m_savePanel->hide();
    layout->addWidget(m_savePanel);
}

void ReadTranslateScreen::enter()
{
    // Stays true until the end, so the combo changes here do not each reset fonts; setBoxFonts is
    // called once below.
    fillingControls = true;
    m_tempoSlider->setRange(-50, 50);
    m_tempoSlider->setValue(m_ctx.SharedTempo);
    IniFile &ini = m_ctx.settings();
    setOutputRoot(ini.ReadString(
        kVoiceOut, QStringLiteral("OutPath"), QDir::homePath() + QStringLiteral("/竹溪俄语MP3/")));
    // mkdir makes only the last path level, so the parent must already exist.
    if (!QFileInfo(m_outputRoot).isDir())
        QDir().mkdir(m_outputRoot);
    // Installation settings, never shown or logged.
    readServiceSettings();
    m_sourceLanguageBox->clear();
    m_sourceLanguageBox->addItems(Translation::sourceLanguages());
    m_targetLanguageBox->clear();
    m_targetLanguageBox->addItems(Translation::targetLanguages());
    m_sourceLanguageBox->setCurrentIndex(0);
    m_targetLanguageBox->setCurrentIndex(0);
    setBoxFonts();
    // The check is scheduled only when a service is configured.
    if (!translateBase().isEmpty())
        m_connectionCheckTimer->start();
    fillingControls = false;
}

void ReadTranslateScreen::readServiceSettings()
{
    IniFile &ini = m_ctx.settings();
    // Values are trimmed, so an entry of only spaces counts as unset.
    m_baseUrl = ini.ReadString(kTranslate, QStringLiteral("BaseUrl"), QString()).trimmed();
    m_appId = ini.ReadString(kTranslate, QStringLiteral("AppId"), QString()).trimmed();
    // Read both from enter and after the service dialog, so the note follows the current settings.
    m_serviceNoteLabel->setVisible(translateBase().isEmpty());
}

void ReadTranslateScreen::setUpService()
{
    TranslationServiceDialog dialog(m_ctx.settings(), this);
    // Any result other than Accepted leaves the settings and the screen unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    readServiceSettings();
    // Reset because the new settings may point to another service. The check then runs at once
    // rather than after the timer's delay.
    m_online = false;
    if (!translateBase().isEmpty())
        checkConnection();
}

void ReadTranslateScreen::lookUpInDictionaries()
{
    // The selection when there is one: a learner asks about the words they marked.
    QString text = m_sourceEdit->textCursor().selectedText();
    // selectedText marks line breaks with U+2029; they become newlines.
    text.replace(QChar::ParagraphSeparator, u'\n');
    // With no usable selection, the whole source text is looked up.
    if (text.trimmed().isEmpty())
        text = m_sourceEdit->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    // Built and loaded from the store on the first lookup, then kept for later ones.
    if (!m_dictionary) {
        m_dictionary = std::make_unique<WordDictionary>();
        m_dictionary->load(m_ctx.store());
    }
    m_targetEdit->setPlainText(m_dictionary->lookUpText(text));
}

QString ReadTranslateScreen::translateBase() const
{
    // An empty application id counts as no service even when a base address is set; callers test
    // this for emptiness.
    return m_appId.isEmpty() ? QString() : m_baseUrl;
}

void ReadTranslateScreen::setOutputRoot(const QString &root)
{
    // m_outputRoot always ends with a separator, and the row's box shows the same text.
    m_outputRoot = AudioExport::withTrailingSeparator(root);
    m_outputFolder.folderEdit->setText(m_outputRoot);
}

void ReadTranslateScreen::setBoxFonts()
{
    // Each box gets its font from its own language combo: one family for Russian and another for
    // any other language.
    const auto apply = [](QPlainTextEdit *box, const QString &language) {
        QFont f = box->font();
        f.setFamily(
            Translation::isRussian(language) ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
        box->setFont(f);
    };
    apply(m_sourceEdit, m_sourceLanguageBox->currentText());
    apply(m_targetEdit, m_targetLanguageBox->currentText());
}

// ---------------------------------------------------------------------------------------
// Translation

void ReadTranslateScreen::checkConnection()
{
    // Stopping first lets a direct call from setUpService cancel the pending timed check.
    m_connectionCheckTimer->stop();
    const QString base = translateBase();
    // No service, or a check already in flight: nothing is sent.
    if (base.isEmpty() || m_check)
        return;
    // A HEAD request to the base address only tests reachability; checkFinished reads the result.
    QNetworkRequest request { QUrl(base) };
    request.setTransferTimeout(m_timeoutMs);
    m_check = m_net->head(request);
    QNetworkReply *reply = m_check;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { checkFinished(reply); });
}

void ReadTranslateScreen::checkFinished(QNetworkReply *reply)
{
    // deleteLater, because the reply is still emitting finished. m_check reads null after the
    // deletion, which allows the next check.
    reply->deleteLater();
    // Any answer from the server, an error page included, proves the service can be reached.
    m_online = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!m_online)
        m_ctx.dialogs().message(this, QStringLiteral("提示"),
            QStringLiteral("无法连接至因特网，无法使用在线翻译功能！"), Dialogs::Icon::Warning);
}

void ReadTranslateScreen::translate()
{
    // Ignored for an empty source or while a request is running.
    if (m_sourceEdit->toPlainText().isEmpty() || m_request)
        return;
    // Without a service, translation becomes an immediate dictionary lookup, with no delay and no
    // network.
    if (translateBase().isEmpty()) {
        lookUpInDictionaries();
        return;
    }
    m_translateDelayTimer->start();
}

void ReadTranslateScreen::sendTranslation()
{
    m_translateDelayTimer->stop();
    // Checked again because a request may have started while the timer was armed.
    if (m_request)
        return;
    // When no check has succeeded, another is scheduled in 300 ms. The translation is sent without
    // waiting for it.
    if (!m_online) {
        m_connectionCheckTimer->setInterval(300);
        m_connectionCheckTimer->start();
    }
    // Cleared first, so old text is not mistaken for the new result.
    m_targetEdit->clear();
    const QByteArray url = Translation::requestUrl(translateBase(), m_appId,
        m_sourceEdit->toPlainText(), Translation::languageCode(m_sourceLanguageBox->currentText()),
        Translation::languageCode(m_targetLanguageBox->currentText()));
    // The bytes are taken as already percent-encoded and are not encoded again.
    QNetworkRequest request(QUrl::fromEncoded(url, QUrl::StrictMode));
    request.setTransferTimeout(m_timeoutMs);
    m_translateButton->setEnabled(false);
    // A reply is taken whole into the target box: its size and the time it may take are
    // bounded, so that no server can hold the screen or fill the memory.
    m_request = new BoundedReply(m_net->get(request), kMaxReplyBytes, m_timeoutMs, this);
    // translationFinished receives the body and a refusal text, and re-enables the translate
    // button on every outcome.
    connect(m_request, &BoundedReply::finished, this, &ReadTranslateScreen::translationFinished);
}

void ReadTranslateScreen::translationFinished(const QByteArray &body, const QString &refusal)
{
    // Kept in a local so the reply can still be read after m_request is cleared; deleteLater
    // defers the deletion until control returns to the event loop.
    BoundedReply *request = m_request;
    request->deleteLater();
    m_request = nullptr;
    m_translateButton->setEnabled(true);
    // A non-empty refusal from BoundedReply ends the attempt with that text. Only without one is
    // the network error examined.
    if (!refusal.isEmpty()) {
        m_ctx.dialogs().error(this, QStringLiteral("翻译失败：") + refusal);
        return;
    }
    QNetworkReply *reply = request->reply();
    if (reply->error() != QNetworkReply::NoError) {
        m_ctx.dialogs().error(this, QStringLiteral("翻译失败：") + failureText(reply, m_timeoutMs));
        return;
    }
    QString why;
    // parseReply returns no value when the body cannot be understood, and fills why with the
    // reason.
    const auto text = Translation::parseReply(body, &why);
    if (!text) {
        m_ctx.dialogs().error(
            this, QStringLiteral("翻译失败：翻译服务的回复无法识别（%1）。").arg(why));
        return;
    }
    m_targetEdit->setPlainText(*text);
}

// Each language is looked up in the other list; findText gives -1 for a name that list lacks.
// fillingControls keeps the two index changes from resetting fonts twice.
void ReadTranslateScreen::swapLanguages()
{
    const QString source = m_sourceLanguageBox->currentText();
    const QString target = m_targetLanguageBox->currentText();
    fillingControls = true;
    m_sourceLanguageBox->setCurrentIndex(m_sourceLanguageBox->findText(target));
    m_targetLanguageBox->setCurrentIndex(m_targetLanguageBox->findText(source));
    fillingControls = false;
    setBoxFonts();
}

void ReadTranslateScreen::loadTextFile()
{
    // Cleared before the dialog, so cancelling leaves the box empty.
    m_sourceEdit->clear();
    const QString file = m_ctx.dialogs().openFileName(
        this, QStringLiteral("载入文本文件"), QString(), QStringLiteral("文本文件(*.TXT *.txt)"));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_ctx.dialogs().error(this, file + QStringLiteral(" 文件读取失败！"));
        return;
    }
    // Decoded by decodeTextFile: UTF-8 when valid, otherwise the code-page fallback.
    m_sourceEdit->setPlainText(decodeTextFile(f.readAll()));
}

// ---------------------------------------------------------------------------------------
// Reading aloud and conversion

void ReadTranslateScreen::captureSelection(int box)
{
    QPlainTextEdit *memo = box == 1 ? m_sourceEdit : m_targetEdit;
    (box == 1 ? m_sourceBoxButton : m_targetBoxButton)->setChecked(true);
    // Capture happens only while selection reading is ticked and the box has text.
    if (!m_selectionReadBox->isChecked() || memo->toPlainText().trimmed().isEmpty())
        return;
    const QString selected
        = memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n').trimmed();
    // An empty selection keeps any earlier capture pending.
    if (selected.isEmpty())
        return;
    m_selText = selected;
    m_selBox = box;
    // Stays pending until endReading, so one capture serves one reading.
    m_selPending = true;
}

bool ReadTranslateScreen::eventFilter(QObject *watched, QEvent *event)
{
    // 1 for the source viewport, 2 for the target viewport, 0 for any other object, which goes
    // straight to the base filter.
    const int box = watched == m_sourceEdit->viewport() ? 1
        : watched == m_targetEdit->viewport()           ? 2
                                                        : 0;
    if (box != 0 && event->type() == QEvent::MouseButtonPress)
        (box == 1 ? m_sourceBoxButton : m_targetBoxButton)->setChecked(true);
    if (box != 0 && event->type() == QEvent::MouseButtonRelease) {
        // The box sees the release first, so that its selection is complete.
        const bool handled = Screen::eventFilter(watched, event);
        // Zero delay: captureSelection runs after this release has reached the box.
        QTimer::singleShot(0, this, [this, box] { captureSelection(box); });
        return handled;
    }
    return Screen::eventFilter(watched, event);
}

void ReadTranslateScreen::readAloud()
{
    // Refused while a reading or conversion is still running.
    if (m_ctx.AutoPlaying)
        return;
    int box = m_sourceBoxButton->isChecked() ? 1 : 2;
    QString text = (box == 1 ? m_sourceEdit : m_targetEdit)->toPlainText();
    // A pending capture replaces both the text and the box, so its language decides the voice,
    // whichever radio button is checked now.
    if (m_selectionReadBox->isChecked() && m_selPending) {
        text = m_selText;
        box = m_selBox;
    }
    if (text.trimmed().isEmpty())
        return;
    const QString language = (box == 1 ? m_sourceLanguageBox : m_targetLanguageBox)->currentText();
    // Every language other than Russian is spoken with the Chinese voice.
    speak(text, !Translation::isRussian(language));
}

void ReadTranslateScreen::speak(const QString &text, bool chinese)
{
    m_ctx.AutoPlaying = true;
    m_readButton->setEnabled(false);
    // A new run number for each reading; stopReading increments it too. A synthesis that finishes
    // late sees a mismatch and is dropped.
    const int run = ++m_speechRun;
    const int tempo = m_tempoSlider->value();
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
        // One fixed scratch path under the program folder, shared by every reading.
        const QString wav = ProgramPaths::file(QStringLiteral("temp\\ReadAloud.wav"));
        QDir().mkpath(QFileInfo(wav).path());
        // A failed write ends the reading before anything is played.
        if (!ScratchFile::write(wav, WavFile::toBytes(*pcm))) {
            endReading();
            m_ctx.dialogs().error(this, wav + QStringLiteral(" 文件建立失败！"));
            return;
        }
        startSpeechPlayback(wav);
    });
    // The worker gets copies of the text, language and tempo and reads no widgets.
    watcher->setFuture(QtConcurrent::run([text, language, tempo]() -> std::optional<Pcm> {
        return Speech::synthesize(text, language, tempo);
    }));
}

void ReadTranslateScreen::startSpeechPlayback(const QString &wavFile)
{
    // A non-empty m_speechFile marks this reading's playback as in progress; fillPlaybackEnd and
    // convert test it.
    m_speechFile = wavFile;
    // The name is the output folder plus a timestamp to the second.
    m_mp3Name = m_outputRoot + QStringLiteral("朗读")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))
        + QStringLiteral(".mp3");
    SoundPlayer *player = m_ctx.player;
    // With no player, or a file that will not load, the chain moves straight on to the conversion
    // step.
    if (!player || !player->LoadSound(kLessonPlayer, wavFile)) {
        // Nothing to hear it on: the conversion still runs when asked for.
        m_convertDelayTimer->start();
        return;
    }
    // Tempo 0 at the player, because the speech was already synthesised at the slider's tempo.
    player->SetPlayerVolume(kLessonPlayer, 100);
    // The speech is already at the slider's tempo.
    player->SetTempoPerc(kLessonPlayer, 0);
    if (!player->PlaySound(kLessonPlayer))
        m_convertDelayTimer->start();
}

bool ReadTranslateScreen::fillPlaybackEnd(PlaybackEndState &)
{
    // Claims the shared playback-end handling only during this screen's own reading; the state is
    // not filled.
    return m_ctx.AutoPlaying && !m_speechFile.isEmpty();
}

void ReadTranslateScreen::applyPlaybackEnd(const PlaybackEndDecision &decision)
{
    // StartConvertTimer is the only decision this screen acts on.
    if (decision.step == PlaybackStep::StartConvertTimer)
        m_convertDelayTimer->start();
}

void ReadTranslateScreen::convert()
{
    m_convertDelayTimer->stop();
    // Checked again, since a stop may come between arming the timer and its firing.
    if (!m_ctx.AutoPlaying || m_speechFile.isEmpty())
        return;
    // Without conversion ticked, the reading ends here.
    if (!m_convertMp3Box->isChecked()) {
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

void ReadTranslateScreen::pumpConversion()
{
    QElapsedTimer slice;
    slice.start();
    ExportAppender::Status status = ExportAppender::Status::Working;
    // Copies until the 25 ms slice is spent, the status leaves Working, or AutoPlaying is cleared.
    // With 10 ms per copyNext, three calls run (at 0, 10 and 20 ms) before the pump is rearmed.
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
    // Both files are closed on every ending, before any message is shown.
    m_readFile.CloseFile();
    m_writeFile.CloseFile();
    // A read failure removes the partly written MP3; a write failure only reports.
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
    finishConversion();
}

void ReadTranslateScreen::finishConversion()
{
    // Removes the scratch WAV, records the MP3 for lastMp3, and then plays the completion sound.
    QFile::remove(m_speechFile);
    m_lastMp3 = m_mp3Name;
    endReading();
    ScreenPieces::playOkSound(m_ctx);
}

void ReadTranslateScreen::endReading()
{
    // The common end of every reading path. It clears the running flag, the speech-file marker and
    // any pending capture, and enables the start button again.
    m_ctx.AutoPlaying = false;
    m_speechFile.clear();
    m_selPending = false;
    m_readButton->setEnabled(true);
}

void ReadTranslateScreen::stopReading()
{
    // The order matters. The run number drops a synthesis still in progress, the two timers keep
    // any conversion step from starting, and the files and player are closed before the WAV is
    // removed.
    ++m_speechRun;
    m_convertDelayTimer->stop();
    m_pump->stop();
    m_appender.clear();
    m_readFile.CloseFile();
    m_writeFile.CloseFile();
    if (m_ctx.player) {
        m_ctx.player->StopSound(kLessonPlayer);
        m_ctx.player->CloseSound(kLessonPlayer);
    }
    if (!m_speechFile.isEmpty())
        QFile::remove(m_speechFile);
    endReading();
}

void ReadTranslateScreen::stopAutoReading()
{
    stopReading();
}

void ReadTranslateScreen::closeScreen()
{
    // Stops only while a reading runs, so closing an idle screen touches neither the player nor
    // any files.
    if (m_ctx.AutoPlaying)
        stopReading();
}

void ReadTranslateScreen::onConvertToggled()
{
    // Shows the save row only while conversion is ticked.
    m_savePanel->setVisible(m_convertMp3Box->isChecked());
}
