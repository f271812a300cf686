/*
 * Adds one factory per screen to ScreenRegistry, keyed by activity kind; each builds a fresh
 * screen on the given context and parent and returns it as a Screen pointer.
 */
#include "exportscreens.h"

#include "audioexportscreen.h"
#include "readtranslatescreen.h"
#include "screen.h"
#include "screenregistry.h"

void registerExportScreens()
{
    ScreenRegistry::registerFactory(
        ActivityKinds::AudioExport, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new AudioExportScreen(ctx, parent);
        });
    ScreenRegistry::registerFactory(
        ActivityKinds::ReadTranslate, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new ReadTranslateScreen(ctx, parent);
        });
}
