/*
 * Tests the read-and-translate screen against TinyHttpServer, a local HTTP server whose reply mode
 * each test sets. The tests cover the exact request sent, how each kind of failed reply is
 * reported, the dictionary lookup used when no service is set, the service dialog, the warning for
 * an unreachable service, swapping languages, selection capture and reading aloud. init makes a
 * new server and harness and points the output folder at "out" in the shared program folder. open
 * may first write the service URL and AppId, then opens the screen and cuts its timeout to 700 ms
 * so that slow cases fail within a second. Two tests need real sound and skip without a "mic"
 * input.
 */
#include "appcontext.h"
#include "exportscreens.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "readtranslatescreen.h"
#include "translationservicedialog.h"
#include "screenharness.h"
#include "sounddecoder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// open writes this AppId. The success test expects it in the request, and the failure test checks
// that no error message contains it.
const QString kAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

/// A one-purpose HTTP server on 127.0.0.1: records each request line and answers as told.
class TinyHttpServer : public QTcpServer
{
public:
    enum class Mode { Reply, Status500, Silent, Unannounced, Dribble };

    // Port 0 lets the system pick a free port, which base reads back.
    TinyHttpServer() { listen(QHostAddress::LocalHost, 0); }

    // Read at each request, so a test may change it after the screen has opened.
    Mode mode = Mode::Reply;
    QByteArray body;
    // Holds request lines in arrival order, including any HEAD requests.
    QList<QByteArray> requests;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

protected:
    // Each connection gets a socket owned by the server. Its bytes pile up in m_buffers until the
    // header end arrives; then the request line is logged and answered according to mode.
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            // A request split over several reads waits here for the blank line that ends the
            // headers.
            if (!buffer.contains("\r\n\r\n"))
                return;
            // The first line holds the method, the path with its query, and the HTTP version,
            // which is what the tests compare.
            const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
            requests << line;
            buffer.clear();
            // HEAD always gets an empty 200, whatever the mode.
            if (line.startsWith("HEAD")) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            // No reply and no close, so the request hangs until the client gives up on its own.
            if (mode == Mode::Silent)
                return;
            if (mode == Mode::Unannounced) {
                // No length: the body ends when the connection closes.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n"
                              "Connection: close\r\n\r\n"
                    + body);
                socket->disconnectFromHost();
                return;
            }
            if (mode == Mode::Dribble) {
                // One byte at a time, never long enough apart for a transfer timeout.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n");
                // The timer is a child of the socket, so it goes away with it.
                auto *drip = new QTimer(socket);
                // sent counts the bytes written so far; mutable lets the lambda advance its own
                // copy.
                connect(drip, &QTimer::timeout, socket, [socket, drip, sent = qsizetype(0), this]() mutable {
                    if (sent < body.size())
                        socket->write(body.mid(sent++, 1));
                    else
                        drip->stop();
                });
                // At one byte every 150 ms, the trickle case's body of 8 + 200 + 9 = 217 bytes
                // needs about 32 s. That is far beyond the 700 ms timeout, while no gap is longer
                // than 150 ms.
                drip->start(150);
                return;
            }
            // A 500 status still carries the body and the close.
            const QByteArray status
                = mode == Mode::Status500 ? "500 Internal Server Error" : "200 OK";
            socket->write("HTTP/1.1 " + status
                + "\r\nContent-Type: application/xml\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

private:
    // Holds unparsed request bytes per socket.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

class TestReadTranslateScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void translationSendsEveryByteEncoded_data();
    void translationSendsEveryByteEncoded();
    void failedTranslationReportsAndLeavesTargetEmpty_data();
    void failedTranslationReportsAndLeavesTargetEmpty();
    void withoutServiceSettingsTranslateExplains();
    void unreachableServiceWarnsOnEntry();
    void swapExchangesLanguagesAndFonts();
    void selectionIsCapturedOnlyWhenTicked();
    void readAloudConvertsToMp3InTheOutputRoot();
    void readAloudIsHeard();

private:
    // When configured is set, the service settings are written first; base defaults to this test's
    // server.
    ReadTranslateScreen *open(bool configured, const QString &base = {});

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<ScreenHarness> m_h;
    std::unique_ptr<TinyHttpServer> m_server;
    ReadTranslateScreen *m_screen = nullptr;
};

void TestReadTranslateScreen::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    registerExportScreens();
}

void TestReadTranslateScreen::init()
{
    // A new server for each test, so modes and logged requests never carry over.
    m_server = std::make_unique<TinyHttpServer>();
    QVERIFY(m_server->isListening());
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    QVERIFY(m_h->exposed);
    // Read-aloud output goes under "out" in the program folder.
    m_h->ctx->settings().WriteString("VoiceOut", "OutPath", m_folder->file(QStringLiteral("out")));
}

