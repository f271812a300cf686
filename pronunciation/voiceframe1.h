#pragma once

#include "docreaderframe.h"

/// The pronunciation introduction: topics of Introduction_TV, documents of
/// Introduction_Data; every topic below the top level opens its document.
class VoiceFrame1 : public DocReaderFrame
{
    Q_OBJECT
public:
    explicit VoiceFrame1(AppContext &ctx, QWidget *parent = nullptr);
};
