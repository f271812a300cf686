#include "gamescreens.h"

#include "gameframe1.h"
#include "gameframe2.h"
#include "screen.h"
#include "screenregistry.h"

void registerGameScreens()
{
    ScreenRegistry::registerFactory(ActivityKinds::WordGame1,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new GameFrame1(ctx, parent); });
    ScreenRegistry::registerFactory(ActivityKinds::WordGame2,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new GameFrame2(ctx, parent); });
}
