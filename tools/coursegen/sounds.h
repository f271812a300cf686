#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

/// The sounds coursegen writes: speech of the course texts and the program's own short
/// effect sounds. Any thread (speech is serialised inside).
namespace Sounds {

/// Russian (language 0) or Chinese (language 1) text as MP3 bytes at the voice's own
/// 22 050 Hz mono (64 kbit/s); empty on failure, with
/// the reason in error.
QByteArray speak(const QString &text, int language, QString *error);

/// Everything besides the text and its phonemes that decides what speak() returns: the
/// voices, the engine's and the encoder's versions and the format, as text (for the clip
/// cache's keys).
QString speechSettings();

/// The seven effect sounds as (file name, WAV bytes): "ok.wav", "no.wav", "click.wav",
/// "fail.wav", "WRONG.wav", "pass.wav", "Win.wav". Tones of our own making.
QList<QPair<QString, QByteArray>> effects();

/// Silence of exactly the given whole seconds, 44.1 kHz stereo, as MP3 bytes.
QByteArray silence(int seconds);

/// Decodes MP3 or WAV bytes; an error text, or empty when the sound is good and not empty.
QString check(const QByteArray &bytes);

/// How long the sound is heard: milliseconds from its first to its last sample above a
/// whisper; −1 when it does not decode.
int voicedMs(const QByteArray &bytes);

} // namespace Sounds
