/*
 * Configures the document reader with the grammar tables, opening documents from depth two.
 */
#include "grammarscreen.h"

GrammarScreen::GrammarScreen(AppContext &ctx, QWidget *parent)
    : DocumentReaderScreen(ctx, QStringLiteral("GrammarScreen"), ActivityKinds::Grammar,
        { QStringLiteral("ZvSpanish_TV"), QStringLiteral("QuendaCJ_Data"), 2 }, parent)
{
}
