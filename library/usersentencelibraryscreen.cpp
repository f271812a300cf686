/*
 * Supplies the sentence screen's entry fields to UserLibraryScreen: a multi-line sentence edit and
 * a multi-line meaning edit in a labelled two-row grid, handed back through m_russian and
 * m_meaning; m_partOfSpeech stays null, since it is for words only.
 */
#include "usersentencelibraryscreen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

UserSentenceLibraryScreen::UserSentenceLibraryScreen(AppContext &ctx, QWidget *parent)
    : UserLibraryScreen(ctx, CourseKind::Sentence, QStringLiteral("UserSentenceLibraryScreen"),
        ActivityKinds::UserSentences, parent)
{
    // finishConstruction() calls the pure virtual buildEntryFields(), so it must run here, where
    // the call reaches this override; from the base constructor it would not.
    finishConstruction();
}

void UserSentenceLibraryScreen::buildEntryFields(QVBoxLayout *box)
{
    auto *grid = new QGridLayout;
    auto *sentenceEdit = new QPlainTextEdit(entryBox());
    sentenceEdit->setObjectName(QStringLiteral("sentenceEdit"));
    auto *meaningEdit = new QPlainTextEdit(entryBox());
    meaningEdit->setObjectName(QStringLiteral("meaningEdit"));
    // Each font copies the widget's own and changes only the family, so the size is kept.
    QFont russian = sentenceEdit->font();
    russian.setFamilies({ QStringLiteral("Tahoma") });
    sentenceEdit->setFont(russian);
    QFont chinese = meaningEdit->font();
    chinese.setFamilies({ QStringLiteral("宋体") });
    meaningEdit->setFont(chinese);
    // Tab leaves the edit for the next field instead of inserting a tab.
    sentenceEdit->setTabChangesFocus(true);
    meaningEdit->setTabChangesFocus(true);
    grid->addWidget(new QLabel(QStringLiteral("句 子:"), entryBox()), 0, 0, Qt::AlignTop);
    grid->addWidget(sentenceEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("句 意:"), entryBox()), 1, 0, Qt::AlignTop);
    grid->addWidget(meaningEdit, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    // Stretch 1 gives the grid the box's spare height, above the box's buttons.
    box->addLayout(grid, 1);
    m_russian = sentenceEdit;
    m_meaning = meaningEdit;
}
