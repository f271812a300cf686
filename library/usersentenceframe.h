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
};
