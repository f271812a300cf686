/*
 * Registers a factory for each of the two word-game activity kinds, so the screen table builds a
 * MatchingGameScreen or LineGameScreen on demand.
 */
#include "gamescreens.h"

#include "linegamescreen.h"
#include "matchinggamescreen.h"
#include "screen.h"
#include "screenregistry.h"

void registerGameScreens()
{
    ScreenRegistry::registerFactory(
        ActivityKinds::WordGame1, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new MatchingGameScreen(ctx, parent);
        });
    ScreenRegistry::registerFactory(
        ActivityKinds::WordGame2, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new LineGameScreen(ctx, parent);
        });
}
