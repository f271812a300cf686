#include "usersentenceframe.h"

#include "importforms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

UserSentenceFrame::UserSentenceFrame(AppContext &ctx, QWidget *parent)
    : UserLibraryFrame(ctx, CourseKind::Sentence, QStringLiteral("UserSentenceFrame"), ActivityKinds::UserSentences,
                       parent)
{
    finishConstruction();
}

void UserSentenceFrame::buildEntryFields(QVBoxLayout *box)
{
    auto *grid = new QGridLayout;
    sMemo1 = new QPlainTextEdit(sPanel6);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo2 = new QPlainTextEdit(sPanel6);
    sMemo2->setObjectName(QStringLiteral("sMemo2"));
    QFont russian = sMemo1->font();
    russian.setFamilies({QStringLiteral("Tahoma")});
    sMemo1->setFont(russian);
    QFont chinese = sMemo2->font();
    chinese.setFamilies({QStringLiteral("宋体")});
    sMemo2->setFont(chinese);
    for (QPlainTextEdit *m : {sMemo1, sMemo2}) {
        m->setTabChangesFocus(true);
        m->installEventFilter(this);
    }
    grid->addWidget(new QLabel(QStringLiteral("句 子:"), sPanel6), 0, 0, Qt::AlignTop);
    grid->addWidget(sMemo1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("句 意:"), sPanel6), 1, 0, Qt::AlignTop);
    grid->addWidget(sMemo2, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    box->addLayout(grid, 1);
}

bool UserSentenceFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A sentence is one line: Enter moves on instead of breaking it.
            if (watched == sMemo1) {
                sMemo2->setFocus();
                return true;
            }
            if (watched == sMemo2) {
                sBitBtn4->setFocus();
                return true;
            }
        }
    }
    return UserLibraryFrame::eventFilter(watched, event);
}

LibraryItem UserSentenceFrame::entryItem() const
{
    return {0, sMemo1->toPlainText().trimmed(), QString(), sMemo2->toPlainText().trimmed()};
}

void UserSentenceFrame::showInFields(const LibraryItem *item)
{
    sMemo1->setPlainText(item ? item->russian : QString());
    sMemo2->setPlainText(item ? item->meaning : QString());
}

void UserSentenceFrame::setFieldsWritable(bool writable)
{
    sMemo1->setReadOnly(!writable);
    sMemo2->setReadOnly(!writable);
}

QWidget *UserSentenceFrame::russianField() const
{
    return sMemo1;
}

QWidget *UserSentenceFrame::meaningField() const
{
    return sMemo2;
}

QWidget *UserSentenceFrame::editFocusField() const
{
    return sMemo2;
}

QString UserSentenceFrame::duplicateQuestion(const QString &russian, bool adding) const
{
    return QStringLiteral("句子『") + russian
            + (adding ? QStringLiteral("』已经存在，是否还要增加到句子库中？")
                      : QStringLiteral("』已经存在，是否将修改后的句子保存？"));
}

std::unique_ptr<ImportForm> UserSentenceFrame::makeImportForm(bool intoUnit)
{
    if (intoUnit)
        return std::make_unique<SentenceImportForm1>(m_ctx, selectedUnit(), this);
    return std::make_unique<SentenceImportForm2>(m_ctx, selectedUnit(), selectedGroup(), this);
}

void UserSentenceFrame::resizeColumns(int width)
{
    const double w = width - 57;
    DBGridEh1->setColumnWidth(0, qRound(w * 0.5));
    DBGridEh1->setColumnWidth(1, qRound(w * 0.5));
}
