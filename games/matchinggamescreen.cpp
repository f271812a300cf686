/*
 * Runs the matching game: a grid of cards, five to a row, laid over a background picture picked at
 * random. reloadLesson loads the lesson, refuses one with fewer than kPairs words, and shuffles
 * the word/meaning pairs. The deal timer then runs dealBoard, which resets every card widget,
 * deals through MatchingBoard, redraws each card and picks a new background. Each click goes
 * through MatchingBoard::click, and its outcome decides which cards are redrawn, the sounds, the
 * countdown and the win timer. The deal timer also gates clicks: while it is pending, the board
 * ignores them.
 */
#include "matchinggamescreen.h"

#include "appcontext.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessontable.h"
#include "playbackservice.h"
#include "soundplayer.h"
#include "wordtext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The settings section of this game, given to GameScreen for the shared switches.
const QString kSection = QStringLiteral("Game01");

// Sets the label's text colour through a copy of its palette.
void setTextColour(QLabel *text, const QColor &colour)
{
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, colour);
    text->setPalette(pal);
}

} // namespace

MatchingGameScreen::MatchingGameScreen(AppContext &ctx, QWidget *parent)
    : GameScreen(
        ctx, QStringLiteral("MatchingGameScreen"), ActivityKinds::WordGame1, kSection, parent)
{
    // Pictures in this game are scaled to 30 pixels high.
    m_iconSize = 30;
    // One table serves both dealing and sound lookup; it is filled in lesson order and never
    // trimmed.
    m_table = new LessonTable(LessonLayout::WordTemp, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar(false));
    buildBoard();
    v->addWidget(m_boardArea, 1);

    connect(lessonLoadTimer, &QTimer::timeout, this, &MatchingGameScreen::reloadLesson);
    connect(m_dealTimer, &QTimer::timeout, this, &MatchingGameScreen::dealBoard);
    connect(m_winTimer, &QTimer::timeout, this, &MatchingGameScreen::announceWin);
}

void MatchingGameScreen::buildBoard()
{
    m_boardArea = new QWidget(this);
    m_boardArea->setObjectName(QStringLiteral("boardArea"));
    // The picture lies under the grid and follows its size (see eventFilter).
    m_backgroundPicture = new QLabel(m_boardArea);
    m_backgroundPicture->setObjectName(QStringLiteral("backgroundPicture"));
    m_backgroundPicture->setScaledContents(true);
    m_backgroundPicture->lower();
    // Resizes of the board area reach eventFilter, which keeps the background picture covering it.
    m_boardArea->installEventFilter(this);

    auto *grid = new QGridLayout(m_boardArea);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(6);
    for (int k = 1; k <= MatchingBoard::kCards; ++k) {
        const Card c = makeCard(m_boardArea, k, true);
        // The picture sits above the text (pictureOnTop) at a fixed 32 px height.
        c.picture->setFixedHeight(32);
        // Card k goes to row (k-1)/5 and column (k-1)%5; for example, card 7 lands in row 1,
        // column 1.
        grid->addWidget(c.panel, (k - 1) / 5, (k - 1) % 5);
    }
    // Five equal columns and six equal rows keep every card the same size.
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < 6; ++r)
        grid->setRowStretch(r, 1);
}

bool MatchingGameScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only follows the board area's resizes; every event still goes on to GameScreen's
    // filter.
    if (watched == m_boardArea && event->type() == QEvent::Resize)
        m_backgroundPicture->setGeometry(m_boardArea->rect());
    return GameScreen::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Entry, load, deal

void MatchingGameScreen::enter()
{
    // Unlike the line game, the unit name is read too.
    enterCommon(true);
    m_pictureCount = 0;
    // The count of stored background pictures stays 0 if the query yields nothing, and then no
    // background is shown.
    if (auto n = m_ctx.store()
                     .database(DbName::kResourceData)
                     .select(QStringLiteral("select count(*) as N from PIC")))
        m_pictureCount = n->value(0, u"N").toInt();
    // Any board from an earlier visit is dropped, and all cards show blank with their pictures
    // hidden until the first deal.
    m_pairs.clear();
    m_board.clear();
    resetBoard(true);
    fillingControls = false;
    lessonLoadTimer->start();
    scheduleLessonHint();
}

