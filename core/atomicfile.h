#pragma once

#include <QByteArray>
#include <QString>

/// Replaces a file's content atomically: the bytes go to a temporary file beside it, are
/// flushed and synced, and only then renamed over the file. When any step fails (a full
/// disk, a folder that cannot be written) the old file stays as it was and the temporary
/// file is removed. Any thread; one call per file at a time.
namespace AtomicFile {

/// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool write(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

} // namespace AtomicFile
