/*
 * Runs the matching game on a grid of cards five columns wide. The constructor builds the top bar
 * and the board, then wires the lesson-load, deal and win timers to this class's handlers. enter()
 * refreshes the shared controls, counts the background pictures and starts the lesson-load timer.
 * reloadLesson() then fills the working table, shuffles its word and meaning pairs and starts the
 * deal timer, and Timer2Timer() deals them onto the MatchingBoard and paints every card and a
 * random background. Each click goes through MatchingBoard::click, whose outcome decides which
 * cards are repainted and which sound plays; a won board starts Timer5, which shows the win
 * message.
 */
#include "gameframe1.h"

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

// Settings section the shared GameScreen steps read and write for this game.
const QString kSection = QStringLiteral("Game01");

// Card text is drawn in the palette's WindowText colour, so a colour change goes through a copied
// palette that is set back on the label.
void setTextColour(QLabel *text, const QColor &colour)
{
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, colour);
    text->setPalette(pal);
}

} // namespace

GameFrame1::GameFrame1(AppContext &ctx, QWidget *parent)
    : GameScreen(ctx, QStringLiteral("MatchingGameScreen"), ActivityKinds::WordGame1, kSection, parent)
{
    // enterCommon scales the icons down to this height in pixels, so it must be set before enter()
    // runs.
    m_iconSize = 30;
    // Working copy of the lesson: reloadLesson reads its DanCi and CiYi columns, and speak hands
    // it to the playback service.
    m_table = new LessonTable(LessonLayout::WordTemp, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar(false));
    buildBoard();
    // Stretch 1 gives the board all the height left under the top bar, which is fixed at 80
    // pixels.
    v->addWidget(RzGridPanel1, 1);

    connect(lessonLoadTimer, &QTimer::timeout, this, &GameFrame1::reloadLesson);
    connect(Timer2, &QTimer::timeout, this, &GameFrame1::Timer2Timer);
    connect(Timer5, &QTimer::timeout, this, &GameFrame1::Timer5Timer);
}

void GameFrame1::buildBoard()
{
    RzGridPanel1 = new QWidget(this);
    RzGridPanel1->setObjectName(QStringLiteral("RzGridPanel1"));
    // The picture lies under the grid and follows its size (see eventFilter).
    Image_Back = new QLabel(RzGridPanel1);
    Image_Back->setObjectName(QStringLiteral("Image_Back"));
    Image_Back->setScaledContents(true);
    Image_Back->lower();
    RzGridPanel1->installEventFilter(this);

    auto *grid = new QGridLayout(RzGridPanel1);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(6);
    // Cards are numbered from 1, and card k sits at row (k-1)/5, column (k-1)%5, so card 7 lands
    // in row 1, column 1.
    for (int k = 1; k <= MatchingBoard::kCards; ++k) {
        const CardWidgets c = makeCard(RzGridPanel1, k, QStringLiteral("sPanel"), true);
        // The picture has a fixed 32-pixel height, and the text, added with stretch 1 in makeCard,
        // takes the rest of the card.
        c.picture->setFixedHeight(32);
        sPanel[k - 1] = c.panel;
        Image[k - 1] = c.picture;
        LabText[k - 1] = c.text;
        grid->addWidget(c.panel, (k - 1) / 5, (k - 1) % 5);
    }
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, 1);
    // Six rows of five cells, all with equal stretch, so every card gets the same share of the
    // panel.
    for (int r = 0; r < 6; ++r)
        grid->setRowStretch(r, 1);
}

bool GameFrame1::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the board panel are handled here; every event still goes on to
    // GameScreen::eventFilter, so card presses and the lesson label keep working.
    if (watched == RzGridPanel1 && event->type() == QEvent::Resize)
        Image_Back->setGeometry(RzGridPanel1->rect());
    return GameScreen::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Entry, load, deal