void MatchingGameScreen::resetBoard(bool pictures)
{
    for (int k = 1; k <= MatchingBoard::kCards; ++k) {
        const Card &c = card(k);
        c.panel->show();
        c.panel->setHighlighted(false);
        CardText *text = c.text;
        text->clear();
        QFont f = text->cardFont();
        f.setBold(false);
        text->setCardFont(f);
        setTextColour(text, Qt::black);
        if (pictures)
            c.picture->hide();
    }
}

void MatchingGameScreen::reloadLesson()
{
    lessonLoadTimer->stop();
    // A deal or win still pending belongs to the board this load replaces.
    m_dealTimer->stop();
    m_winTimer->stop();
    m_noTimeLimitBox->setEnabled(true);
    m_countdownTimer->stop();
    m_gameTime = readGameTime();
    setGauge(m_gameTime, m_gameTime);

    // Rows come in lesson order; the shuffle below, driven by m_rng, decides the order instead, so
    // a seeded generator repeats it.
    const int rows = loadWords({ m_table }, false);
    if (rows < 0 || m_table->RecordCount() < MatchingBoard::kPairs) {
        // Nothing of the last board stays playable under a lesson it does not belong to.
        m_pairs.clear();
        m_board.clear();
        resetBoard(true);
        // loadWords has already reported a failed load (rows < 0), so only a lesson that is too
        // short gets this message.
        if (rows >= 0)
            m_ctx.dialogs().message(this, QStringLiteral("提示"),
                QStringLiteral("当前单词数量少于15个，请重新选择词库"), Dialogs::Icon::Information);
        return;
    }
    QList<GamePair> pairs;
    pairs.reserve(m_table->RecordCount());
    for (int row = 0; row < m_table->RecordCount(); ++row)
        pairs.append({ WordText::removeBrackets(m_table->value(row, u"DanCi").toString()),
            m_table->value(row, u"CiYi").toString() });
    m_pairs = WordGames::shuffled(pairs, m_rng);
    m_dealTimer->start();
}

void MatchingGameScreen::dealBoard()
{
    m_dealTimer->stop();
    m_countdown.reset(m_gameTime);
    // Picture visibility is left as it is here and set from the picture switch once all cards are
    // drawn.
    resetBoard(false);
    m_board.deal(m_pairs, m_rng);
    for (int k = 1; k <= MatchingBoard::kCards; ++k)
        showCard(k);
    showPictures(m_iconHintsBox->isChecked());
    showBackground();
}

