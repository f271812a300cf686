#pragma once

#include "gamescreen.h"

class LessonTable;

/// The timed matching game: thirty cards with fifteen words of a lesson and their meanings,
/// cleared pair by pair before the time runs out. Created afresh by the main window,
/// destroyed when another screen opens. UI thread only.
class MatchingGameScreen : public GameScreen
{
    Q_OBJECT
public:
    explicit MatchingGameScreen(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;

    /// Loads the lesson and, after a pause, deals a new board.
    void reloadLesson();
    /// Deals the loaded lesson onto the board (the deal timer's step).
    void dealBoard();
    /// The click on card k (1..30), its text or its picture.
    void clickCard(int k);

    const MatchingBoard &board() const { return m_board; }
    LessonTable *workingTable() const { return m_table; }
    /// Record number of "PIC" shown under the board (0: none).
    int backgroundRecord() const { return m_background; }

protected:
    void cardClicked(int k) override { clickCard(k); }
    bool noLimitStopsCountdown() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBoard();
    void resetBoard(bool pictures);
    void showCard(int k);
    void showBackground();
    void speak(const QString &word);
    void announceWin();

    QWidget *m_boardArea = nullptr;
    QLabel *m_backgroundPicture = nullptr;
    LessonTable *m_table = nullptr;
    MatchingBoard m_board;
    QList<GamePair> m_pairs;
    int m_pictureCount = 0;
    int m_background = 0;
};
