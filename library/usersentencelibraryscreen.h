#pragma once

#include "userlibraryscreen.h"

/// The user sentence library: the sentence counterpart of the user word library, book
/// "用户句子", under the sentence text key. UI thread only.
class UserSentenceLibraryScreen : public UserLibraryScreen
{
    Q_OBJECT
public:
    explicit UserSentenceLibraryScreen(AppContext &ctx, QWidget *parent = nullptr);

protected:
    void buildEntryFields(QVBoxLayout *box) override;
};
