#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// The text cipher of the course data: single DES in ECB mode with a key folded out of a
/// key string of any length, stored as uppercase hexadecimal. Pure functions; any thread.
namespace DESCrypt {

/// Folds a key string of any length into an 8-byte DES key: byte j is added (mod 256) to
/// key byte (j + 1) mod 8. Parity bits are left as they fall; DES ignores them.
QByteArray MakeDesKey(QByteArrayView keyString);

/// Enciphers a byte string; zero-pads the last block and always emits at least one block.
/// Never fails. The result holds only 0-9 and A-F and its length is a multiple of 16.
QByteArray EncryptHex(QByteArrayView plain, QByteArrayView keyString);

/// Deciphers hexadecimal text (either case). Malformed or empty input gives an empty result.
/// The result is cut at its first zero byte, which also removes the block padding.
QByteArray DecryptHex(QByteArrayView hex, QByteArrayView keyString);

/// Code page 866 round trip around EncryptHex/DecryptHex for Russian text.
QByteArray EncryptRussianText(const QString &text, QByteArrayView keyString);
QString DecryptRussianText(QByteArrayView hex, QByteArrayView keyString);

/// Code page 936 (GBK) round trip around EncryptHex/DecryptHex for Chinese text.
QByteArray EncryptChineseText(const QString &text, QByteArrayView keyString);
QString DecryptChineseText(QByteArrayView hex, QByteArrayView keyString);

} // namespace DESCrypt
