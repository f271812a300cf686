/*
 * Lays out the phonetic symbol buttons beside an explanation view, a large symbol label and a list
 * of example words, below the base screen's recording strip. Choosing a symbol stops the model
 * sound and clears the waveform strips. It then reads the symbol's row from PhoneticSymbol and its
 * examples from WordSample in the RussianVoice database, shows the explanation, plays the symbol's
 * sound on the model player and fills the list. Each example's sound is kept in m_sampleSounds at
 * its row's index, so a click on a row plays that sound on the recording player. replay() repeats
 * the last choice, which enter() clears.
 */
#include "phoneticsymbolsscreen.h"

#include "appcontext.h"
#include "atomicfile.h"
#include "buttongrid.h"
#include "coursedocument.h"
#include "datastore.h"
#include "programpaths.h"
#include "pronunciationtables.h"
#include "soundplayer.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Every group's grid is ten columns wide, and a group's last row is padded with disabled buttons.
constexpr int kButtonsPerRow = 10;

/// A side heading of two characters stacked ("元"/"音").
QLabel *sideHeading(QWidget *parent, const QString &first, const QString &second)
{
    auto *l = new QLabel(first + QLatin1Char('\n') + second, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

PhoneticSymbolsScreen::PhoneticSymbolsScreen(AppContext &ctx, QWidget *parent)
    : VoiceCompareScreen(
        ctx, QStringLiteral("PhoneticSymbolsScreen"), ActivityKinds::PhoneticSymbols, 320, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(strip());

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    // The symbol buttons: vowels above, consonants below, each group a block of rows.
    auto *symbols = new QGridLayout;
    symbols->setHorizontalSpacing(4);
    symbols->setVerticalSpacing(4);
    QFont symbolFont(QStringLiteral("MS Reference Sans Serif"));
    symbolFont.setPixelSize(24);
    int row = 0;
    int vowelRows = 0;
    for (const PronunciationTables::SymbolGroup &g : PronunciationTables::symbolGroups()) {
        auto *box = new QGroupBox(g.heading, this);
        auto *grid = new QGridLayout(box);
        grid->setSpacing(3);
        grid->setContentsMargins(4, 2, 4, 4);
        const int count = int(g.symbols.size());
        // Rounds the symbol count up to whole rows: 13 symbols give ((13 + 9) / 10) * 10 = 20
        // places, and the last 7 are disabled.
        const int places = ((count + kButtonsPerRow - 1) / kButtonsPerRow) * kButtonsPerRow;
        for (int i = 0; i < places; ++i) {
            auto *b = new ScalingButton(QString(), symbolFont.pixelSize(), 36, box);
            b->setFont(symbolFont);
            // A small screen gets smaller captions, not rows drawn over each other.
            b->setMinimumSize(38, 21);
            b->setMaximumSize(64, 60);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            if (i < count) {
                const PronunciationTables::Symbol s = g.symbols[i];
                b->setObjectName(s.key);
                b->setText(s.caption);
                // The symbol is captured by value, so the handler does not depend on the group
                // list staying alive.
                connect(
                    b, &QPushButton::clicked, this, [this, s] { chooseSymbol(s.key, s.caption); });
            } else {
                b->setEnabled(false);
            }
            // Place i goes to row i / 10, column i % 10: place 13 lands in row 1, column 3.
            grid->addWidget(b, i / kButtonsPerRow, i % kButtonsPerRow);
        }
        // Each group takes one row of the outer grid, in column 1; column 0 holds the side
        // headings.
        symbols->addWidget(box, row++, 1);
        if (g.vowels)
            ++vowelRows;
    }
    // The vowel heading spans rows 0 to vowelRows - 1 and the consonant heading spans the rest.
    // This holds only if symbolGroups lists every vowel group before any consonant group.
    symbols->addWidget(
        sideHeading(this, QStringLiteral("元"), QStringLiteral("音")), 0, 0, vowelRows, 1);
    symbols->addWidget(sideHeading(this, QStringLiteral("辅"), QStringLiteral("音")), vowelRows, 0,
        row - vowelRows, 1);
    body->addWidget(scrollWhenSqueezed(symbols, this), 1);

    auto *right = new QVBoxLayout;
    m_explanationView = new QTextBrowser(this);
    m_explanationView->setObjectName(QStringLiteral("explanationView"));
    m_explanationView->setOpenLinks(false);
    // The explanation takes three parts of the height; the label and the example list take two.
    right->addWidget(m_explanationView, 3);
    auto *lower = new QHBoxLayout;
    m_symbolLabel = new QLabel(this);
    m_symbolLabel->setObjectName(QStringLiteral("symbolLabel"));
    QFont large(QStringLiteral("MS Reference Sans Serif"));
    large.setPixelSize(48);
    m_symbolLabel->setFont(large);
    m_symbolLabel->setAlignment(Qt::AlignCenter);
    m_symbolLabel->setFrameShape(QFrame::StyledPanel);
    m_symbolLabel->setMinimumSize(120, 100);
    lower->addWidget(m_symbolLabel, 1);
    m_exampleList = new QTableWidget(0, 1, this);
    m_exampleList->setObjectName(QStringLiteral("exampleList"));
    m_exampleList->setHorizontalHeaderLabels({ QStringLiteral("词例") });
    m_exampleList->setColumnWidth(0, 200);
    m_exampleList->setFixedWidth(220);
    m_exampleList->horizontalHeader()->setStretchLastSection(true);
    m_exampleList->verticalHeader()->hide();
    m_exampleList->setShowGrid(true);
    m_exampleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_exampleList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_exampleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont wordFont(QStringLiteral("Tahoma"));
    wordFont.setPixelSize(16);
    m_exampleList->setFont(wordFont);
    lower->addWidget(m_exampleList);
    right->addLayout(lower, 2);
    body->addLayout(right, 1);

    // Only the clicked row matters; the list has a single column.
    connect(m_exampleList, &QTableWidget::cellClicked, this, [this](int r) { playExample(r); });
}

void PhoneticSymbolsScreen::enter()
{
    // Clearing the current key and caption makes replay() return false until a symbol is chosen.
    // m_shownKey is kept, so choosing the same symbol again after re-entry keeps the recording's
    // waveform.
    fillingControls = true;
    prepareRecording();
    m_currentKey.clear();
    m_currentCaption.clear();
    fillingControls = false;
}

void PhoneticSymbolsScreen::closeScreen()
{
    // The example sounds are dropped before the base class closes the recording side.
    m_sampleSounds.clear();
    VoiceCompareScreen::closeScreen();
}

void PhoneticSymbolsScreen::chooseSymbol(const QString &key, const QString &caption)
{
    m_currentKey = key;
    m_currentCaption = caption;
    m_symbolLabel->setText(caption);
    // Both strips are cleared only for a different symbol. Choosing the symbol on show again, as
    // replay() does, erases only the model waveform and keeps the learner's recording for
    // comparison.
    startModel(key != m_shownKey);
    m_shownKey = key;

    SqlDatabase &db = m_ctx.store().database(DbName::kRussianVoice);
    // The caption, not the key, is the bound value that matches both the symbol's row and its
    // example words.
    const QVariantMap params { { QStringLiteral("dept1"), caption } };
    const auto symbol
        = db.select(QStringLiteral("select * From PhoneticSymbol Where Symbol=:dept1"), params);
    // The examples are read only when the symbol query worked. If either query fails, the database
    // error is shown and the explanation and list stay as they were, though the model sound has
    // already been stopped.
    const auto samples = symbol
        ? db.select(QStringLiteral("select * From WordSample Where Letter=:dept1"), params)
        : std::nullopt;
    if (!symbol || !samples) {
        m_ctx.dialogs().error(this, QStringLiteral("无法读取音标的说明和例词：") + db.lastError());
        return;
    }

    QFile::remove(ProgramPaths::file(QStringLiteral("temp\\Sound.mp3")));
    // A symbol with no row clears the explanation and plays nothing; when several rows match, only
    // the first is used.
    if (symbol->RecordCount() > 0) {
        showExplanation(courseDocumentHtml(symbol->value(0, u"Explain")));
        playData(kModelPlayer, symbol->value(0, u"Sound_M").toByteArray(),
            QStringLiteral("temp\\Sound.mp3"));
    } else {
        m_explanationView->clear();
    }

    // The list and m_sampleSounds are rebuilt together, so row r of the list plays
    // m_sampleSounds[r].
    m_exampleList->setRowCount(0);
    m_sampleSounds.clear();
    for (int r = 0; r < samples->RecordCount(); ++r) {
        auto *item = new QTableWidgetItem(samples->value(r, u"Word").toString());
        // The meaning travels with the row; the list has no column for it.
        item->setData(Qt::UserRole, samples->value(r, u"Chinese").toString());
        item->setToolTip(samples->value(r, u"Chinese").toString());
        m_exampleList->insertRow(r);
        m_exampleList->setItem(r, 0, item);
        m_sampleSounds.append(samples->value(r, u"Sound").toByteArray());
    }
}

void PhoneticSymbolsScreen::showExplanation(const QString &html)
{
    // The document goes through Temp/Explain.dat as the other sounds do; when the file
    // cannot be written or read back, the viewer shows it from memory.
    const QString file = ProgramPaths::file(QStringLiteral("Temp\\Explain.dat"));
    QFile::remove(file);
    if (ScratchFile::write(file, html.toUtf8())) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) {
            m_explanationView->setHtml(QString::fromUtf8(in.readAll()));
            return;
        }
    }
    m_explanationView->setHtml(html);
}

void PhoneticSymbolsScreen::playExample(int row)
{
    // A row outside the list, including -1, plays nothing.
    if (row < 0 || row >= m_sampleSounds.size())
        return;
    // The recording player is stopped and closed first, so a playing recording or an earlier
    // example gives way to the new word. playData analyses only the model player, so this call
    // draws no waveform for the word.
    if (SoundPlayer *player = m_ctx.player) {
        player->StopSound(kRecordingPlayer);
        player->CloseSound(kRecordingPlayer);
    }
    playData(kRecordingPlayer, m_sampleSounds[row], QStringLiteral("temp\\Word.MP3"));
}

bool PhoneticSymbolsScreen::replay()
{
    // Nothing has been chosen since enter(), so there is nothing to replay.
    if (m_currentKey.isEmpty() || m_currentCaption.isEmpty())
        return false;
    // Choosing again with the same key replays the model sound and reloads the explanation and
    // examples, while the recording's strip is kept.
    chooseSymbol(m_currentKey, m_currentCaption);
    return true;
}
