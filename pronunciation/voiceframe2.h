#pragma once

#include "voicecompareframe.h"

#include <QString>

class QPushButton;
class QRadioButton;

/// The alphabet: 33 letters, three buttons each (capital, small, name), that all play the
/// small letter's recorded sound on player 1 with its waveform above the learner's own
/// recording. UI thread only.
class VoiceFrame2 : public VoiceCompareFrame
{
    Q_OBJECT
public:
    explicit VoiceFrame2(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;

    /// Plays a letter (the small letter, lower-cased): erases both waveforms for another
    /// letter, only the upper one for the same letter again.
    void playLetter(const QString &letter);

    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton3 = nullptr;
    /// Empty until a letter was played.
    QString CurrentLetter;

protected:
    bool replay() override;
};
