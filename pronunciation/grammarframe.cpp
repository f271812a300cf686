/*
 * Configures the document reader frame with the grammar tables, opening documents from depth two.
 */
#include "grammarframe.h"

GrammarFrame::GrammarFrame(AppContext &ctx, QWidget *parent)
    : DocReaderFrame(ctx, QStringLiteral("GrammarScreen"), ActivityKinds::Grammar,
        { QStringLiteral("ZvSpanish_TV"), QStringLiteral("QuendaCJ_Data"), 2 }, parent)
{
}
