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
};
