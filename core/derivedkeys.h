#pragma once

#include <QByteArray>

/// Keys derived from the database password, shared by every connection of the process.
/// SQLCipher turns a password into the file's key by 64 000 rounds of PBKDF2 over the salt
/// stored in the file's first 16 bytes (~57 ms of CPU); handing SQLCipher that key in its raw
/// form ("x'…'") skips the derivation. Files of one salt (a file and its copies) share one
/// key, so the catalogue opened by a screen and by the menu worker, or a book opened again
/// after a screen change, costs one derivation per process. The keys never leave memory and
/// are wiped when dropped. Any thread; a derivation in progress makes the other callers for
/// the same key wait for it rather than derive it again.
namespace DerivedKeys {

/// The number of bytes at the start of a database file that are its salt.
constexpr int kSaltSize = 16;

/// The key in SQLCipher's raw form for this password and salt, derived on the first request.
/// Empty when the salt is not kSaltSize bytes.
QByteArray rawKeyText(const QByteArray &password, const QByteArray &salt);

/// Drops the key of this password and salt (it did not open the file it was made for).
void forget(const QByteArray &password, const QByteArray &salt);

/// Drops every key.
void clear();

/// How many derivations rawKeyText has made in this process.
quint64 derivationCount();

/// Overwrites the bytes before they are released.
void wipe(QByteArray &bytes);

} // namespace DerivedKeys
