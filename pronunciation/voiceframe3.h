#pragma once

#include "voicecompareframe.h"

#include <QString>

class QLabel;
class QTableWidget;
class QTextBrowser;

/// The phonetic symbols: 48 symbol buttons in four groups; a symbol shows in large type
/// with its explanation and example words, and its sound plays on player 1 with its
/// waveform above the learner's own recording. Example words play on player 2.
/// UI thread only.
class VoiceFrame3 : public VoiceCompareFrame
{
    Q_OBJECT
public:
    explicit VoiceFrame3(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;
    void closeScreen() override;

    /// A symbol button (key "h01".."h48", caption as shown).
    void chooseSymbol(const QString &key, const QString &caption);
    /// An example word of the list.
    void sListView1Click(int row);

    QLabel *sPanel1 = nullptr;
    QTextBrowser *ExplainView = nullptr;
    QTableWidget *sListView1 = nullptr;
    QString CurrentKey;
    QString CurrentCaption;
    /// The key whose waveforms are on show, for the erase rule.
    QString LastKey;

protected:
    bool replay() override;

private:
    void showExplanation(const QString &html);

    QList<QByteArray> m_sampleSounds;
};
