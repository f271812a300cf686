#include "userwordframe.h"

#include "importforms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

UserWordFrame::UserWordFrame(AppContext &ctx, QWidget *parent)
    : UserLibraryFrame(ctx, CourseKind::Word, QStringLiteral("UserWordFrame"), ActivityKinds::UserWords, parent)
{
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
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sMemo1->setTabChangesFocus(true);
    QFont russian = sEdit1->font();
    russian.setFamilies({QStringLiteral("Tahoma")});
    sEdit1->setFont(russian);
    sEdit2->setFont(russian);
    QFont chinese = sMemo1->font();
    chinese.setFamilies({QStringLiteral("宋体")});
    sMemo1->setFont(chinese);
    grid->addWidget(new QLabel(QStringLiteral("单 词:"), sPanel6), 0, 0, Qt::AlignVCenter);
    grid->addWidget(sEdit1, 0, 1, Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("词 性:"), sPanel6), 1, 0, Qt::AlignVCenter);
    grid->addWidget(sEdit2, 1, 1, Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("词 意:"), sPanel6), 2, 0, Qt::AlignTop);
    grid->addWidget(sMemo1, 2, 1);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 4);
    box->addLayout(grid, 1);
    for (QWidget *w : {static_cast<QWidget *>(sEdit1), static_cast<QWidget *>(sEdit2), static_cast<QWidget *>(sMemo1)})
        w->installEventFilter(this);
}

bool UserWordFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(event)) {
        if (watched == sEdit1) {
            sEdit2->setFocus();
            return true;
        }
        if (watched == sEdit2) {
            sMemo1->setFocus();
            return true;
        }
        if (watched == sMemo1) {
            sBitBtn4->setFocus();
            return true;
        }
    }
    return UserLibraryFrame::eventFilter(watched, event);
}

LibraryItem UserWordFrame::entryItem() const
{
    return {0, sEdit1->text().trimmed(), sEdit2->text().trimmed(), sMemo1->toPlainText().trimmed()};
}

void UserWordFrame::showInFields(const LibraryItem *item)
{
    sEdit1->setText(item ? item->russian : QString());
    sEdit2->setText(item ? item->partOfSpeech : QString());
    sMemo1->setPlainText(item ? item->meaning : QString());
}

void UserWordFrame::setFieldsWritable(bool writable)
{
    sEdit1->setReadOnly(!writable);
    sEdit2->setReadOnly(!writable);
    sMemo1->setReadOnly(!writable);
}

QWidget *UserWordFrame::russianField() const
{
    return sEdit1;
}

QWidget *UserWordFrame::meaningField() const
{
    return sMemo1;
}

QWidget *UserWordFrame::editFocusField() const
{
    return sEdit1;
}

QString UserWordFrame::duplicateQuestion(const QString &russian, bool adding) const
{
    return QStringLiteral("单词『") + russian
            + (adding ? QStringLiteral("』已经存在，是否还要增加到单词库中？")
                      : QStringLiteral("』已经存在，是否将修改后的单词保存？"));
}

std::unique_ptr<ImportForm> UserWordFrame::makeImportForm(bool intoUnit)
{
    if (intoUnit)
        return std::make_unique<WordImportForm1>(m_ctx, selectedUnit(), this);
    return std::make_unique<WordImportForm2>(m_ctx, selectedUnit(), selectedGroup(), this);
}

void UserWordFrame::resizeColumns(int width)
{
    const double w = width - 57;
    DBGridEh1->setColumnWidth(0, qRound(w * 0.35));
    DBGridEh1->setColumnWidth(1, qRound(w * 0.15));
    DBGridEh1->setColumnWidth(2, qRound(w * 0.50));
}