void TestReadTranslateScreen::cleanup()
{
    // The harness is released before the server.
    m_h.reset();
    m_server.reset();
    m_screen = nullptr;
}

ReadTranslateScreen *TestReadTranslateScreen::open(bool configured, const QString &base)
{
    if (configured) {
        // Only writes settings, which the screen opened below then finds.
        m_h->ctx->settings().WriteString(
            "Translate", "BaseUrl", base.isEmpty() ? m_server->base() : base);
        m_h->ctx->settings().WriteString("Translate", "AppId", kAppId);
    }
    m_h->main->openScreen(10);
    // Null when the current screen is not a ReadTranslateScreen, which the callers' QVERIFY turns
    // into a failure.
    m_screen = qobject_cast<ReadTranslateScreen *>(m_h->ctx->CurrentScreen.data());
    if (m_screen)
        m_screen->setTimeoutMs(700);
    return m_screen;
}

void TestReadTranslateScreen::translationSendsEveryByteEncoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("query");
    // Qt's URL class writes percent-encoded letters and digits as themselves (the same URL by
    // RFC 3986), so "%61%62%63" reaches the server as "abc"; every other byte stays encoded.
    QTest::newRow("abc ru to simplified")
        << "abc" << 0 << 0 << QByteArray("&text=abc&from=ru&to=zh-CHS");
    // The Cyrillic я is UTF-8 D1 8F. The space, & and = are encoded, so the text cannot add a
    // query parameter of its own.
    QTest::newRow("ru to traditional")
        << "я &x=1" << 0 << 1 << QByteArray("&text=%D1%8F%20%26x%3D1&from=ru&to=zh-CHT");
    // As the expected query shows, source index 1 is zh-CHS and target index 2 is ru. 好 is the
    // three UTF-8 bytes E5 A5 BD.
    QTest::newRow("simplified to ru")
        << "好 1" << 1 << 2 << QByteArray("&text=%E5%A5%BD%201&from=zh-CHS&to=ru");
}

void TestReadTranslateScreen::translationSendsEveryByteEncoded()
{
    QFETCH(QString, text);
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QByteArray, query);
    QVERIFY(open(true));
    // Waits for the screen to report online before translating.
    QTRY_VERIFY(m_screen->online());
    // The reply wraps the text in a string element with an escaped ampersand, which must come out
    // as a plain &.
    m_server->body = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">译文 "
                     "&amp; перевод</string>";
    findWidget<QComboBox>(m_screen, "sourceLanguageBox")->setCurrentIndex(source);
    findWidget<QComboBox>(m_screen, "targetLanguageBox")->setCurrentIndex(target);
    findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->setPlainText(text);
    // The old target text must be replaced, not appended to.
    findWidget<QPlainTextEdit>(m_screen, "targetEdit")->setPlainText(QStringLiteral("old"));
    findWidget<QToolButton>(m_screen, "translateButton")->click();
    QTRY_COMPARE(findWidget<QPlainTextEdit>(m_screen, "targetEdit")->toPlainText(),
        QStringLiteral("译文 & перевод"));
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 0);
    const QByteArray request = m_server->requests.last();
    // The request starts with the fixed path and the AppId and ends with the encoded text and the
    // language pair.
    QVERIFY2(request.startsWith("GET /V2/http.svc/Translate?appId=" + kAppId.toLatin1() + "&text="),
        request.constData());
    QVERIFY2(request.endsWith(query + " HTTP/1.1"), request.constData());
    // The source text is left as typed.
    QCOMPARE(findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->toPlainText(), text);
}

void TestReadTranslateScreen::failedTranslationReportsAndLeavesTargetEmpty_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    // Each row gives a server mode, the body to send and words that the error message must
    // contain.
    QTest::newRow("HTTP 500") << int(TinyHttpServer::Mode::Status500)
                              << QByteArray("<string>x</string>") << "HTTP 500";
    QTest::newRow("malformed XML")
        << int(TinyHttpServer::Mode::Reply) << QByteArray("<html><body>busy") << "无法识别";
    QTest::newRow("no answer") << int(TinyHttpServer::Mode::Silent) << QByteArray() << "秒内没有";
    // 3 << 20 gives 3 MiB of 'a', three times the 1 MB named in the message. It is sent once with
    // Content-Length and once without.
    const QByteArray huge = "<string>" + QByteArray(3 << 20, 'a') + "</string>";
    QTest::newRow("huge reply, length announced")
        << int(TinyHttpServer::Mode::Reply) << huge << "超过 1 MB";
    QTest::newRow("huge reply, length unannounced")
        << int(TinyHttpServer::Mode::Unannounced) << huge << "超过 1 MB";
    // Each byte comes in time, the whole never does: the request has a deadline of its own.
    QTest::newRow("reply trickled byte by byte") << int(TinyHttpServer::Mode::Dribble)
        << QByteArray("<string>") + QByteArray(200, 'a') + "</string>" << "没有完成回复";
}

