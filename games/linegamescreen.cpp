/*
 * Runs the line-drawing game: two columns of cards with a painted strip between them, a word
 * column and a meaning column. reloadLesson fills a working table and a sound table from the
 * lesson, hands the word/meaning pairs to the LineBoard, and starts the deal timer. dealBatch then
 * deals a batch and deletes the dealt rows from the working table. Each click goes through
 * LineBoard::click, and its outcome decides which cards are redrawn, what is spoken, which effect
 * plays, and whether the next-batch timer or the win timer starts. The strip reads lineEnds at
 * every paint, so its lines follow the cards through resizes.
 */
#include "linegamescreen.h"

#include "appcontext.h"
#include "lessondefaults.h"
#include "lessontable.h"
#include "playbackservice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <functional>

namespace {

// The settings section of this game; the RandomOrder switch is read from it, and it is handed to
// GameScreen as the section for the shared switches.
const QString kSection = QStringLiteral("Game02");
// Inner margin of each column panel, keeping the card grid inside the panel's raised frame, whose
// line width is 2.
constexpr int kBevel = 5;

/// The strip between the columns: white, with one blue line per joined pair, drawn from the
/// cards' places at paint time so that a resize always finds them where they are.
class LineStrip : public QWidget
{
public:
    // ends is called on every paint and returns (left height, right height) pairs already in this
    // strip's coordinates.
    LineStrip(std::function<QList<QPair<int, int>>()> ends, QWidget *parent)
        : QWidget(parent)
        , m_ends(std::move(ends))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::blue, 2));
        // Each pair runs from the left edge to the right edge; for example (40, 130) on a
        // 200-pixel-wide strip is drawn from (0, 40) to (200, 130).
        for (const auto &[from, to] : m_ends())
            p.drawLine(QPointF(0, from), QPointF(width(), to));
    }

private:
    std::function<QList<QPair<int, int>>()> m_ends;
};

} // namespace

LineGameScreen::LineGameScreen(AppContext &ctx, QWidget *parent)
    : GameScreen(ctx, QStringLiteral("LineGameScreen"), ActivityKinds::WordGame2, kSection, parent)
{
    // Pictures in this game are scaled to 36 pixels high; the shared default is 32.
    m_iconSize = 36;
    // The working table loses its rows as batches are dealt, while the sound table is never
    // trimmed here, so recordings stay findable for words already dealt.
    m_table = new LessonTable(LessonLayout::WordTemp, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));
    m_soundTable = new LessonTable(LessonLayout::SoundTemp, this);
    m_soundTable->setObjectName(QStringLiteral("SoundTemp"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar(true));

    m_boardArea = new QWidget(this);
    m_boardArea->setObjectName(QStringLiteral("boardArea"));
    auto *columns = new QHBoxLayout(m_boardArea);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(0);
    // The word column holds cards 1..kBatch, and the meaning column holds kBatch+1 through
    // 2*kBatch.
    m_wordColumn = buildColumn("wordColumn", "wordGrid", 1);
    // The lambda captures this, so each repaint asks the board for the joins of that moment.
    m_lineStrip = new LineStrip([this] { return lineEnds(); }, m_boardArea);
    m_lineStrip->setObjectName(QStringLiteral("lineStrip"));
    m_meaningColumn = buildColumn("meaningColumn", "meaningGrid", LineBoard::kBatch + 1);
    // Stretches of 38, 24 and 38 add up to 100, giving the strip about a quarter of the width.
    columns->addWidget(m_wordColumn, 38);
    columns->addWidget(m_lineStrip, 24);
    columns->addWidget(m_meaningColumn, 38);
    v->addWidget(m_boardArea, 1);

    // A 1 ms interval makes dealBatch run on a later pass of the event loop rather than inside
    // reloadLesson.
    m_dealTimer->setInterval(1);
    m_winTimer->setInterval(1500);
    m_nextBatchTimer = new QTimer(this);
    m_nextBatchTimer->setObjectName(QStringLiteral("nextBatchTimer"));
    m_nextBatchTimer->setSingleShot(true);
    // A finished batch stays on show for 1.5 s before this timer restarts the deal timer, the same
    // delay the win message waits.
    m_nextBatchTimer->setInterval(1500);
    // enter starts lessonLoadTimer, so every entry ends in reloadLesson through this connection.
    connect(lessonLoadTimer, &QTimer::timeout, this, &LineGameScreen::reloadLesson);
    connect(m_dealTimer, &QTimer::timeout, this, &LineGameScreen::dealBatch);
    // The next batch comes through the deal timer, as the first one does.
    connect(m_nextBatchTimer, &QTimer::timeout, m_dealTimer, qOverload<>(&QTimer::start));
    connect(m_winTimer, &QTimer::timeout, this, &LineGameScreen::announceWin);
}

