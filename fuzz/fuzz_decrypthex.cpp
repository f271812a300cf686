#include "descrypt.h"

#include <cstddef>
#include <cstdint>

// The first byte splits the input into hexadecimal text and key string, so that both vary.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const QByteArrayView key(reinterpret_cast<const char *>(data + 1), split);
    const QByteArrayView hex(reinterpret_cast<const char *>(data + 1 + split), size - 1 - split);
    const QByteArray plain = DESCrypt::DecryptHex(hex, key);
    if (plain.contains('\0'))
        __builtin_trap();
    // What comes back enciphers and deciphers to itself.
    if (DESCrypt::DecryptHex(DESCrypt::EncryptHex(plain, key), key) != plain)
        __builtin_trap();
    (void)DESCrypt::DecryptRussianText(hex, key);
    (void)DESCrypt::DecryptChineseText(hex, key);
    return 0;
}
