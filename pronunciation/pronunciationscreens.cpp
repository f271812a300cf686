#include "pronunciationscreens.h"

#include "grammarframe.h"
#include "screenregistry.h"
#include "voiceframe1.h"
#include "voiceframe2.h"
#include "voiceframe3.h"

void registerPronunciationScreens()
{
    ScreenRegistry::registerFactory(ActivityKinds::Introduction,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new VoiceFrame1(ctx, parent); });
    ScreenRegistry::registerFactory(ActivityKinds::Alphabet,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new VoiceFrame2(ctx, parent); });
    ScreenRegistry::registerFactory(ActivityKinds::PhoneticSymbols,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new VoiceFrame3(ctx, parent); });
    ScreenRegistry::registerFactory(ActivityKinds::Grammar,
        [](AppContext &ctx, QWidget *parent) -> Screen * { return new GrammarFrame(ctx, parent); });
}
