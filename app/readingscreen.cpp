/*
 * Holds what the word-memorisation and sentence-reading screens share: one event filter serves the
 * browse display and the strip's lesson label, the current row's sound goes through the context's
 * playback service with the strip's mute box and tempo, and the browse texts are copied into the
 * full-screen window while it shows. startReading locks every control but Stop and hands over to
 * the AutoReading object. stop unlocks the controls, ends its timers, and stops and closes lesson
 * player 3. Playback-end notices are filled in and decided by the automatic reading. The subclass
 * must set m_strip, m_table and the other protected parts before these methods run, since they are
 * dereferenced unchecked.
 */
#include "readingscreen.h"

#include "appcontext.h"
#include "autoreading.h"
#include "balloontip.h"
#include "dialogs.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "readingsettingsstrip.h"
#include "soundplayer.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>

ReadingScreen::ReadingScreen(AppContext &ctx, const QString &componentName, int activityKind,
    int lessonKind, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
    , m_lessonKind(lessonKind)
{
    // Single shot of 2000 ms: each start leads to exactly one pointAtLessonLabel two seconds
    // later, unless it is stopped first.
    m_lessonHintTimer = new QTimer(this);
    m_lessonHintTimer->setObjectName(QStringLiteral("lessonHintTimer"));
    m_lessonHintTimer->setSingleShot(true);
    m_lessonHintTimer->setInterval(2000);
    connect(m_lessonHintTimer, &QTimer::timeout, this, &ReadingScreen::pointAtLessonLabel);
}

void ReadingScreen::setBrowseDisplay(const BrowseDisplay &display)
{
    m_display = display;
    // All four widgets must be non-null and m_strip already built, as each is dereferenced
    // unchecked; with this screen as their filter, eventFilter sees their double clicks.
    for (QWidget *w : { display.itemPanel, static_cast<QWidget *>(display.itemLabel),
             display.meaningPanel, static_cast<QWidget *>(display.meaningLabel) })
        w->installEventFilter(this);
    m_strip->lessonLabel->installEventFilter(this);
}

bool ReadingScreen::playCurrentSound(int language)
{
    // Without a playback service in the context nothing plays, and the caller gets false.
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(
        *m_table, language, m_strip->muteBox->isChecked(), m_strip->tempoSlider->value());
}

void ReadingScreen::focusAfterAction()
{
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (fs && fs->isShowing())
        fs->takeFocus();
    else
        m_lessonGrid->setFocus();
}

void ReadingScreen::openFullScreen()
{
    if (m_ctx.fullScreen)
        m_ctx.fullScreen->showFullScreen();
}

void ReadingScreen::mirrorToFullScreen(bool withLesson, const QString &position)
{
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (!fs || !fs->isShowing())
        return;
    if (withLesson)
        fs->setLessonText(m_strip->lessonLabel->text().trimmed());
    fs->setItemText(m_display.itemLabel->text().trimmed());
    fs->setMeaningText(m_display.meaningLabel->text().trimmed());
    fs->setPositionText(position);
}

void ReadingScreen::pointAtLessonLabel()
{
    // Also stops the timer when called directly, so a pending timeout cannot show the balloon a
    // second time.
    m_lessonHintTimer->stop();
    showLessonHint(m_strip->lessonLabel);
}

bool ReadingScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the lesson label opens the course menu for m_lessonKind; returning true keeps
    // the label from handling the click itself.
    if (watched == m_strip->lessonLabel && event->type() == QEvent::MouseButtonRelease) {
        popupLessonMenu(m_lessonKind);
        return true;
    }
    // A double click on any of the four display widgets opens the full-screen window, and the
    // event is consumed.
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == m_display.itemLabel || watched == m_display.meaningLabel
            || watched == m_display.itemPanel || watched == m_display.meaningPanel)) {
        openFullScreen();
        return true;
    }
    return Screen::eventFilter(watched, event);
}

void ReadingScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // The balloon points at where the lesson label was.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

QString ReadingScreen::fullScreenLessonText() const
{
    return m_strip->lessonLabel->text();
}

QString ReadingScreen::fullScreenItemText() const
{
    return m_display.itemLabel->text();
}

QString ReadingScreen::fullScreenMeaningText() const
{
    return m_display.meaningLabel->text();
}

int ReadingScreen::fullScreenRecNo() const
{
    return m_table->RecNo();
}

int ReadingScreen::fullScreenRowCount() const
{
    return m_table->RecordCount();
}

void ReadingScreen::fullScreenGoFirst()
{
    // On an empty table nothing happens, not even a change of focus.
    if (m_table->RecordCount() == 0)
        return;
    // Checked before First(), because afterwards RecNo() is 1 in either case.
    const bool alreadyFirst = m_table->RecNo() == 1;
    m_table->First();
    // Staying on the same record is no move, yet the learner asked to hear the first item.
    if (alreadyFirst)
        showCurrentRowAgain();
    focusAfterAction();
}

bool ReadingScreen::fillPlaybackEnd(PlaybackEndState &state)
{
    m_reading->fill(state);
    // False while the subclass shows another page than the browse page; returning true claims the
    // playback end for this screen.
    state.firstPageShowing = browsing();
    return true;
}

void ReadingScreen::applyPlaybackEnd(const PlaybackEndDecision &decision)
{
    m_reading->apply(decision);
}

QString ReadingScreen::emptyLessonMessage(int lessonKind, const QString &lesson)
{
    // Kind 0 gets the words message and any other kind the sentences message, each with the
    // lesson's name as %1.
    return lessonKind == 0
        ? QStringLiteral("“%1”还没有单词，无法播放。\n请在“系统设置”里打开“用户单词”，为这一组录入单词"
                         "或用“导入”从表格导入，然后再播放。")
              .arg(lesson)
        : QStringLiteral("“%1”还没有句子，无法播放。\n请在“系统设置”里打开“用户句子”，为这一组录入句子"
                         "或用“导入”从表格导入，然后再播放。")
              .arg(lesson);
}

void ReadingScreen::startReading()
{
    // Nothing to read: reading mode would wait silently until Stop.
    if (m_table->RecordCount() == 0) {
        m_ctx.dialogs().information(
            this, emptyLessonMessage(m_lessonKind, m_strip->lessonLabel->text().trimmed()));
        return;
    }
    // A move just before Play must not add its own play to the reading.
    m_speakDelayTimer->stop();
    m_playButton->setEnabled(false);
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    m_strip->setEnabled(false);
    m_stopButton->setEnabled(true);
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->setReadingItems(true);
    focusAfterAction();
    m_reading->start();
}

void ReadingScreen::stop()
{
    m_playButton->setText(QStringLiteral("播放"));
    m_playButton->setEnabled(true);
    m_stopButton->setEnabled(false);
    updateNavigation();
    m_strip->setEnabled(true);
    // Cleared so that code reading AutoPlaying sees no automatic reading under way.
    m_ctx.AutoPlaying = false;
    m_reading->stopTimers();
    if (m_ctx.player) {
        // Stop ends the sound; Close then unloads player 3, so no stale sound is left loaded
        // there.
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->setReadingItems(false);
    focusAfterAction();
}
