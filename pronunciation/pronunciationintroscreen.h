#pragma once

#include "documentreaderscreen.h"

/// The pronunciation introduction: topics of Introduction_TV, documents of
/// Introduction_Data; every topic below the top level opens its document.
class PronunciationIntroScreen : public DocumentReaderScreen
{
    Q_OBJECT
public:
    explicit PronunciationIntroScreen(AppContext &ctx, QWidget *parent = nullptr);
};
