/*
 * Supplies the sentence library's entry fields to UserLibraryFrame: a multi-line edit for the
 * sentence and one for its meaning, set in a labelled two-row grid and handed to the base through
 * m_russian and m_meaning, with m_partOfSpeech left unset.
 */
#include "usersentenceframe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

UserSentenceFrame::UserSentenceFrame(AppContext &ctx, QWidget *parent)
    : UserLibraryFrame(ctx, CourseKind::Sentence, QStringLiteral("UserSentenceLibraryScreen"),
        ActivityKinds::UserSentences, parent)
{
    // Runs only once the object is a UserSentenceFrame, so a virtual call made from it reaches
    // this class's buildEntryFields.
    finishConstruction();
}

void UserSentenceFrame::buildEntryFields(QVBoxLayout *box)
{
    auto *grid = new QGridLayout;
    sMemo1 = new QPlainTextEdit(sPanel6);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo2 = new QPlainTextEdit(sPanel6);
    sMemo2->setObjectName(QStringLiteral("sMemo2"));
    // Each font is a copy of the widget's own with only the family changed, so its size stays the
    // default.
    QFont russian = sMemo1->font();
    russian.setFamilies({ QStringLiteral("Tahoma") });
    sMemo1->setFont(russian);
    QFont chinese = sMemo2->font();
    chinese.setFamilies({ QStringLiteral("宋体") });
    sMemo2->setFont(chinese);
    // Tab moves on to the next field instead of typing a tab character into the text.
    sMemo1->setTabChangesFocus(true);
    sMemo2->setTabChangesFocus(true);
    grid->addWidget(new QLabel(QStringLiteral("句 子:"), sPanel6), 0, 0, Qt::AlignTop);
    grid->addWidget(sMemo1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("句 意:"), sPanel6), 1, 0, Qt::AlignTop);
    grid->addWidget(sMemo2, 1, 1);
    // Equal stretch: the two edits split any spare height evenly.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    box->addLayout(grid, 1);
    m_russian = sMemo1;
    m_meaning = sMemo2;
}