void TestReadTranslateScreen::failedTranslationReportsAndLeavesTargetEmpty()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    QVERIFY(open(true));
    QTRY_VERIFY(m_screen->online());
    // The mode is set only after the screen is online, so the entry check was answered normally.
    m_server->mode = TinyHttpServer::Mode(mode);
    m_server->body = body;
    findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->setPlainText(QStringLiteral("Добрый день"));
    findWidget<QPlainTextEdit>(m_screen, "targetEdit")->setPlainText(QStringLiteral("old"));
    findWidget<QToolButton>(m_screen, "translateButton")->click();
    // With no answer, the screen's busy state can be inspected while the request is still open.
    if (TinyHttpServer::Mode(mode) == TinyHttpServer::Mode::Silent) {
        QTRY_VERIFY(m_screen->translating());
        QVERIFY(!findWidget<QToolButton>(m_screen, "translateButton")->isEnabled());
        // The target is already emptied while the request runs.
        QVERIFY(findWidget<QPlainTextEdit>(m_screen, "targetEdit")->toPlainText().isEmpty());
        // The window keeps serving events while the request waits.
        bool ticked = false;
        // A 20 ms timer that fires proves the event loop runs during the request.
        QTimer::singleShot(20, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(m_screen->translating());
    }
    // The last logged request must be the GET, not a HEAD.
    QTRY_VERIFY(!m_server->requests.isEmpty() && m_server->requests.last().startsWith("GET"));
    // The 700 ms timeout ends every case well within the 5 s allowed here.
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->translating(), 5000);
    QVERIFY(findWidget<QToolButton>(m_screen, "translateButton")->isEnabled());
    QVERIFY(findWidget<QPlainTextEdit>(m_screen, "targetEdit")->toPlainText().isEmpty());
    // Exactly one dialog is expected, with the caption, the failure prefix and the reason from the
    // table.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    const Dialogs::Shown box = m_h->ctx->dialogs().shown().first();
    QCOMPARE(box.caption, QStringLiteral("提示"));
    QVERIFY2(box.text.startsWith(QStringLiteral("翻译失败：")) && box.text.contains(reason),
        qPrintable(box.text));
    // The AppId sent in the URL must not leak into the message.
    QVERIFY(!box.text.contains(kAppId));
}

void TestReadTranslateScreen::withoutServiceSettingsTranslateExplains()
{
    QVERIFY(open(false));
    // An empty source does nothing.
    findWidget<QToolButton>(m_screen, "translateButton")->click();
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 0);
    // The screen says how a service is set, and looks the words up in the dictionaries.
    QVERIFY(findWidget<QLabel>(m_screen, "serviceNoteLabel")->isVisibleTo(m_screen));
    QVERIFY(findWidget<QLabel>(m_screen, "serviceNoteLabel")->text().contains(
        QStringLiteral("翻译服务...")));
    auto *source = findWidget<QPlainTextEdit>(m_screen, "sourceEdit");
    auto *target = findWidget<QPlainTextEdit>(m_screen, "targetEdit");
    // Without a service, each word is looked up in lower case, in order. The dictionary name
    // follows each entry, and a not-found line stands for a word missing from every dictionary.
    source->setPlainText(QStringLiteral("Мама и СТОЛ, самолёт."));
    findWidget<QToolButton>(m_screen, "translateButton")->click();
    QCOMPARE(target->toPlainText(),
        QStringLiteral("мама [名] 妈妈（俄语入门词汇）\n"
                       "и [连] 和；而（俄语高频词汇）\n"
                       "стол (м.) [名] 桌子（俄语高频词汇）\n"
                       "самолёт：词典中没有找到。"));
    // A selection is looked up alone.
    QTextCursor cursor = source->textCursor();
    // Positions 7 to 11 of "Мама и СТОЛ, самолёт." cover СТОЛ alone, stopping before the comma.
    cursor.setPosition(7);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    source->setTextCursor(cursor);
    findWidget<QToolButton>(m_screen, "translateButton")->click();
    QCOMPARE(target->toPlainText(), QStringLiteral("стол (м.) [名] 桌子（俄语高频词汇）"));
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 0);
    QVERIFY(!m_screen->translating());
    // Longer than the 700 ms timeout, so any request would have arrived by now.
    QTest::qWait(1200); // no connectivity check without a service
    QVERIFY(m_server->requests.isEmpty());

    // The service is set in a dialog, not in a file.
    TranslationServiceDialog dialog(m_h->ctx->settings());
    QVERIFY(findWidget<QLabel>(&dialog, "explanationLabel")->text().contains(QStringLiteral("AppId")));
    // Spaces around the URL are trimmed before saving, as the read-back shows.
    findWidget<QLineEdit>(&dialog, "baseUrlEdit")->setText(u' ' + m_server->base() + u' ');
    findWidget<QLineEdit>(&dialog, "appIdEdit")->setText(kAppId);
    findWidget<QPushButton>(&dialog, "confirmButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_h->ctx->settings().ReadString("Translate", "BaseUrl", {}), m_server->base());
    QCOMPARE(m_h->ctx->settings().ReadString("Translate", "AppId", {}), kAppId);
    // Leaving and reopening without writing settings shows that the dialog's values alone hide the
    // note and bring the screen online.
    m_h->main->showFirstPage();
    QVERIFY(open(false));
    QVERIFY(!findWidget<QLabel>(m_screen, "serviceNoteLabel")->isVisibleTo(m_screen));
    QTRY_VERIFY(m_screen->online());
}

