/*
 * Builds a frameless, fixed-size dialog that shows the product title, a subtitle, the build string
 * and a home-page link, and closes itself as accepted four seconds after each showing. The
 * constructor also runs FormCreate(), which creates the program's sound player and recorder,
 * stores them and a new PlaybackService in the AppContext, registers the voice-name data file and
 * empties the temp folder. The dialog must therefore be constructed before anything reads
 * ctx.player, ctx.recorder or ctx.playback. Each showing centres the dialog on the work area (if
 * one was set), fills the labels and starts the single-shot timer. The timeout and every other way
 * of closing go through done(), which stops the timer.
 */
#include "aboutform.h"

#include "appcontext.h"
#include "playbackservice.h"
#include "productinfo.h"
#include "skin.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "tempfolder.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

/// The product title with a blank after every character, ends trimmed.
QString spacedTitle()
{
    QString out;
    // Loops once per QChar, so "AB" becomes "A B " here and "A B" after trimming.
    for (const QChar c : ProductInfo::kTitle) {
        out.append(c);
        out.append(u' ');
    }
    // trimmed() drops the blank that was appended after the last character.
    return out.trimmed();
}

} // namespace

AboutForm::AboutForm(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(ProductInfo::kTitle);
    setFixedSize(420, 260);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 18);
    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    QFont big = sLabel1->font();
    big.setPointSize(30);
    big.setBold(true);
    sLabel1->setFont(big);
    sLabel1->setAlignment(Qt::AlignCenter);
    auto *subtitle = new QLabel(QStringLiteral("俄语单词、句子与发音学习软件"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    sLabel6 = new QLabel(this);
    sLabel6->setObjectName(QStringLiteral("sLabel6"));
    sLabel6->setAlignment(Qt::AlignCenter);
    sWebLabel1 = new QLabel(this);
    sWebLabel1->setObjectName(QStringLiteral("sWebLabel1"));
    sWebLabel1->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(ProductInfo::kHomePage));
    sWebLabel1->setAlignment(Qt::AlignCenter);
    // The label does not open links by itself, so each click goes to the dialogs service instead.
    connect(sWebLabel1, &QLabel::linkActivated, this,
            [this](const QString &link) { m_ctx.dialogs().openUrl(QUrl(link)); });
    layout->addStretch();
    layout->addWidget(sLabel1);
    layout->addWidget(subtitle);
    layout->addStretch();
    layout->addWidget(sLabel6);
    layout->addWidget(sWebLabel1);

    // Runs before the timer exists; the shared sound components are ready as soon as the
    // constructor returns.
    FormCreate();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(4000);
    // A coarse timer may fire up to 5 % early; the splash shows its full four seconds.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &AboutForm::Timer1Timer);
}

void AboutForm::FormCreate()
{
    Skin::Tint tint;
    // The palette changes only when tintFor accepts the stored SkinColor (default 0); otherwise
    // the dialog keeps its inherited palette.
    if (Skin::tintFor(m_ctx.settings().ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0),
                      &tint))
        setPalette(Skin::palette(tint));

    SoundPlay = new SoundPlayer(this);
    SoundPlay->setObjectName(QStringLiteral("SoundPlay"));
    SoundPlay->PlayListSetLoop(0, false);
    SoundPlay->PlayListSetLoop(1, false);
    SoundPlay->SetSmoothingTimeLength(0, 0, 2000);
    SoundRecorder = new ::SoundRecorder(this);
    SoundRecorder->setObjectName(QStringLiteral("SoundRecorder"));
    // Both objects are children of this dialog, so the context's pointers stay valid as long as
    // the dialog lives.
    m_ctx.player = SoundPlay;
    m_ctx.recorder = SoundRecorder;
    m_ctx.playback = new PlaybackService(m_ctx, this);

    m_ctx.store().configureFile(DbName::kVoicesName, QStringLiteral("data\\VoiceName.Dat"));
    TempFolder::empty(TempFolder::path());
}

void AboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void AboutForm::FormShow()
{
    if (m_workArea) {
        // Worked example: a 800x600 work area at global (100,50) and this 420x260 dialog give x =
        // 100+190 = 290 and y = 50+170 = 220.
        const QPoint origin = m_workArea->mapToGlobal(QPoint(0, 0));
        move(origin.x() + qRound((m_workArea->width() - width()) / 2.0),
             origin.y() + qRound((m_workArea->height() - height()) / 2.0));
    }
    // The labels are refilled on every showing, not once at construction.
    sLabel1->setText(spacedTitle());
    sLabel6->setText(ProductInfo::kBuild);
    // Restarting the timer gives each showing its own full four seconds.
    Timer1->start();
}

void AboutForm::Timer1Timer()
{
    Timer1->stop();
    accept();
}

void AboutForm::done(int)
{
    // Stops the countdown so that no timeout left over from this showing fires after the window
    // has closed.
    Timer1->stop();
    // However the window is closed, it counts as OK.
    QDialog::done(QDialog::Accepted);
}
