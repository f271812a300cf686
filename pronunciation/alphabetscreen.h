#pragma once

#include "voicecomparescreen.h"

#include <QString>

class QPushButton;
class QRadioButton;

/// The alphabet: 33 letters, three buttons each (capital, small, name), that all play the
/// small letter's recorded sound on player 1 with its waveform above the learner's own
/// recording. UI thread only.
class AlphabetScreen : public VoiceCompareScreen
{
    Q_OBJECT
public:
    explicit AlphabetScreen(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;

    /// The letter played last (lower case); empty until a letter was played.
    const QString &currentLetter() const { return m_currentLetter; }

protected:
    bool replay() override;

private:
    /// Plays a letter (the small letter, lower-cased): erases both waveforms for another
    /// letter, only the upper one for the same letter again.
    void playLetter(const QString &letter);

    QRadioButton *m_recordedVoiceButton = nullptr;
    QString m_currentLetter;
};
