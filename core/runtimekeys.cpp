/*
 * Each function deciphers one key with DESCrypt::DecryptHex from a pair of build-time constants,
 * the second given in hex and turned into bytes first. Nothing is cached, so every call repeats
 * the work.
 */
#include "runtimekeys.h"

#include "buildkeys.h"
#include "descrypt.h"

namespace RuntimeKeys {

QByteArray databasePassword()
{
    return DESCrypt::DecryptHex(ZHUXI_DB_PASSWORD_CONST,
                                QByteArray::fromHex(ZHUXI_DB_PASSWORD_KEYSTR));
}

QByteArray wordTextKey()
{
    return DESCrypt::DecryptHex(ZHUXI_WORD_KEY_CONST, QByteArray::fromHex(ZHUXI_WORD_KEY_KEYSTR));
}

QByteArray sentenceTextKey()
{
    return DESCrypt::DecryptHex(ZHUXI_SENTENCE_KEY_CONST,
                                QByteArray::fromHex(ZHUXI_SENTENCE_KEY_KEYSTR));
}

} // namespace RuntimeKeys
