/*
 * Builds a frameless, fixed-size dialog that shows the product title, a subtitle, the build string
 * and a home-page link, and accepts itself four seconds after each showing. Construction also runs
 * createSoundComponents(), which sets the skin palette and creates the one SoundPlayer and
 * SoundRecorder as children of the dialog. It then stores them, together with a new
 * PlaybackService, in the AppContext, registers the voice-name data file and empties the temp
 * folder. The window must exist before any code uses ctx.player, ctx.recorder or ctx.playback.
 * Every showing runs placeAndFill(), which centres, fills the labels and starts the single-shot
 * close timer. All closes pass through done(), which stops that timer.
 */
#include "aboutwindow.h"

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
    for (const QChar c : ProductInfo::kTitle) {
        out.append(c);
        out.append(u' ');
    }
    // The loop adds a blank after every QChar, and trimmed() removes the last one, so "AB" yields
    // "A B".
    return out.trimmed();
}

} // namespace

AboutWindow::AboutWindow(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(ProductInfo::kTitle);
    setFixedSize(420, 260);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 18);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont big = m_titleLabel->font();
    big.setPointSize(30);
    big.setBold(true);
    m_titleLabel->setFont(big);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    auto *subtitle = new QLabel(QStringLiteral("俄语单词、句子与发音学习软件"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    m_buildLabel = new QLabel(this);
    m_buildLabel->setObjectName(QStringLiteral("buildLabel"));
    m_buildLabel->setAlignment(Qt::AlignCenter);
    m_homePageLink = new QLabel(this);
    m_homePageLink->setObjectName(QStringLiteral("homePageLink"));
    m_homePageLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(ProductInfo::kHomePage));
    m_homePageLink->setAlignment(Qt::AlignCenter);
    // The label does not open the link on its own; each click is routed through the context's
    // dialogs service.
    connect(m_homePageLink, &QLabel::linkActivated, this,
            [this](const QString &link) { m_ctx.dialogs().openUrl(QUrl(link)); });
    layout->addStretch();
    layout->addWidget(m_titleLabel);
    layout->addWidget(subtitle);
    layout->addStretch();
    layout->addWidget(m_buildLabel);
    layout->addWidget(m_homePageLink);

    // Must run in the constructor, so the shared player, recorder and playback service exist as
    // soon as this window does.
    createSoundComponents();

    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer->setInterval(4000);
    // A coarse timer may fire up to 5 % early; the splash shows its full four seconds.
    m_closeTimer->setTimerType(Qt::PreciseTimer);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &AboutWindow::closeAfterShowing);
}

void AboutWindow::createSoundComponents()
{
    Skin::Tint tint;
    // SkinColor defaults to 0. When tintFor rejects the stored value, the untinted palette is set
    // explicitly.
    if (Skin::tintFor(m_ctx.settings().ReadInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0),
                      &tint))
        setPalette(Skin::palette(tint));
    else
        setPalette(Skin::untintedPalette());

    m_player = new SoundPlayer(this);
    m_player->setObjectName(QStringLiteral("player"));
    m_player->PlayListSetLoop(0, false);
    m_player->PlayListSetLoop(1, false);
    m_player->SetSmoothingTimeLength(0, 0, 2000);
    m_recorder = new SoundRecorder(this);
    m_recorder->setObjectName(QStringLiteral("recorder"));
    // The objects are owned by this dialog, so the context pointers are valid for as long as the
    // window lives.
    m_ctx.player = m_player;
    m_ctx.recorder = m_recorder;
    m_ctx.playback = new PlaybackService(m_ctx, this);

    m_ctx.store().configureFile(DbName::kVoicesName, QStringLiteral("data\\VoiceName.Dat"));
    // The temp folder is emptied at each construction of the window.
    TempFolder::empty(TempFolder::path());
}

void AboutWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeAndFill();
}

void AboutWindow::placeAndFill()
{
    if (m_workArea) {
        // Example: a 800x600 work area at global (100,50) with this 420x260 window moves it to
        // (290,220). With no work area, the window manager's position stands.
        const QPoint origin = m_workArea->mapToGlobal(QPoint(0, 0));
        move(origin.x() + qRound((m_workArea->width() - width()) / 2.0),
             origin.y() + qRound((m_workArea->height() - height()) / 2.0));
    }
    m_titleLabel->setText(spacedTitle());
    m_buildLabel->setText(ProductInfo::kBuild);
    // start() restarts a running timer, so each showing stays up the full four seconds.
    m_closeTimer->start();
}

void AboutWindow::closeAfterShowing()
{
    m_closeTimer->stop();
    accept();
}

void AboutWindow::done(int)
{
    // Stopping here keeps a timeout from this showing from firing after a manual close.
    m_closeTimer->stop();
    // However the window is closed, it counts as OK.
    QDialog::done(QDialog::Accepted);
}