void TestReadTranslateScreen::unreachableServiceWarnsOnEntry()
{
    const QString closed = m_server->base();
    // Closing the server leaves its port refusing connections while the screen is still pointed at
    // it.
    m_server->close();
    QVERIFY(open(true, closed));
    QTRY_COMPARE_WITH_TIMEOUT(m_h->ctx->dialogs().shown().size(), 1, 5000);
    const Dialogs::Shown box = m_h->ctx->dialogs().shown().first();
    // The warning comes on entry, before any translation is asked for.
    QCOMPARE(box.text, QStringLiteral("无法连接至因特网，无法使用在线翻译功能！"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QVERIFY(!m_screen->online());
}

void TestReadTranslateScreen::swapExchangesLanguagesAndFonts()
{
    QVERIFY(open(false));
    QCOMPARE(findWidget<QComboBox>(m_screen, "sourceLanguageBox")->currentText(),
        QStringLiteral("俄语"));
    QCOMPARE(findWidget<QComboBox>(m_screen, "targetLanguageBox")->currentText(),
        QStringLiteral("汉语（简体）"));
    QCOMPARE(findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->font().family(),
        QStringLiteral("Tahoma"));
    findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->setPlainText(QStringLiteral("Привет"));
    findWidget<QPlainTextEdit>(m_screen, "targetEdit")->setPlainText(QStringLiteral("你好"));
    // Languages and fonts swap, but the texts stay in their boxes.
    findWidget<QToolButton>(m_screen, "swapLanguagesButton")->click();
    QCOMPARE(findWidget<QComboBox>(m_screen, "sourceLanguageBox")->currentText(),
        QStringLiteral("汉语（简体）"));
    QCOMPARE(findWidget<QComboBox>(m_screen, "targetLanguageBox")->currentText(),
        QStringLiteral("俄语"));
    QCOMPARE(findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->font().family(),
        QStringLiteral("宋体"));
    QCOMPARE(findWidget<QPlainTextEdit>(m_screen, "targetEdit")->font().family(),
        QStringLiteral("Tahoma"));
    QCOMPARE(findWidget<QPlainTextEdit>(m_screen, "sourceEdit")->toPlainText(),
        QStringLiteral("Привет"));
    QCOMPARE(
        findWidget<QPlainTextEdit>(m_screen, "targetEdit")->toPlainText(), QStringLiteral("你好"));
}

void TestReadTranslateScreen::selectionIsCapturedOnlyWhenTicked()
{
    QVERIFY(open(false));
    findWidget<QPlainTextEdit>(m_screen, "targetEdit")
        ->setPlainText(QStringLiteral("один два три"));
    QTextCursor c = findWidget<QPlainTextEdit>(m_screen, "targetEdit")->textCursor();
    c.setPosition(4);
    // Positions 4 to 9 select " два " with both spaces. The expected capture is the bare word, so
    // the captured text is trimmed.
    c.setPosition(9, QTextCursor::KeepAnchor);
    findWidget<QPlainTextEdit>(m_screen, "targetEdit")->setTextCursor(c);
    // Unticked, the target box gets selected but nothing is captured, so capturedBox stays 0.
    m_screen->captureSelection(2);
    QVERIFY(findWidget<QRadioButton>(m_screen, "targetBoxButton")->isChecked());
    QCOMPARE(m_screen->capturedBox(), 0);
    findWidget<QCheckBox>(m_screen, "selectionReadBox")->setChecked(true);
    // Ticked, the box number and the trimmed text are captured.
    m_screen->captureSelection(2);
    QCOMPARE(m_screen->capturedBox(), 2);
    QCOMPARE(m_screen->capturedText(), QStringLiteral("два"));
}

void TestReadTranslateScreen::readAloudConvertsToMp3InTheOutputRoot()
{
    QVERIFY(open(false));
    // Matches the OutPath written in init, plus a trailing slash.
    const QString root = m_folder->file(QStringLiteral("out")) + u'/';
    QCOMPARE(findWidget<QLineEdit>(m_screen, "outputFolderEdit")->text(), root);
    // The save panel shows only while MP3 conversion is ticked.
    QVERIFY(!findWidget<QWidget>(m_screen, "savePanel")->isVisibleTo(m_screen));
    findWidget<QCheckBox>(m_screen, "convertMp3Box")->click();
    QVERIFY(findWidget<QWidget>(m_screen, "savePanel")->isVisibleTo(m_screen));
    findWidget<QPlainTextEdit>(m_screen, "sourceEdit")
        ->setPlainText(QStringLiteral("Здравствуйте! Как дела?"));
    findWidget<QToolButton>(m_screen, "readButton")->click();
    // AutoPlaying is set while the text is read and cleared when it is done.
    QVERIFY(m_h->ctx->AutoPlaying);
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->lastMp3().isEmpty(), 30000);
    QVERIFY(!m_h->ctx->AutoPlaying);
    // The MP3 is written directly in the output root.
    QCOMPARE(QFileInfo(m_screen->lastMp3()).path() + u'/', root);
    const auto pcm = SoundDecoder::decodeFile(m_screen->lastMp3());
    QVERIFY(pcm);
    QCOMPARE(pcm->sampleRate, 44100);
    // The MP3 decodes at 44100 Hz to more than 800 ms, and the temporary WAV under Temp is
    // removed.
    QVERIFY(pcm->durationMs() > 800);
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("Temp/ReadAloud.wav"))));
}

