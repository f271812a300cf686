#pragma once

#include <QByteArray>

/// The three keys the course data is protected with. None is stored whole: each is
/// deciphered from a build-time constant on every call, so callers derive a key once per
/// use (a load, a connection) and keep it no longer than that. Never log or show them.
/// Any thread.
namespace RuntimeKeys {

QByteArray databasePassword();
QByteArray wordTextKey();
QByteArray sentenceTextKey();

} // namespace RuntimeKeys
