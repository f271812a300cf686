#pragma once

#include "docreaderframe.h"

/// The grammar reader: ZvSpanish_TV and QuendaCJ_Data; chapters (level 1) are headings,
/// their lessons (level 2 and deeper) open documents.
class GrammarFrame : public DocReaderFrame
{
    Q_OBJECT
public:
    explicit GrammarFrame(AppContext &ctx, QWidget *parent = nullptr);
};