void MatchingGameScreen::showCard(int k)
{
    const MatchingBoard::Card &c = m_board.card(k);
    const Card &widgets = card(k);
    CardText *text = widgets.text;
    const bool selected = m_board.selected() == k;
    // A word shows its stress; the board keeps the stored word, which finds its sound.
    text->setText(c.side == MatchingBoard::Side::Word ? m_ctx.stressMarks().apply(c.text) : c.text);
    // The font is rebuilt for each card: the meaning font for meanings and Tahoma for the rest, 16
    // px, bold only when selected.
    QFont f(
        c.side == MatchingBoard::Side::Meaning ? QStringLiteral("宋体") : QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    f.setBold(selected);
    text->setCardFont(f);
    // Words are red, meanings blue, and cards with no side black.
    setTextColour(text,
        c.side == MatchingBoard::Side::Word          ? Qt::red
            : c.side == MatchingBoard::Side::Meaning ? Qt::blue
                                                     : Qt::black);
    widgets.picture->setPixmap(icon(c.icon));
    widgets.panel->setHighlighted(selected);
    // A card stays visible while the board marks it shown or while it has no side; every other
    // card is hidden.
    widgets.panel->setVisible(c.shown || c.side == MatchingBoard::Side::None);
}

void MatchingGameScreen::showBackground()
{
    // A result above 0 is a 1-based position among the PIC rows in ID order; for example, 3 reads
    // with offset 2. Anything else leaves the picture empty.
    m_background = WordGames::backgroundRecord(m_pictureCount, m_rng);
    QPixmap pm;
    if (m_background > 0) {
        auto row = m_ctx.store()
                       .database(DbName::kResourceData)
                       .select(QStringLiteral("select PIC from PIC order by ID limit 1 offset :o"),
                           { { QStringLiteral("o"), m_background - 1 } });
        if (row && row->RecordCount() > 0)
            pm.loadFromData(row->value(0, u"PIC").toByteArray());
    }
    m_backgroundPicture->setPixmap(pm);
    // The geometry is set here too, since a new picture brings no resize event.
    m_backgroundPicture->setGeometry(m_boardArea->rect());
}

// ---------------------------------------------------------------------------------------
// Play

void MatchingGameScreen::speak(const QString &word)
{
    // Nothing is spoken unless speaking is switched on and a playback service exists.
    if (!m_speakBox->isChecked() || !m_ctx.playback)
        return;
    m_ctx.playback->PlayWordSound(
        *m_table, word, true, m_speedSlider->value(), &WordText::removeBrackets);
}

void MatchingGameScreen::clickCard(int k)
{
    // The board on show is about to be replaced by the deal: it takes no more clicks.
    if (m_dealTimer->isActive())
        return;
    // Every click first silences the effect player, so a new effect never overlaps the last one.
    if (SoundPlayer *sp = m_ctx.player) {
        sp->StopSound(kEffectPlayer);
        sp->CloseSound(kEffectPlayer);
    }
    const MatchingBoard::Click c = m_board.click(k);
    if (c.outcome == MatchingBoard::Outcome::Ignored)
        return;
    if (c.firstClick)
        m_countdownTimer->start();
    const bool hints = m_soundHintsBox->isChecked();
    // Effects play only while sound hints are switched on.
    const auto effect = [this, hints](const char *file) {
        if (hints)
            playEffect(QString::fromLatin1(file), kEffectPlayer, false);
    };
    switch (c.outcome) {
    case MatchingBoard::Outcome::Selected:
        showCard(k);
        effect("click.wav");
        // A selected card is spoken only when the click returns a non-empty word.
        if (!c.word.isEmpty())
            speak(c.word);
        break;
    case MatchingBoard::Outcome::Matched:
        speak(c.word);
        // Redraws the clicked card, its partner and the two swapped cards; a number of 0 or less
        // means no card, and it is skipped.
        for (const int card : { k, c.other, c.swapped[0], c.swapped[1] }) {
            if (card > 0)
                showCard(card);
        }
        effect("ok.wav");
        // A won board stops the countdown, and the win message waits for the win timer.
        if (c.won) {
            m_countdownTimer->stop();
            m_winTimer->start();
        }
        break;
    case MatchingBoard::Outcome::Deselected:
    case MatchingBoard::Outcome::SameSide:
    case MatchingBoard::Outcome::Mismatched:
        // For these outcomes only card c.other is redrawn.
        showCard(c.other);
        effect("fail.wav");
        break;
    case MatchingBoard::Outcome::Ignored:
        break;
    }
}

void MatchingGameScreen::announceWin()
{
    m_winTimer->stop();
    // Unlike the line game, the board is not cleared here; the game time is re-read and the gauge
    // refilled.
    playEffect(QStringLiteral("pass.wav"), kEffectPlayer, true);
    m_noTimeLimitBox->setEnabled(true);
    m_gameTime = readGameTime();
    setGauge(m_gameTime, m_gameTime);
    m_ctx.dialogs().message(
        this, LessonDefaults::kProductTitle, kWinMessage, Dialogs::Icon::Information);
}
