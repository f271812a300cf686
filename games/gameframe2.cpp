/*
 * Runs the line game, with word cards in the left column, their meanings in the right and a strip
 * between them that draws one line per joined pair. reloadLesson loads the lesson into a working
 * table and a sound table, hands its pairs to LineBoard::start and starts the deal. Timer2Timer
 * deals a batch and deletes those words from the working table. Clicks go through
 * LineBoard::click: a finished batch waits on Timer3 before the next deal, and a finished lesson
 * waits on Timer5, which clears the board and shows the win message.
 */
#include "gameframe2.h"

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

const QString kSection = QStringLiteral("Game02");
// Inner margin of each column frame, in pixels.
constexpr int kBevel = 5;

/// The strip between the columns: white, with one blue line per joined pair, drawn from the
/// cards' places at paint time so that a resize always finds them where they are.
class LineStrip : public QWidget
{
public:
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
        // from is the height at the strip's left edge (the word side) and to the height at its
        // right edge, both in the strip's own coordinates.
        for (const auto &[from, to] : m_ends())
            p.drawLine(QPointF(0, from), QPointF(width(), to));
    }

private:
    std::function<QList<QPair<int, int>>()> m_ends;
};

} // namespace

GameFrame2::GameFrame2(AppContext &ctx, QWidget *parent)
    : GameScreen(ctx, QStringLiteral("LineGameScreen"), ActivityKinds::WordGame2, kSection, parent)
{
    // Height that enterCommon scales this game's icons down to.
    m_iconSize = 36;
    m_table = new LessonTable(LessonLayout::WordTemp, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));
    // A second table keeps the whole lesson for sound lookups, because the working table loses
    // each dealt batch.
    m_soundTable = new LessonTable(LessonLayout::SoundTemp, this);
    m_soundTable->setObjectName(QStringLiteral("SoundTemp"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar(true));

    RzGridPanel1 = new QWidget(this);
    RzGridPanel1->setObjectName(QStringLiteral("RzGridPanel1"));
    auto *columns = new QHBoxLayout(RzGridPanel1);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(0);
    // Cards 1..kBatch form the word column, and kBatch+1..2*kBatch the meaning column.
    DanCi_sPanel = buildColumn("DanCi_sPanel", "RzGridPanel2", 1);
    // The grid host is looked up by the object name buildColumn gave it.
    RzGridPanel2 = DanCi_sPanel->findChild<QWidget *>(QStringLiteral("RzGridPanel2"));
    // The lambda reads Image1 and the card panels, all of which exist before the strip can first
    // paint.
    Image1 = new LineStrip([this] { return lineEnds(); }, RzGridPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    CiYi_sPanel = buildColumn("CiYi_sPanel", "RzGridPanel3", LineBoard::kBatch + 1);
    RzGridPanel3 = CiYi_sPanel->findChild<QWidget *>(QStringLiteral("RzGridPanel3"));
    // Stretch 38:24:38 splits the width, so at 1000 pixels each column gets 380 and the strip 240.
    columns->addWidget(DanCi_sPanel, 38);
    columns->addWidget(Image1, 24);
    columns->addWidget(CiYi_sPanel, 38);
    v->addWidget(RzGridPanel1, 1);

    // With a 1 ms interval, the deal runs on the next pass of the event loop.
    Timer2->setInterval(1);
    // Both Timer5 and Timer3 wait 1.5 s, so the last line stays on view before the board changes.
    Timer5->setInterval(1500);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setSingleShot(true);
    Timer3->setInterval(1500);
    connect(lessonLoadTimer, &QTimer::timeout, this, &GameFrame2::reloadLesson);
    connect(Timer2, &QTimer::timeout, this, &GameFrame2::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &GameFrame2::Timer3Timer);
    connect(Timer5, &QTimer::timeout, this, &GameFrame2::Timer5Timer);
}

QFrame *GameFrame2::buildColumn(const char *panelName, const char *gridName, int firstCard)
{
    auto *panel = new QFrame(RzGridPanel1);
    panel->setObjectName(QString::fromLatin1(panelName));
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
    // Each column is one grid column of kBatch cards, numbered from firstCard and stored in the
    // three arrays at k-1.
    for (int d = 1; d <= LineBoard::kBatch; ++d) {
        const int k = firstCard + d - 1;
        const CardWidgets c = makeCard(gridHost, k, QStringLiteral("Select_sPanel"), false);
        c.picture->setFixedWidth(42);
        // Cards up to kBatch are words, set in Tahoma at 19 px; meaning cards use 16 px.
        QFont f(k <= LineBoard::kBatch ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
        f.setPixelSize(k <= LineBoard::kBatch ? 19 : 16);
        c.text->setCardFont(f);
        Select_sPanel[k - 1] = c.panel;
        Image[k - 1] = c.picture;
        LabText[k - 1] = c.text;
        grid->addWidget(c.panel, d - 1, 0);
        // Six rows of 14.62 % and a last one of 12.28 %.
        grid->setRowStretch(d - 1, d == LineBoard::kBatch ? 1228 : 1462);
    }
    return panel;
}

// ---------------------------------------------------------------------------------------
// Entry, load, deal

void GameFrame2::enter()
{
    // false: the unit name is kept, and only the book and lesson are read.
    enterCommon(false);
    // Pictures are set from the icon-hints box here, because the deal in this game does not set
    // them.
    showPictures(sCheckBox3->isChecked());
    fillingControls = false;
    lessonLoadTimer->start();
    // The same lesson hint as the first game: the label is as easy to miss here.
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void GameFrame2::reloadLesson()
{
    lessonLoadTimer->stop();
    // A new load replaces the batch or win still pending from the last board.
    Timer3->stop();
    Timer5->stop();
    // All three boxes are enabled again for the new load.
    for (QCheckBox *c : { sCheckBox2, sCheckBox3, sCheckBox4 })
        c->setEnabled(true);
    GameTime = readGameTime();
    setGauge(GameTime, GameTime);

    // Random order defaults to on. loadWords fills both tables in one order, so row i is the same
    // word in each.
    const bool randomOrder
        = m_ctx.settings().ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    // The count is not checked: on a failed load both tables are recreated empty and the board
    // starts with no pairs.
    loadWords({ m_table, m_soundTable }, randomOrder);
    QList<GamePair> pairs;
    pairs.reserve(m_table->RecordCount());
    for (int row = 0; row < m_table->RecordCount(); ++row)
        pairs.append(
            { m_table->value(row, u"DanCi").toString(), m_table->value(row, u"CiYi").toString() });
    m_board.start(pairs);
    Timer2->start();
}

void GameFrame2::Timer2Timer()
{
    Timer2->stop();
    countdown.reset(GameTime);
    // n is the number of pairs this deal put on the board.
    const int n = m_board.dealBatch(m_rng);
    // The dealt words leave the table, so it always holds the words still to come.
    m_table->First();
    for (int i = 0; i < n; ++i)
        m_table->Delete();
    // Timer4 stays stopped until the first click of the batch starts it again.
    Timer4->stop();
    setGauge(GameTime, GameTime);
    showAllCards();
}

void GameFrame2::showCard(int k)
{
    const LineBoard::Card &c = m_board.card(k);
    CardText *text = LabText[k - 1];
    text->setText(c.text);
    // The selected card and any card whose mark is negative are drawn bold and blue.
    const bool marked = m_board.selected() == k || c.mark < 0;
    QFont f = text->cardFont();
    f.setBold(marked);
    text->setCardFont(f);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, marked ? Qt::blue : Qt::black);
    text->setPalette(pal);
    Image[k - 1]->setPixmap(icon(c.icon));
    // Only the selected card gets the highlighted frame.
    Select_sPanel[k - 1]->setHighlighted(m_board.selected() == k);
}

void GameFrame2::showAllCards()
{
    for (int k = 1; k <= LineBoard::kCards; ++k)
        showCard(k);
    // The strip repaints so its lines follow the current joins.
    Image1->update();
}

void GameFrame2::showPictures(bool on)
{
    for (QLabel *picture : Image)
        picture->setVisible(on);
}

QList<QPair<int, int>> GameFrame2::lineEnds() const
{
    QList<QPair<int, int>> ends;
    // Join numbers are 1-based card numbers. Each end is the panel's centre height mapped into
    // RzGridPanel1 minus the strip's top, so a centre at 150 with the strip at y 8 gives 142.
    for (const LineBoard::Join &j : m_board.joined()) {
        const QWidget *w = Select_sPanel[j.word - 1];
        const QWidget *m = Select_sPanel[j.meaning - 1];
        ends.append({ w->mapTo(RzGridPanel1, w->rect().center()).y() - Image1->y(),
            m->mapTo(RzGridPanel1, m->rect().center()).y() - Image1->y() });
    }
    return ends;
}

// ---------------------------------------------------------------------------------------
// Play

void GameFrame2::speak(const QString &word)
{
    // Empty words are skipped. The sound table is used because it still holds every word of the
    // lesson.
    if (!sCheckBox1->isChecked() || !m_ctx.playback || word.isEmpty())
        return;
    m_ctx.playback->PlayWordSound(*m_soundTable, word, true, sTrackBar1->value());
}

void GameFrame2::LabTextClick(int k)
{
    const LineBoard::Click c = m_board.click(k);
    if (c.outcome == LineBoard::Outcome::Ignored)
        return;
    // The first click of a batch starts Timer4.
    if (c.firstClick)
        Timer4->start();
    const bool hints = sCheckBox2->isChecked();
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
            Timer4->stop();
        // A finished lesson goes to Timer5. A finished batch with words left plays the pass sound
        // and waits on Timer3 before the next deal.
        if (c.lessonComplete) {
            Timer5->start();
        } else if (c.batchComplete) {
            playEffect(QStringLiteral("pass.wav"), kFeedbackPlayer, true);
            Timer3->start();
        }
        if (hints)
            playEffect(QStringLiteral("OK.wav"), kEffectPlayer, false);
        break;
    case LineBoard::Outcome::Deselected:
    case LineBoard::Outcome::Wrong:
        // Every card is repainted, since the selection can change on a card other than k.
        showAllCards();
        if (hints)
            playEffect(QStringLiteral("Fail.wav"), kEffectPlayer, false);
        break;
    case LineBoard::Outcome::Ignored:
        break;
    }
}

void GameFrame2::Timer3Timer()
{
    Timer3->stop();
    // Timer3 only bridges the pause between batches and the deal.
    Timer2->start();
}

void GameFrame2::Timer5Timer()
{
    Timer5->stop();
    // The board is cleared before the win message, leaving empty cards and no lines.
    m_board.clear();
    showAllCards();
    Timer4->stop();
    setGauge(GameTime, GameTime);
    playEffect(QStringLiteral("Win.wav"), kFeedbackPlayer, true);
    m_ctx.dialogs().message(
        this, LessonDefaults::kProductTitle, kWinMessage, Dialogs::Icon::Information);
}