void TestReadTranslateScreen::readAloudIsHeard()
{
    int mic = -1;
    // The last input named "mic" within the recorder's device count wins. value gives a default
    // device past the end of Qt's list.
    for (int d = 0; d < m_h->recorder->GetInputDevicesCount(); ++d) {
        if (QMediaDevices::audioInputs().value(d).id() == "mic")
            mic = d;
    }
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // Reading plays on the real output, which the "mic" monitor records.
    m_h->player->setUseOutputDevice(true);
    QVERIFY(open(false));
    findWidget<QRadioButton>(m_screen, "targetBoxButton")->setChecked(true);
    findWidget<QComboBox>(m_screen, "targetLanguageBox")
        ->setCurrentIndex(2); // the target box holds Russian
    findWidget<QPlainTextEdit>(m_screen, "targetEdit")
        ->setPlainText(QStringLiteral("Доброе утро! Как ваши дела сегодня?"));
    QSignalSpy finalized(m_h->recorder.get(), &SoundRecorder::OnRecordingFinalizationDone);
    // Recording starts before the reading, so the start of the speech is captured.
    QCOMPARE(m_h->recorder->StartFromDirectSoundDevice(mic, 0), 0);
    findWidget<QToolButton>(m_screen, "readButton")->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 20000);
    // A short wait catches the tail of the speech before stopping.
    QTest::qWait(300);
    QCOMPARE(m_h->recorder->RecorderStop(), 0);
    // The recording is read only after finalization is signalled.
    QVERIFY(finalized.wait(2000));
    const auto recording = m_h->recorder->GetRecordedSound();
    QVERIFY(recording);
    double peak = 0.0;
    // The loudest 100 ms slice: speech was heard on the device.
    for (qsizetype f = 0; f + 4410 <= recording->frames(); f += 4410) {
        double sum = 0.0;
        for (qsizetype i = f * recording->channels; i < (f + 4410) * recording->channels; ++i)
            sum += double(recording->samples[size_t(i)]) * recording->samples[size_t(i)];
        peak = std::max(peak, std::sqrt(sum / (4410.0 * recording->channels)));
    }
    QVERIFY2(peak > 500, qPrintable(QString::number(peak)));
    QVERIFY(m_screen->lastMp3().isEmpty()); // not converted unless asked
}

QTEST_MAIN(TestReadTranslateScreen)
#include "test_readtranslatescreen.moc"
