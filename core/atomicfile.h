#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

/// Replaces a file's content atomically: the bytes go to a temporary file beside it, are
/// flushed and synced, and only then renamed over the file. When any step fails (a full
/// disk, a folder that cannot be written) the old file stays as it was and the temporary
/// file is removed. Any thread; one call per file at a time.
namespace AtomicFile {

/// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool write(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

/// Commits a QSaveFile the caller has written: flushes and syncs it first, so that a write
/// the disk refuses only at the close fails here instead of leaving a short file in place.
/// On failure the old file stays, the temporary file is removed and `error` says why.
bool commit(QSaveFile &file, QString *error = nullptr);

} // namespace AtomicFile

/// A scratch file that another part reads right after (a sound or a page handed over by
/// its name): written in place, without the sync and rename a learner's data needs, because
/// losing it in a crash loses nothing. A write that fails removes the file, so no reader
/// meets a short one. True when the file now holds exactly `bytes`. Any thread.
namespace ScratchFile {

bool write(const QString &fileName, const QByteArray &bytes);

} // namespace ScratchFile
