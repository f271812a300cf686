#pragma once

#include <QDialog>

class AppContext;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSlider;

/// The settings dialog: the voice and speed of Russian and Chinese speech, with a test
/// sentence for each on player 0. It stores nothing. UI thread only.
class SystemSetForm : public QDialog
{
    Q_OBJECT
public:
    explicit SystemSetForm(AppContext &ctx, QWidget *parent = nullptr);

    /// Centres the dialog on the work area and shows it modally.
    int showCentredOn(QWidget *workArea);

    QGroupBox *sGroupBox1, *sGroupBox2;
    QRadioButton *sRadioButton1, *sRadioButton2, *sRadioButton3, *sRadioButton4;
    QComboBox *sComboBox1, *sComboBox2;
    QSlider *sTrackBar1, *sTrackBar2;
    QPushButton *sSpeedButton1, *sSpeedButton2;
    QPushButton *sBitBtn1, *sBitBtn2;
    bool InitBz = false;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void playTest(const QString &file, int tempo);

    AppContext &m_ctx;
};
