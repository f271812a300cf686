/*
 * Enciphers course text as single DES in ECB mode and stores it as uppercase hexadecimal.
 * MakeDesKey folds the key string into eight bytes, and setKey builds a fresh key schedule from it
 * on every call. EncryptHex zero-pads the last block, and DecryptHex parses the hex, pads it to
 * whole blocks, deciphers and cuts at the first zero byte. The text wrappers convert through code
 * page 866 or 936 around these two functions.
 */
#include "descrypt.h"

#include "codepage.h"

#include <nettle/des.h>

#include <array>

namespace DESCrypt {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Any byte outside the three digit ranges gives -1, which DecryptHex treats as malformed input.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void setKey(des_ctx *ctx, QByteArrayView keyString)
{
    const QByteArray key = MakeDesKey(keyString);
    // des_set_key reports weak keys with 0 but still sets the schedule up correctly;
    // a folded key may well be weak, and the cipher must work with it all the same.
    des_set_key(ctx, reinterpret_cast<const uint8_t *>(key.constData()));
}

} // namespace

QByteArray MakeDesKey(QByteArrayView keyString)
{
    std::array<unsigned char, 8> k{};
    // Folding example: key "AB" adds 'A' to k[1] and 'B' to k[2]. A ninth byte wraps round: byte 7
    // goes to k[0] and byte 8 is added again to k[1], and each sum wraps mod 256 through the
    // unsigned char cast.
    for (qsizetype j = 0; j < keyString.size(); ++j)
        k[(j + 1) % 8] = static_cast<unsigned char>(k[(j + 1) % 8]
                                                    + static_cast<unsigned char>(keyString[j]));
    return QByteArray(reinterpret_cast<const char *>(k.data()), 8);
}

QByteArray EncryptHex(QByteArrayView plain, QByteArrayView keyString)
{
    des_ctx ctx;
    setKey(&ctx, keyString);
    // Empty input still makes one all-zero block, so 16 hex digits; 9 bytes give (9+7)/8 = 2
    // blocks, so 32 digits.
    const qsizetype blocks = std::max<qsizetype>(1, (plain.size() + 7) / 8);
    QByteArray out;
    out.reserve(blocks * 16);
    for (qsizetype b = 0; b < blocks; ++b) {
        uint8_t block[8] = {};
        const qsizetype start = b * 8;
        // Only the last block can be short; its remaining bytes stay zero from the initializer.
        const qsizetype n = std::min<qsizetype>(8, plain.size() - start);
        for (qsizetype i = 0; i < n; ++i)
            block[i] = static_cast<uint8_t>(plain[start + i]);
        uint8_t cipher[8];
        // Each block is enciphered alone, so equal 8-byte blocks of the plain text give equal
        // 16-digit groups.
        des_encrypt(&ctx, 8, cipher, block);
        for (uint8_t byte : cipher) {
            out.append(kHexDigits[byte >> 4]);
            out.append(kHexDigits[byte & 0x0F]);
        }
    }
    return out;
}

QByteArray DecryptHex(QByteArrayView hex, QByteArrayView keyString)
{
    if (hex.isEmpty())
        return {};
    QByteArray bytes;
    bytes.reserve((hex.size() + 1) / 2 + 8);
    // Digits are taken in pairs: "ABC" gives the bytes 0xAB and 0x0C, the lone last digit standing
    // for itself.
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = hexValue(hex[i]);
        if (hi < 0)
            return {};
        if (i + 1 == hex.size()) {
            // A last single digit stands for itself.
            bytes.append(static_cast<char>(hi));
            break;
        }
        const int lo = hexValue(hex[i + 1]);
        if (lo < 0)
            return {};
        bytes.append(static_cast<char>(hi * 16 + lo));
    }
    // des_decrypt needs whole 8-byte blocks, so short input is padded with zero bytes first.
    while (bytes.size() % 8 != 0)
        bytes.append('\0');

    des_ctx ctx;
    setKey(&ctx, keyString);
    QByteArray out(bytes.size(), Qt::Uninitialized);
    des_decrypt(&ctx, static_cast<size_t>(bytes.size()), reinterpret_cast<uint8_t *>(out.data()),
                reinterpret_cast<const uint8_t *>(bytes.constData()));
    // A zero byte inside the plain text also ends the result here, not only the padding.
    const qsizetype zero = out.indexOf('\0');
    if (zero >= 0)
        out.truncate(zero);
    return out;
}

QByteArray EncryptRussianText(const QString &text, QByteArrayView keyString)
{
    return EncryptHex(CodePage::fromUnicode(text, CodePage::Page::Cyrillic866), keyString);
}

QString DecryptRussianText(QByteArrayView hex, QByteArrayView keyString)
{
    return CodePage::toUnicode(DecryptHex(hex, keyString), CodePage::Page::Cyrillic866);
}

QByteArray EncryptChineseText(const QString &text, QByteArrayView keyString)
{
    return EncryptHex(CodePage::fromUnicode(text, CodePage::Page::Chinese936), keyString);
}

QString DecryptChineseText(QByteArrayView hex, QByteArrayView keyString)
{
    return CodePage::toUnicode(DecryptHex(hex, keyString), CodePage::Page::Chinese936);
}

} // namespace DESCrypt
