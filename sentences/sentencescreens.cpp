/*
 * Registers one factory per activity kind, so the registry builds SentenceReadingScreen for
 * sentence reading and ListenRepeatScreen for listen-and-repeat with the given context and parent.
 */
#include "sentencescreens.h"

#include "listenrepeatscreen.h"
#include "screen.h"
#include "screenregistry.h"
#include "sentencereadingscreen.h"

void registerSentenceScreens()
{
    ScreenRegistry::registerFactory(
        ActivityKinds::SentenceReading, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new SentenceReadingScreen(ctx, parent);
        });
    ScreenRegistry::registerFactory(
        ActivityKinds::ListenRepeat, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new ListenRepeatScreen(ctx, parent);
        });
}
