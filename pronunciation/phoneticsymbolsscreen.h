#pragma once

#include "voicecomparescreen.h"

#include <QString>

class QLabel;
class QTableWidget;
class QTextBrowser;

/// The phonetic symbols: 48 symbol buttons in four groups; a symbol shows in large type
/// with its explanation and example words, and its sound plays on player 1 with its
/// waveform above the learner's own recording. Example words play on player 2.
/// UI thread only.
class PhoneticSymbolsScreen : public VoiceCompareScreen
{
    Q_OBJECT
public:
    explicit PhoneticSymbolsScreen(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;
    void closeScreen() override;

    /// The key of the symbol chosen last ("h01".."h48"); empty until one was chosen.
    const QString &currentKey() const { return m_currentKey; }

protected:
    bool replay() override;

private:
    /// A symbol button (key "h01".."h48", caption as shown).
    void chooseSymbol(const QString &key, const QString &caption);
    /// An example word of the list.
    void playExample(int row);
    void showExplanation(const QString &html);

    QLabel *m_symbolLabel = nullptr;
    QTextBrowser *m_explanationView = nullptr;
    QTableWidget *m_exampleList = nullptr;
    QString m_currentKey;
    QString m_currentCaption;
    /// The key whose waveforms are on show, for the erase rule.
    QString m_shownKey;
    QList<QByteArray> m_sampleSounds;
};
