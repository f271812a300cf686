#pragma once

#include "gamescreen.h"

class LessonTable;

/// The line-drawing game: a lesson dealt in batches of at most seven words, each word joined
/// to its meaning by a line, batch after batch until the lesson is used up. Created afresh
/// by the main window, destroyed when another screen opens. UI thread only.
class GameFrame2 : public GameScreen
{
    Q_OBJECT
public:
    explicit GameFrame2(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;

    void reloadLesson();
    void Timer2Timer();
    void Timer3Timer();
    void Timer5Timer();
    /// The click on card k (1..7 words, 8..14 meanings), its text or its picture.
    void LabTextClick(int k);

    const LineBoard &board() const { return m_board; }
    /// The words still to be dealt, in dealing order.
    LessonTable *workingTable() const { return m_table; }
    /// The whole lesson, where the words' recordings are found.
    LessonTable *soundTable() const { return m_soundTable; }
    /// The lines as drawn now, in the strip's coordinates: (word end, meaning end) heights.
    QList<QPair<int, int>> lineEnds() const;

    QWidget *RzGridPanel1 = nullptr;
    QFrame *DanCi_sPanel = nullptr;
    QWidget *RzGridPanel2 = nullptr;
    QWidget *Image1 = nullptr;
    QFrame *CiYi_sPanel = nullptr;
    QWidget *RzGridPanel3 = nullptr;
    CardPanel *Select_sPanel[LineBoard::kCards] = {};
    QLabel *Image[LineBoard::kCards] = {};
    CardText *LabText[LineBoard::kCards] = {};
    QTimer *Timer3 = nullptr;

protected:
    void cardClicked(int k) override { LabTextClick(k); }
    void showPictures(bool on) override;
    bool noLimitStopsCountdown() const override { return false; }

private:
    QFrame *buildColumn(const char *panelName, const char *gridName, int firstCard);
    void showCard(int k);
    void showAllCards();
    void speak(const QString &word);

    LessonTable *m_table = nullptr;
    LessonTable *m_soundTable = nullptr;
    LineBoard m_board;
};
