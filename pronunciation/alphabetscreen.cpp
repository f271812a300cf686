/*
 * Shows the alphabet as a grid of letter buttons and plays each letter's recorded sound from the
 * Russian voice database. The constructor puts a voice-source choice at the front of the inherited
 * strip, then lays the letters out in blocks of eleven rows with three buttons per letter. The
 * capital and name buttons forward their clicks to the small-letter button, whose handler plays
 * its lower-cased text. playLetter remembers that letter so replay() can repeat it, and enter()
 * forgets it.
 */
#include "alphabetscreen.h"

#include "appcontext.h"
#include "buttongrid.h"
#include "datastore.h"
#include "pronunciationtables.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Rows per block: the letter list is cut into side-by-side blocks of this many letters.
constexpr int kRowsPerColumn = 11;

} // namespace

AlphabetScreen::AlphabetScreen(AppContext &ctx, QWidget *parent)
    : VoiceCompareScreen(
        ctx, QStringLiteral("AlphabetScreen"), ActivityKinds::Alphabet, 316, parent)
{
    auto *source = new QVBoxLayout;
    m_recordedVoiceButton = new QRadioButton(QStringLiteral("女声"), strip());
    m_recordedVoiceButton->setObjectName(QStringLiteral("recordedVoiceButton"));
    m_recordedVoiceButton->setChecked(true);
    auto *ttsVoiceButton = new QRadioButton(QStringLiteral("TTS 发音"), strip());
    ttsVoiceButton->setObjectName(QStringLiteral("ttsVoiceButton"));
    // With the other choice disabled and the recorded voice checked, playLetter goes on to the
    // database lookup.
    ttsVoiceButton->setEnabled(false);
    source->addStretch();
    source->addWidget(m_recordedVoiceButton);
    source->addWidget(ttsVoiceButton);
    source->addStretch();
    // Index 0 places the voice choice before whatever the inherited strip already holds.
    stripLayout()->insertLayout(0, source);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(strip());

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    QFont letterFont(QStringLiteral("MS Reference Sans Serif"));
    letterFont.setPixelSize(21);
    const QString headings[]
        = { QStringLiteral("大 写"), QStringLiteral("小 写"), QStringLiteral("字 音") };
    const auto &letters = PronunciationTables::letters();
    // Rounded-up division: 33 letters give (33 + 10) / 11 = 3 blocks, and 34 letters would give 4.
    const int blocks = int((letters.size() + kRowsPerColumn - 1) / kRowsPerColumn);
    for (int b = 0; b < blocks; ++b) {
        for (int h = 0; h < 3; ++h) {
            auto *heading = new QLabel(headings[h], this);
            heading->setAlignment(Qt::AlignCenter);
            // A spacer column keeps the three blocks apart.
            grid->addWidget(heading, 0, b * 4 + h);
        }
        // Each block spans four columns, three of buttons and a spacer; only the spacers between
        // blocks get a width, not the one after the last block.
        if (b + 1 < blocks)
            grid->setColumnMinimumWidth(b * 4 + 3, 18);
    }
    for (int i = 0; i < letters.size(); ++i) {
        const PronunciationTables::Letter &l = letters[i];
        // Letters run down a block, then on to the next: index 12 lands in row 2 (row 0 holds the
        // headings) and column 4, the first column of block 2.
        const int row = 1 + i % kRowsPerColumn;
        const int col = (i / kRowsPerColumn) * 4;
        // Zero-padded, one-based ordinal for the object names: index 0 gives Capital01, Small01
        // and Name01.
        const QString number = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        QPushButton *buttons[3];
        const QString captions[] = { l.capital, l.small, l.name };
        const QString names[]
            = { QStringLiteral("Capital"), QStringLiteral("Small"), QStringLiteral("Name") };
        for (int k = 0; k < 3; ++k) {
            // The caption is 21 pixels at a button height of 34 or more and shrinks on a lower
            // button.
            auto *b = new ScalingButton(captions[k], letterFont.pixelSize(), 34, this);
            b->setObjectName(names[k] + number);
            b->setFont(letterFont);
            // A small screen gets smaller captions, not rows drawn over each other.
            b->setMinimumHeight(20);
            b->setMaximumHeight(64);
            // The name column is twice as wide as the two letter columns.
            b->setMinimumWidth(k == 2 ? 96 : 48);
            // The grid fills the work area on a larger window.
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // A letter without a capital or a name leaves a blank, inactive place.
            b->setEnabled(!captions[k].isEmpty());
            grid->addWidget(b, row, col + k);
            buttons[k] = b;
        }
        QPushButton *small = buttons[1];
        // The small letter's caption, lower-cased, is the key looked up in the letter table.
        connect(small, &QPushButton::clicked, this,
            [this, small] { playLetter(small->text().toLower()); });
        // Capital and name buttons click the small button, so all three go through one handler and
        // play the same sound.
        for (QPushButton *other : { buttons[0], buttons[2] })
            connect(other, &QPushButton::clicked, small, &QPushButton::click);
    }
    // Stretch 1 gives the letter grid all the height the strip leaves.
    layout->addWidget(scrollWhenSqueezed(grid, this), 1);
}

void AlphabetScreen::enter()
{
    fillingControls = true;
    // Cleared so replay() has nothing to repeat until a letter is played again.
    m_currentLetter.clear();
    prepareRecording();
    fillingControls = false;
}

void AlphabetScreen::playLetter(const QString &letter)
{
    // Compared before m_currentLetter is updated; assigning first would always pass false.
    startModel(letter != m_currentLetter);
    // Stored before any early return below, so a failed or empty lookup still sets the current
    // letter.
    m_currentLetter = letter;
    if (!m_recordedVoiceButton->isChecked())
        return;
    SqlDatabase &db = m_ctx.store().database(DbName::kRussianVoice);
    // The letter is bound as a parameter, never spliced into the statement.
    const auto rows = db.select(QStringLiteral("select * From RussianLetter Where Letter=:dept1"),
        { { QStringLiteral("dept1"), letter } });
    if (!rows) {
        m_ctx.dialogs().error(this, QStringLiteral("无法读取字母的发音：") + db.lastError());
        return;
    }
    // A letter missing from the table plays nothing and shows no message.
    if (rows->RecordCount() == 0)
        return;
    // Only the first matching row's Sound bytes are played, on the model player.
    playData(
        kModelPlayer, rows->value(0, u"Sound").toByteArray(), QStringLiteral("temp\\Sound.mp3"));
}

bool AlphabetScreen::replay()
{
    // False when no letter was played yet or the recorded voice is not chosen, telling the caller
    // that nothing was replayed.
    if (m_currentLetter.isEmpty() || !m_recordedVoiceButton->isChecked())
        return false;
    playLetter(m_currentLetter);
    return true;
}
