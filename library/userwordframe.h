#pragma once

#include "userlibraryframe.h"

class QLineEdit;
class QPlainTextEdit;

/// The user word library: units, groups and the learner's own words of the book
/// "用户词库", typed in here or imported from a spreadsheet. UI thread only.
class UserWordFrame : public UserLibraryFrame
{
    Q_OBJECT
public:
    explicit UserWordFrame(AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *sEdit1 = nullptr;
    QLineEdit *sEdit2 = nullptr;
    QPlainTextEdit *sMemo1 = nullptr;

protected:
    void buildEntryFields(QVBoxLayout *box) override;
    LibraryItem entryItem() const override;
    void showInFields(const LibraryItem *item) override;
    void setFieldsWritable(bool writable) override;
    QWidget *russianField() const override;
    QWidget *meaningField() const override;
    QWidget *editFocusField() const override;
    QString duplicateQuestion(const QString &russian, bool adding) const override;
    std::unique_ptr<ImportForm> makeImportForm(bool intoUnit) override;
    void resizeColumns(int width) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
