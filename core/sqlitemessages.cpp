/*
 * Turns a SQLite result code into a Chinese message for the learner. When SQLite supplied its own
 * English reason, that reason follows on a second line after a "详细信息：" label.
 */
#include "sqlitemessages.h"

#include <sqlcipher/sqlite3.h>

namespace {

QString chineseReason(int resultCode)
{
    // Extended codes keep their primary code in the low byte, so SQLITE_IOERR_READ, for example,
    // gets the same words as SQLITE_IOERR. Any code without a case here, SQLITE_ERROR among them,
    // gets the general message.
    switch (resultCode & 0xFF) { // the primary code; the extended ones only add detail
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问权限");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return QStringLiteral("操作被中止");
    case SQLITE_BUSY:
        return QStringLiteral("数据库正被另一个程序使用，请稍后再试");
    case SQLITE_LOCKED:
        return QStringLiteral("数据库被锁定，请稍后再试");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，无法写入");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘时出错");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，无法写入");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据与已有的记录冲突");
    case SQLITE_MISMATCH:
        return QStringLiteral("数据类型不符");
    case SQLITE_NOLFS:
        return QStringLiteral("系统不支持这么大的文件");
    case SQLITE_NOTADB:
        return QStringLiteral("文件已损坏、不是数据库文件或密码不符");
    default:
        return QStringLiteral("数据库操作出错");
    }
}

} // namespace

QString sqliteReason(int resultCode, const QString &englishReason)
{
    const QString chinese = chineseReason(resultCode);
    // With no English reason, only the Chinese line is returned, without an empty detail line
    // after it.
    if (englishReason.isEmpty())
        return chinese;
    return chinese + QStringLiteral("\n详细信息：") + englishReason;
}
