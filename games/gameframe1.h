#pragma once

#include "gamescreen.h"

class LessonTable;
class QGridLayout;

/// The timed matching game: thirty cards with fifteen words of a lesson and their meanings,
/// cleared pair by pair before the time runs out. Created afresh by the main window,
/// destroyed when another screen opens. UI thread only.
class GameFrame1 : public GameScreen
{
    Q_OBJECT
public:
    explicit GameFrame1(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;

    void reloadLesson();
    void Timer2Timer();
    void Timer5Timer();
    /// The click on card k (1..30), its text or its picture.
    void LabTextClick(int k);

    const MatchingBoard &board() const { return m_board; }
    LessonTable *workingTable() const { return m_table; }
    /// Record number of "PIC" shown under the board (0: none).
    int backgroundRecord() const { return m_background; }

    QWidget *RzGridPanel1 = nullptr;
    QLabel *Image_Back = nullptr;
    CardPanel *sPanel[MatchingBoard::kCards] = {};
    QLabel *Image[MatchingBoard::kCards] = {};
    CardText *LabText[MatchingBoard::kCards] = {};

protected:
    void cardClicked(int k) override { LabTextClick(k); }
    void showPictures(bool on) override;
    bool noLimitStopsCountdown() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBoard();
    void resetBoard(bool pictures);
    void showCard(int k);
    void showBackground();
    void speak(const QString &word);

    LessonTable *m_table = nullptr;
    MatchingBoard m_board;
    QList<GamePair> m_pairs;
    int m_pictureCount = 0;
    int m_background = 0;
};
