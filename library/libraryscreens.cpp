#include "libraryscreens.h"

#include "screenregistry.h"
#include "usersentenceframe.h"
#include "userwordframe.h"

void registerLibraryScreens()
{
    ScreenRegistry::registerFactory(
        ActivityKinds::UserWords, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new UserWordFrame(ctx, parent);
        });
    ScreenRegistry::registerFactory(
        ActivityKinds::UserSentences, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new UserSentenceFrame(ctx, parent);
        });
}
