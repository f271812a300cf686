/*
 * Supplies the word screen's entry fields to UserLibraryScreen: single-line edits for the word and
 * its part of speech and a multi-line meaning edit, parented to the entry box and placed in a
 * labelled three-row grid. The three widgets are handed back through m_russian, m_partOfSpeech and
 * m_meaning, which the base reads.
 */
#include "userwordlibraryscreen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

UserWordLibraryScreen::UserWordLibraryScreen(AppContext &ctx, QWidget *parent)
    : UserLibraryScreen(ctx, CourseKind::Word, QStringLiteral("UserWordLibraryScreen"),
        ActivityKinds::UserWords, parent)
{
    // finishConstruction() calls the pure virtual buildEntryFields(), so it must run here, where
    // the call reaches this override; from the base constructor it would not.
    finishConstruction();
}

void UserWordLibraryScreen::buildEntryFields(QVBoxLayout *box)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    auto *wordEdit = new QLineEdit(entryBox());
    wordEdit->setObjectName(QStringLiteral("wordEdit"));
    auto *partOfSpeechEdit = new QLineEdit(entryBox());
    partOfSpeechEdit->setObjectName(QStringLiteral("partOfSpeechEdit"));
    auto *meaningEdit = new QPlainTextEdit(entryBox());
    meaningEdit->setObjectName(QStringLiteral("meaningEdit"));
    // The meaning edit always shows its scroll bar, and Tab leaves it instead of inserting a tab.
    meaningEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meaningEdit->setTabChangesFocus(true);
    QFont russian = wordEdit->font();
    russian.setFamilies({ QStringLiteral("Tahoma") });
    wordEdit->setFont(russian);
    // The part-of-speech edit shares the word's font copy, with only the family changed.
    partOfSpeechEdit->setFont(russian);
    QFont chinese = meaningEdit->font();
    chinese.setFamilies({ QStringLiteral("宋体") });
    meaningEdit->setFont(chinese);
    grid->addWidget(new QLabel(QStringLiteral("单 词:"), entryBox()), 0, 0, Qt::AlignVCenter);
    // AlignVCenter keeps each one-line edit at its natural height, centred in a row that
    // stretches.
    grid->addWidget(wordEdit, 0, 1, Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("词 性:"), entryBox()), 1, 0, Qt::AlignVCenter);
    grid->addWidget(partOfSpeechEdit, 1, 1, Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("词 意:"), entryBox()), 2, 0, Qt::AlignTop);
    grid->addWidget(meaningEdit, 2, 1);
    // Spare height is split 3:3:4: 100 extra pixels give the rows 30, 30 and 40.
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 4);
    box->addLayout(grid, 1);
    m_russian = wordEdit;
    m_partOfSpeech = partOfSpeechEdit;
    m_meaning = meaningEdit;
}
