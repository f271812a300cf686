#pragma once

#include "fittinglabel.h"
#include "lessonloader.h"
#include "screen.h"
#include "wordgames.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QRandomGenerator>

class LessonTable;
class QCheckBox;
class QLabel;
class QProgressBar;
class QSlider;

/// A card of a game board: a rounded, lightly see-through panel that the background shows
/// around, and a frame of its own colour while the card is selected. UI thread only.
class CardPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CardPanel(QWidget *parent = nullptr);
    void setHighlighted(bool on);
    /// The grid's rows stay equal whatever the cards hold: a wrapped meaning wraps inside
    /// its card instead of making its row taller.
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_highlighted = false;
};

/// A card's text: shown in its font at full size when it fits the card, and otherwise
/// wrapped, stepped down and, for a word longer than the card, broken, so it stays whole.
/// UI thread only.
class CardText : public FittingLabel
{
    Q_OBJECT
public:
    explicit CardText(QWidget *parent = nullptr);
    /// The font at full size (a pixel size).
    void setCardFont(const QFont &font) { setFont(font); }
    QFont cardFont() const { return font(); }
};

/// What the two word games share: the top bar with its switches, speed slider, lesson label
/// and time gauge, the settings section, the countdown and the time-up step, the pictures
/// of the table "ICO", the effect sounds and the lesson hint. UI thread only.
class GameScreen : public Screen
{
    Q_OBJECT
public:
    GameScreen(AppContext &ctx, const QString &componentName, int activityKind,
        const QString &section, QWidget *parent = nullptr);

    void closeScreen() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;

    /// Makes the deals repeatable (tests); by default the generator is seeded at random.
    void setRandomSeed(quint32 seed) { m_rng.seed(seed); }

protected:
    static constexpr int kEffectPlayer = 1;
    static constexpr int kFeedbackPlayer = 2;
    static const QString kWinMessage;

    /// A card's three widgets, named with its two-digit number ("cardText07").
    struct Card
    {
        CardPanel *panel = nullptr;
        QLabel *picture = nullptr;
        CardText *text = nullptr;
    };

    /// Builds the top bar, with an empty icon holder at its right end when asked; the timers
    /// are made here too.
    QWidget *buildTopBar(bool withIconHolder);
    /// Reads the lesson names and switches of the section, opens the book, loads the
    /// pictures; leaves fillingControls set for the caller's own steps.
    void enterCommon(bool readUnit);
    void setGauge(int maximum, int position);
    int readGameTime() const;
    /// Runs the lesson query on Word_Data and fills the table(s); a book that opened but
    /// cannot be read is reported. Returns the rows found, or -1 when a failure was
    /// reported.
    int loadWords(const QList<LessonTable *> &tables, bool randomOrder);
    /// Plays an effect file of the program folder on a player; a missing file is silent.
    void playEffect(const QString &file, int player, bool stopFirst);
    /// The picture of record n of "ICO" (null when there is none).
    QPixmap icon(int n) const;
    /// The countdown ran out: the message, then a new load of the lesson.
    void timeUp();
    /// Builds card k (1-based): its picture above the
    /// text (pictureOnTop) or left of it; a click on any part is a click on the card.
    Card makeCard(QWidget *parent, int k, bool pictureOnTop);
    /// Card k (1-based).
    const Card &card(int k) const { return m_cards.at(k - 1); }
    /// Shows or hides the pictures of all cards.
    void showPictures(bool on);
    /// Points at the lesson label a little after entry while hints remain.
    void scheduleLessonHint();

    virtual void cardClicked(int k) = 0;
    /// Checking "不限时间" also stops the running countdown (first game).
    virtual bool noLimitStopsCountdown() const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QCheckBox *m_speakBox = nullptr;
    QCheckBox *m_soundHintsBox = nullptr;
    QCheckBox *m_iconHintsBox = nullptr;
    QCheckBox *m_noTimeLimitBox = nullptr;
    QSlider *m_speedSlider = nullptr;

    /// Waits before a deal: the first game's pause before its board, the second game's next
    /// batch.
    QTimer *m_dealTimer = nullptr;
    /// Ticks the countdown once a second from the first click.
    QTimer *m_countdownTimer = nullptr;
    /// Waits between the last match and the win message.
    QTimer *m_winTimer = nullptr;

    QString m_bookName, m_unitName, m_lessonName;
    int m_gameTime = 60;
    WordGames::Countdown m_countdown;

    QRandomGenerator m_rng;
    QString m_section;
    int m_iconSize = 32; ///< pictures are scaled down to this height once, when loaded

private:
    void onSpeakClicked();
    void onSoundHintsClicked();
    void onIconHintsClicked();
    void onNoTimeLimitClicked();
    void countdownTick();
    void showLessonHintNow();
    void chooseLesson();

    QWidget *m_topBar = nullptr;
    QLabel *m_lessonLabel = nullptr;
    QProgressBar *m_timeGauge = nullptr;
    QLabel *m_iconHolder = nullptr;
    QTimer *m_lessonHintTimer = nullptr;
    QList<Card> m_cards;
    QList<QPixmap> m_icons;
};
