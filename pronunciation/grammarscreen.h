#pragma once

#include "documentreaderscreen.h"

/// The grammar reader: ZvSpanish_TV and QuendaCJ_Data; chapters (level 1) are headings,
/// their lessons (level 2 and deeper) open documents.
class GrammarScreen : public DocumentReaderScreen
{
    Q_OBJECT
public:
    explicit GrammarScreen(AppContext &ctx, QWidget *parent = nullptr);
};