void GameFrame1::enter()
{
    // true: the unit name is read from settings along with the book and lesson.
    enterCommon(true);
    // Reset before the query, so a failed count leaves no background for showBackground to pick.
    m_pictureCount = 0;
    if (auto n = m_ctx.store()
                     .database(DbName::kResourceData)
                     .select(QStringLiteral("select count(*) as N from PIC")))
        m_pictureCount = n->value(0, u"N").toInt();
    // Anything from an earlier visit is dropped, and every card shows blank with its picture
    // hidden until the lesson loads.
    m_pairs.clear();
    m_board.clear();
    resetBoard(true);
    // From here on, clicks on the check boxes write their settings again (see
    // GameScreen::onSpeakClicked).
    fillingControls = false;
    // The load runs in reloadLesson once the single-shot lesson-load timer fires.
    lessonLoadTimer->start();
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void GameFrame1::resetBoard(bool pictures)
{
    for (int k = 1; k <= MatchingBoard::kCards; ++k) {
        sPanel[k - 1]->show();
        sPanel[k - 1]->setHighlighted(false);
        CardText *text = LabText[k - 1];
        text->clear();
        QFont f = text->cardFont();
        f.setBold(false);
        text->setCardFont(f);
        setTextColour(text, Qt::black);
        if (pictures)
            Image[k - 1]->hide();
    }
}

void GameFrame1::reloadLesson()
{
    lessonLoadTimer->stop();
    // A deal or win still pending belongs to the board this load replaces.
    Timer2->stop();
    Timer5->stop();
    sCheckBox4->setEnabled(true);
    Timer4->stop();
    // A fresh limit is read from settings and shown as a full gauge; the countdown itself is reset
    // only at the deal.
    GameTime = readGameTime();
    setGauge(GameTime, GameTime);

    const int rows = loadWords({ m_table }, false);
    // -1 means loadWords has already reported a read failure, so only then is the message skipped;
    // any other count below kPairs, including the 0 returned for a book that is not open, gets the
    // short-lesson message.
    if (rows < 0 || m_table->RecordCount() < MatchingBoard::kPairs) {
        // Nothing of the last board stays playable under a lesson it does not belong to.
        m_pairs.clear();
        m_board.clear();
        resetBoard(true);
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
    // m_pairs holds the whole lesson shuffled with the screen's generator, and MatchingBoard::deal
    // draws the board from it.
    m_pairs = WordGames::shuffled(pairs, m_rng);
    // While this deal is pending, LabTextClick refuses every click.
    Timer2->start();
}

void GameFrame1::Timer2Timer()
{
    Timer2->stop();
    // The countdown starts from the full limit only when the cards appear.
    countdown.reset(GameTime);
    // Pictures are left alone here; showPictures sets them from the icon-hints box after all cards
    // are painted.
    resetBoard(false);
    m_board.deal(m_pairs, m_rng);
    for (int k = 1; k <= MatchingBoard::kCards; ++k)
        showCard(k);
    showPictures(sCheckBox3->isChecked());
    showBackground();
}

void GameFrame1::showCard(int k)
{
    const MatchingBoard::Card &c = m_board.card(k);
    CardText *text = LabText[k - 1];
    const bool selected = m_board.selected() == k;
    text->setText(c.text);
    QFont f(
        c.side == MatchingBoard::Side::Meaning ? QStringLiteral("宋体") : QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    f.setBold(selected);
    text->setCardFont(f);
    // The colour tells the side: words red, meanings blue, anything else black.
    setTextColour(text,
        c.side == MatchingBoard::Side::Word          ? Qt::red
            : c.side == MatchingBoard::Side::Meaning ? Qt::blue
                                                     : Qt::black);
    Image[k - 1]->setPixmap(icon(c.icon));
    sPanel[k - 1]->setHighlighted(selected);
    // A card with a side is hidden once the board marks it not shown, while a None-side card stays
    // visible; CardPanel keeps the cell of a hidden card, so the grid does not move.
    sPanel[k - 1]->setVisible(c.shown || c.side == MatchingBoard::Side::None);
}

void GameFrame1::showPictures(bool on)
{
    // Overrides the base version, which walks m_cards, with this screen's own picture array.
    for (QLabel *picture : Image)
        picture->setVisible(on);
}

void GameFrame1::showBackground()
{
    // 0 means no background; any other value is a 1-based record, read as OFFSET m_background-1
    // over PIC ordered by ID, so record 3 reads the third row.
    m_background = WordGames::backgroundRecord(m_pictureCount, m_rng);
    // A null pixmap clears the picture when there is no record or the query or decoding fails.
    QPixmap pm;
    if (m_background > 0) {
        auto row = m_ctx.store()
                       .database(DbName::kResourceData)
                       .select(QStringLiteral("select PIC from PIC order by ID limit 1 offset :o"),
                           { { QStringLiteral("o"), m_background - 1 } });
        if (row && row->RecordCount() > 0)
            pm.loadFromData(row->value(0, u"PIC").toByteArray());
    }
    Image_Back->setPixmap(pm);
    // Set here as well as on resize, because the panel may already have its final size and send no
    // further resize.
    Image_Back->setGeometry(RzGridPanel1->rect());
}

// ---------------------------------------------------------------------------------------
// Play

void GameFrame1::speak(const QString &word)
{
    if (!sCheckBox1->isChecked() || !m_ctx.playback)
        return;
    m_ctx.playback->PlayWordSound(
        *m_table, word, true, sTrackBar1->value(), &WordText::removeBrackets);
}

void GameFrame1::LabTextClick(int k)
{
    // The board on show is about to be replaced by the deal: it takes no more clicks.
    if (Timer2->isActive())
        return;
    // Any effect still playing is cut off before this click's own sound.
    if (SoundPlayer *sp = m_ctx.player) {
        sp->StopSound(kEffectPlayer);
        sp->CloseSound(kEffectPlayer);
    }
    const MatchingBoard::Click c = m_board.click(k);
    if (c.outcome == MatchingBoard::Outcome::Ignored)
        return;
    // Timer4 starts on the board's first click and stops on a win.
    if (c.firstClick)
        Timer4->start();
    const bool hints = sCheckBox2->isChecked();
    // Effects play only while the sound-hints box is checked; speech is governed separately by
    // speak.
    const auto effect = [this, hints](const char *file) {
        if (hints)
            playEffect(QString::fromLatin1(file), kEffectPlayer, false);
    };
    switch (c.outcome) {
    case MatchingBoard::Outcome::Selected:
        showCard(k);
        effect("click.wav");
        if (!c.word.isEmpty())
            speak(c.word);
        break;
    case MatchingBoard::Outcome::Matched:
        speak(c.word);
        // A match can change up to four cards: the clicked one, its partner and the two in
        // swapped. Entries of 0 are skipped.
        for (const int card : { k, c.other, c.swapped[0], c.swapped[1] }) {
            if (card > 0)
                showCard(card);
        }
        effect("ok.wav");
        if (c.won) {
            Timer4->stop();
            Timer5->start();
        }
        break;
    case MatchingBoard::Outcome::Deselected:
    case MatchingBoard::Outcome::SameSide:
    case MatchingBoard::Outcome::Mismatched:
        // For these outcomes only c.other is repainted.
        showCard(c.other);
        effect("fail.wav");
        break;
    case MatchingBoard::Outcome::Ignored:
        break;
    }
}

void GameFrame1::Timer5Timer()
{
    Timer5->stop();
    playEffect(QStringLiteral("pass.wav"), kEffectPlayer, true);
    sCheckBox4->setEnabled(true);
    // The gauge is refilled from a fresh read of the limit before the win message.
    GameTime = readGameTime();
    setGauge(GameTime, GameTime);
    m_ctx.dialogs().message(
        this, LessonDefaults::kProductTitle, kWinMessage, Dialogs::Icon::Information);
}
