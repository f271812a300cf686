/*
 * Supplies the word library's entry fields to UserLibraryFrame: single-line edits for the word and
 * its part of speech and a multi-line edit for the meaning, in a labelled three-row grid, handed
 * to the base through m_russian, m_partOfSpeech and m_meaning.
 */
#include "userwordframe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

UserWordFrame::UserWordFrame(AppContext &ctx, QWidget *parent)
    : UserLibraryFrame(
        ctx, CourseKind::Word, QStringLiteral("UserWordLibraryScreen"), ActivityKinds::UserWords, parent)
{
    // Runs only once the object is a UserWordFrame, so a virtual call made from it reaches this
    // class's buildEntryFields.
    finishConstruction();
}

void UserWordFrame::buildEntryFields(QVBoxLayout *box)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    sEdit1 = new QLineEdit(sPanel6);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit2 = new QLineEdit(sPanel6);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sMemo1 = new QPlainTextEdit(sPanel6);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    // The meaning edit shows its scroll bar even when the text fits.
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sMemo1->setTabChangesFocus(true);
    QFont russian = sEdit1->font();
    russian.setFamilies({ QStringLiteral("Tahoma") });
    sEdit1->setFont(russian);
    // The part-of-speech edit shares the word's font: a copy of the default with only the family
    // changed.
    sEdit2->setFont(russian);
    QFont chinese = sMemo1->font();
    chinese.setFamilies({ QStringLiteral("宋体") });
    sMemo1->setFont(chinese);
    grid->addWidget(new QLabel(QStringLiteral("单 词:"), sPanel6), 0, 0, Qt::AlignVCenter);
    // AlignVCenter keeps a one-line edit at its natural height, centred in a row that stretches.
    grid->addWidget(sEdit1, 0, 1, Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("词 性:"), sPanel6), 1, 0, Qt::AlignVCenter);
    grid->addWidget(sEdit2, 1, 1, Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("词 意:"), sPanel6), 2, 0, Qt::AlignTop);
    grid->addWidget(sMemo1, 2, 1);
    // Spare height is split 3:3:4, so 100 extra pixels give the rows 30, 30 and 40.
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 4);
    box->addLayout(grid, 1);
    m_russian = sEdit1;
    m_partOfSpeech = sEdit2;
    m_meaning = sMemo1;
}
