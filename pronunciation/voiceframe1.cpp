/*
 * Sets up the pronunciation introduction as a document reader over Introduction_TV and
 * Introduction_Data.
 */
#include "voiceframe1.h"

VoiceFrame1::VoiceFrame1(AppContext &ctx, QWidget *parent)
    : DocReaderFrame(ctx, QStringLiteral("PronunciationIntroScreen"), ActivityKinds::Introduction,
        { QStringLiteral("Introduction_TV"), QStringLiteral("Introduction_Data"), 1 }, parent)
{
}
