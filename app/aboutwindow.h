#pragma once

#include <QDialog>
#include <QTimer>

class AppContext;
class QLabel;
class SoundPlayer;
class SoundRecorder;

/// The about window: shown as the splash at start-up and again as the about box; it closes
/// itself after 4000 ms. It lives for the whole run and hosts the shared sound components.
/// UI thread only.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(AppContext &ctx, QWidget *parent = nullptr);

    /// Where to centre the about box (the main window's work area); null for the splash.
    void setCentreOn(QWidget *workArea) { m_workArea = workArea; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createSoundComponents();
    void placeAndFill();
    void closeAfterShowing();

    AppContext &m_ctx;
    QWidget *m_workArea = nullptr;
    /// The one player and the one recorder of the program.
    SoundPlayer *m_player = nullptr;
    SoundRecorder *m_recorder = nullptr;

    QTimer *m_closeTimer = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_buildLabel = nullptr;
    QLabel *m_homePageLink = nullptr;
};
