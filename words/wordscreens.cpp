/*
 * Registers one factory for each word activity kind; each factory builds the matching screen with
 * the shared context and the given parent.
 */
#include "wordscreens.h"

#include "screen.h"
#include "screenregistry.h"
#include "wordstudyscreen.h"
#include "wordreviewscreen.h"
#include "miniwordwindow.h"

void registerWordScreens()
{
    ScreenRegistry::registerFactory(ActivityKinds::WordMemorisation,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new WordStudyScreen(ctx, parent); });
    ScreenRegistry::registerFactory(ActivityKinds::WordReview,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new WordReviewScreen(ctx, parent); });
    ScreenRegistry::registerFactory(ActivityKinds::MiniWord,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new MiniWordWindow(ctx, parent); });
}
