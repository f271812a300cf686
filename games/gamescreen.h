#pragma once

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

/// A card's word-wrapped text: shown in its font at full size when it fits the card, and
/// stepped down to no less than 11 px when it does not, so a long meaning stays whole.
/// UI thread only.
class CardText : public QLabel
{
    Q_OBJECT
public:
    explicit CardText(QWidget *parent = nullptr);
    /// The font at full size (a pixel size); the text is fitted again.
    void setCardFont(const QFont &font);
    const QFont &cardFont() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    QFont m_full;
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

    void sCheckBox1Click();
    void sCheckBox2Click();
    void sCheckBox3Click();
    void sCheckBox4Click();
    void Timer4Timer();
    void Timer_HintTimer();
    void SelLessonLabelClick();

    QWidget *sPanel_Top = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QCheckBox *sCheckBox4 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QLabel *Temp_Image = nullptr; ///< second game only

    QTimer *Timer2 = nullptr;
    QTimer *Timer4 = nullptr;
    QTimer *Timer5 = nullptr;
    QTimer *Timer_Hint = nullptr;

    QString BookName, UnitName, LessonName;
    int GameTime = 60;
    WordGames::Countdown countdown;

protected:
    static constexpr int kEffectPlayer = 1;
    static constexpr int kFeedbackPlayer = 2;
    static const QString kWinMessage;

    /// Builds the top bar, with the icon holder Temp_Image when asked; the timers are made
    /// here too.
    QWidget *buildTopBar(bool withTempImage);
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
    /// A card's three widgets, named with its two-digit number ("LabText_07").
    struct CardWidgets
    {
        CardPanel *panel;
        QLabel *picture;
        CardText *text;
    };
    /// Builds card k: its picture above the text (pictureOnTop) or left of it; a click on
    /// any part is a click on the card.
    CardWidgets makeCard(QWidget *parent, int k, const QString &panelPrefix, bool pictureOnTop);

    virtual void cardClicked(int k) = 0;
    virtual void showPictures(bool on) = 0;
    /// Checking "不限时间" also stops the running countdown (first game).
    virtual bool noLimitStopsCountdown() const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QRandomGenerator m_rng;
    QString m_section;
    int m_iconSize = 32; ///< pictures are scaled down to this height once, when loaded

private:
    QList<QPixmap> m_icons;
};
