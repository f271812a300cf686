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
class AboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit AboutForm(AppContext &ctx, QWidget *parent = nullptr);

    /// Where to centre the about box (the main window's work area); null for the splash.
    void setCentreOn(QWidget *workArea) { m_workArea = workArea; }

    /// The one player and the one recorder of the program.
    SoundPlayer *SoundPlay = nullptr;
    ::SoundRecorder *SoundRecorder = nullptr;

    QTimer *Timer1 = nullptr;
    QLabel *sLabel1 = nullptr;
    QLabel *sLabel6 = nullptr;
    QLabel *sWebLabel1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
public:
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void Timer1Timer();

    AppContext &m_ctx;
    QWidget *m_workArea = nullptr;
};
