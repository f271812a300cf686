/*
 * Configures the document reader with the introduction tables; every topic one level below the top
 * opens a document.
 */
#include "pronunciationintroscreen.h"

PronunciationIntroScreen::PronunciationIntroScreen(AppContext &ctx, QWidget *parent)
    : DocumentReaderScreen(ctx, QStringLiteral("PronunciationIntroScreen"),
        ActivityKinds::Introduction,
        { QStringLiteral("Introduction_TV"), QStringLiteral("Introduction_Data"), 1 }, parent)
{
}
