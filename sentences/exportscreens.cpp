#include "exportscreens.h"

#include "readtranframe.h"
#include "screen.h"
#include "screenregistry.h"
#include "voiceoutframe.h"

void registerExportScreens()
{
    ScreenRegistry::registerFactory(
        ActivityKinds::AudioExport, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new VoiceOutFrame(ctx, parent);
        });
    ScreenRegistry::registerFactory(
        ActivityKinds::ReadTranslate, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new ReadTranFrame(ctx, parent);
        });
}
