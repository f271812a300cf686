#pragma once

#include "userlibraryframe.h"

class QPlainTextEdit;

/// The user sentence library: the sentence counterpart of the user word library, book
/// "用户句子", under the sentence text key. UI thread only.
class UserSentenceFrame : public UserLibraryFrame
{
    Q_OBJECT
public:
    explicit UserSentenceFrame(AppContext &ctx, QWidget *parent = nullptr);

    QPlainTextEdit *sMemo1 = nullptr;
    QPlainTextEdit *sMemo2 = nullptr;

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
