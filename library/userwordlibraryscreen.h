#pragma once

#include "userlibraryscreen.h"

/// The user word library: units, groups and the learner's own words of the book
/// "用户词库", typed in here or imported from a spreadsheet. UI thread only.
class UserWordLibraryScreen : public UserLibraryScreen
{
    Q_OBJECT
public:
    explicit UserWordLibraryScreen(AppContext &ctx, QWidget *parent = nullptr);

protected:
    void buildEntryFields(QVBoxLayout *box) override;
};
