#include "derivedkeys.h"

#include <QMutex>

#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

#include <array>
#include <atomic>
#include <cstring>
#include <list>

namespace DerivedKeys {
namespace {

// SQLCipher 3's defaults, with which every file of the program is written.
constexpr unsigned kIterations = 64000;
constexpr int kKeySize = 32;
// A handful of files are open in a run: the catalogue, the user, voice, grammar, resource
// and voice-name files and a few books.
constexpr size_t kKeptKeys = 16;

using Digest = std::array<quint8, SHA256_DIGEST_SIZE>;

struct Entry
{
    Digest password {}; ///< the password is not kept, only its digest
    QByteArray salt;
    QByteArray keyText; ///< x'…' with the key in hexadecimal
};

struct Cache
{
    QMutex mutex;
    std::list<Entry> entries; ///< most recently used first
    ~Cache()
    {
        for (Entry &e : entries)
            wipe(e.keyText);
    }
};

Cache &cache()
{
    static Cache c;
    return c;
}

std::atomic<quint64> g_derivations { 0 };

Digest digestOf(const QByteArray &password)
{
    Digest d;
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, size_t(password.size()), reinterpret_cast<const quint8 *>(password.constData()));
    sha256_digest(&ctx, d.size(), d.data());
    return d;
}

std::list<Entry>::iterator find(Cache &c, const Digest &password, const QByteArray &salt)
{
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
        if (it->password == password && it->salt == salt)
            return it;
    }
    return c.entries.end();
}

} // namespace

void wipe(QByteArray &bytes)
{
    // data() detaches first: a buffer another QByteArray still shares is left to its owner.
    volatile char *p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

QByteArray rawKeyText(const QByteArray &password, const QByteArray &salt)
{
    if (salt.size() != kSaltSize)
        return {};
    const Digest digest = digestOf(password);
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    auto it = find(c, digest, salt);
    if (it != c.entries.end()) {
        c.entries.splice(c.entries.begin(), c.entries, it);
        return it->keyText;
    }
    std::array<quint8, kKeySize> key;
    pbkdf2_hmac_sha1(size_t(password.size()), reinterpret_cast<const quint8 *>(password.constData()),
                     kIterations, size_t(salt.size()), reinterpret_cast<const quint8 *>(salt.constData()),
                     key.size(), key.data());
    ++g_derivations;
    static const char hex[] = "0123456789ABCDEF";
    QByteArray keyText(3 + 2 * kKeySize, Qt::Uninitialized);
    keyText[0] = 'x';
    keyText[1] = '\'';
    for (int i = 0; i < kKeySize; ++i) {
        keyText[2 + 2 * i] = hex[key[i] >> 4];
        keyText[3 + 2 * i] = hex[key[i] & 15];
    }
    keyText[2 + 2 * kKeySize] = '\'';
    volatile quint8 *k = key.data();
    for (size_t i = 0; i < key.size(); ++i)
        k[i] = 0;
    c.entries.push_front({ digest, salt, keyText });
    while (c.entries.size() > kKeptKeys) {
        wipe(c.entries.back().keyText);
        c.entries.pop_back();
    }
    return keyText;
}

void forget(const QByteArray &password, const QByteArray &salt)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    const auto it = find(c, digestOf(password), salt);
    if (it == c.entries.end())
        return;
    wipe(it->keyText);
    c.entries.erase(it);
}

void clear()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    for (Entry &e : c.entries)
        wipe(e.keyText);
    c.entries.clear();
}

quint64 derivationCount()
{
    return g_derivations.load();
}

} // namespace DerivedKeys
