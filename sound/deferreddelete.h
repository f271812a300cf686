#pragma once

#include <QObject>

#include <memory>

/// Owns a QObject without a parent and hands it to the event loop for deletion.
/// Qt 6.4's QAudioSink and QAudioSource give their platform object the *same parent* as
/// themselves, so a sink with a parent is deleted twice when the parent goes; audio objects
/// are therefore created without a parent and owned through this pointer. Their destructors
/// also run the event loop, which must not happen inside a caller's call.
struct DeferredDelete
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template<typename T>
using DeferredPtr = std::unique_ptr<T, DeferredDelete>;
