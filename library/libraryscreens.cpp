/*
 * Adds factories that the screen registry calls to create the user word and sentence library
 * screens. Each one returns a new screen parented to the widget it is given.
 */
#include "libraryscreens.h"

#include "screenregistry.h"
#include "usersentencelibraryscreen.h"
#include "userwordlibraryscreen.h"

void registerLibraryScreens()
{
    ScreenRegistry::registerFactory(
        ActivityKinds::UserWords, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new UserWordLibraryScreen(ctx, parent);
        });
    ScreenRegistry::registerFactory(
        ActivityKinds::UserSentences, [](AppContext &ctx, QWidget *parent) -> Screen * {
            return new UserSentenceLibraryScreen(ctx, parent);
        });
}
