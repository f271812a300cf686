/*
 * Registers one factory per pronunciation activity kind with the screen registry.
 */
#include "pronunciationscreens.h"

#include "alphabetscreen.h"
#include "grammarscreen.h"
#include "phoneticsymbolsscreen.h"
#include "pronunciationintroscreen.h"
#include "screenregistry.h"

namespace {

// T needs a constructor taking an AppContext and a parent widget; the factory passes both through
// and returns the new screen.
template <typename T> void registerScreen(int activityKind)
{
    ScreenRegistry::registerFactory(activityKind,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new T(ctx, parent); });
}

} // namespace

void registerPronunciationScreens()
{
    registerScreen<PronunciationIntroScreen>(ActivityKinds::Introduction);
    registerScreen<AlphabetScreen>(ActivityKinds::Alphabet);
    registerScreen<PhoneticSymbolsScreen>(ActivityKinds::PhoneticSymbols);
    registerScreen<GrammarScreen>(ActivityKinds::Grammar);
}