// Builds one raised column with kBatch cards numbered from firstCard, one per grid row; a number
// up to kBatch gets the word font, and any higher number gets the meaning font.
QFrame *LineGameScreen::buildColumn(const char *columnName, const char *gridName, int firstCard)
{
    auto *panel = new QFrame(m_boardArea);
    panel->setObjectName(QString::fromLatin1(columnName));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    auto *pv = new QVBoxLayout(panel);
    pv->setContentsMargins(kBevel, kBevel, kBevel, kBevel);
    auto *gridHost = new QWidget(panel);
    gridHost->setObjectName(QString::fromLatin1(gridName));
    pv->addWidget(gridHost);
    auto *grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int d = 1; d <= LineBoard::kBatch; ++d) {
        const int k = firstCard + d - 1;
        const Card c = makeCard(gridHost, k, false);
        // The picture sits left of the text (pictureOnTop is false) at a fixed 42 px, leaving the
        // rest of the row to the text.
        c.picture->setFixedWidth(42);
        QFont f(k <= LineBoard::kBatch ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
        f.setPixelSize(k <= LineBoard::kBatch ? 19 : 16);
        c.text->setCardFont(f);
        grid->addWidget(c.panel, d - 1, 0);
        // Six rows of 14.62 % and a last one of 12.28 %.
        grid->setRowStretch(d - 1, d == LineBoard::kBatch ? 1228 : 1462);
    }
    return panel;
}

// ---------------------------------------------------------------------------------------
// Entry, load, deal

void LineGameScreen::enter()
{
    // The unit name is not read for this game.
    enterCommon(false);
    // The pictures are shown or hidden while fillingControls is still set, and the flag is cleared
    // only afterwards.
    showPictures(m_iconHintsBox->isChecked());
    fillingControls = false;
    lessonLoadTimer->start();
    // The same lesson hint as the first game: the label is as easy to miss here.
    scheduleLessonHint();
}

void LineGameScreen::reloadLesson()
{
    // Stopping the timer makes each start of lessonLoadTimer yield a single load.
    lessonLoadTimer->stop();
    // A new load replaces the batch or win still pending from the last board.
    m_nextBatchTimer->stop();
    m_winTimer->stop();
    for (QCheckBox *c : { m_soundHintsBox, m_iconHintsBox, m_noTimeLimitBox })
        c->setEnabled(true);
    // The game time is re-read for each load, and the gauge starts full.
    m_gameTime = readGameTime();
    setGauge(m_gameTime, m_gameTime);

    // Random order is on unless the section sets RandomOrder to false.
    const bool randomOrder
        = m_ctx.settings().ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    loadWords({ m_table, m_soundTable }, randomOrder);
    QList<GamePair> pairs;
    pairs.reserve(m_table->RecordCount());
    // Pairs are built from DanCi (word) and CiYi (meaning) in the working table's row order, which
    // is the order the board receives them.
    for (int row = 0; row < m_table->RecordCount(); ++row)
        pairs.append(
            { m_table->value(row, u"DanCi").toString(), m_table->value(row, u"CiYi").toString() });
    m_board.start(pairs);
    m_dealTimer->start();
}

void LineGameScreen::dealBatch()
{
    // Stopping the timer first means one start of the deal timer deals exactly one batch.
    m_dealTimer->stop();
    m_countdown.reset(m_gameTime);
    // n is how many words this batch took; if it takes 7 of 17 rows, 10 remain for the next deal.
    const int n = m_board.dealBatch(m_rng);
    // The dealt words leave the table, so it always holds the words still to come.
    m_table->First();
    for (int i = 0; i < n; ++i)
        m_table->Delete();
    // The countdown is reset but not running, and it restarts only on the batch's first click
    // (c.firstClick).
    m_countdownTimer->stop();
    setGauge(m_gameTime, m_gameTime);
    showAllCards();
}

void LineGameScreen::showCard(int k)
{
    const LineBoard::Card &c = m_board.card(k);
    const Card &widgets = card(k);
    CardText *text = widgets.text;
    // A word shows its stress (a meaning has no Russian word to mark); the board keeps the
    // stored word, which finds its sound.
    text->setText(m_ctx.stressMarks().apply(c.text));
    // A card is drawn bold and blue while selected or while its mark is negative; otherwise it is
    // plain black, and only the selected card gets the panel frame.
    const bool marked = m_board.selected() == k || c.mark < 0;
    QFont f = text->cardFont();
    f.setBold(marked);
    text->setCardFont(f);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, marked ? Qt::blue : Qt::black);
    text->setPalette(pal);
    widgets.picture->setPixmap(icon(c.icon));
    widgets.panel->setHighlighted(m_board.selected() == k);
}

void LineGameScreen::showAllCards()
{
    for (int k = 1; k <= LineBoard::kCards; ++k)
        showCard(k);
    // The joins may have changed, so the strip is repainted along with the cards.
    m_lineStrip->update();
}

// Maps each joined word and meaning panel's centre into board-area coordinates and subtracts the
// strip's top; for example, a centre at y 120 with the strip at y 8 gives 112.
QList<QPair<int, int>> LineGameScreen::lineEnds() const
{
    QList<QPair<int, int>> ends;
    for (const LineBoard::Join &j : m_board.joined()) {
        const QWidget *w = card(j.word).panel;
        const QWidget *m = card(j.meaning).panel;
        ends.append({ w->mapTo(m_boardArea, w->rect().center()).y() - m_lineStrip->y(),
            m->mapTo(m_boardArea, m->rect().center()).y() - m_lineStrip->y() });
    }
    return ends;
}

// ---------------------------------------------------------------------------------------
// Play

void LineGameScreen::speak(const QString &word)
{
    // Nothing is spoken unless speaking is switched on, a playback service exists and the word is
    // non-empty.
    if (!m_speakBox->isChecked() || !m_ctx.playback || word.isEmpty())
        return;
    // The recording is looked up in the sound table, since the working table no longer holds words
    // already dealt.
    m_ctx.playback->PlayWordSound(*m_soundTable, word, true, m_speedSlider->value());
}

void LineGameScreen::clickCard(int k)
{
    const LineBoard::Click c = m_board.click(k);
    if (c.outcome == LineBoard::Outcome::Ignored)
        return;
    // The countdown starts only with the board's first click, not when the batch is dealt.
    if (c.firstClick)
        m_countdownTimer->start();
    const bool hints = m_soundHintsBox->isChecked();
    switch (c.outcome) {
    case LineBoard::Outcome::Selected:
        showCard(k);
        speak(c.word);
        break;
    case LineBoard::Outcome::Joined:
        speak(c.word);
        showAllCards();
        // A finished batch is not timed out while the next one is on its way.
        if (c.batchComplete)
            m_countdownTimer->stop();
        // A finished lesson waits for the win timer; otherwise a finished batch plays pass.wav and
        // starts the next-batch timer, which restarts the deal timer and so dealBatch.
        if (c.lessonComplete) {
            m_winTimer->start();
        } else if (c.batchComplete) {
            playEffect(QStringLiteral("pass.wav"), kFeedbackPlayer, true);
            m_nextBatchTimer->start();
        }
        if (hints)
            playEffect(QStringLiteral("OK.wav"), kEffectPlayer, false);
        break;
    case LineBoard::Outcome::Deselected:
    // Both outcomes can undo a selection, so every card is redrawn.
    case LineBoard::Outcome::Wrong:
        showAllCards();
        if (hints)
            playEffect(QStringLiteral("Fail.wav"), kEffectPlayer, false);
        break;
    case LineBoard::Outcome::Ignored:
        break;
    }
}

void LineGameScreen::announceWin()
{
    m_winTimer->stop();
    // The board is cleared and drawn empty, so nothing stays playable until enter or another load
    // refills it.
    m_board.clear();
    showAllCards();
    m_countdownTimer->stop();
    setGauge(m_gameTime, m_gameTime);
    playEffect(QStringLiteral("Win.wav"), kFeedbackPlayer, true);
    m_ctx.dialogs().message(
        this, LessonDefaults::kProductTitle, kWinMessage, Dialogs::Icon::Information);
}
