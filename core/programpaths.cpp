/*
 * Finds the program folder and builds paths inside it from names written with either separator.
 * Each component is matched against what is already on disk, without regard to case. programFolder
 * picks the root, and file walks the relative name one component at a time, listing each folder as
 * it goes. sanitizeFileName and replaceFile prepare and install the files written under those
 * paths.
 */
#include "programpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// Returns the fixed spelling when the component equals a known folder name ignoring case, e.g.
// "TEMP" gives "Temp". Any other component comes back unchanged. It is used only for components
// that are not on disk, so folders made later all get one spelling.
QString canonicalFolderName(const QString &component)
{
    static const char *const known[] = { "data", "Temp", "MuteData", "Backup", "help" };
    for (const char *k : known) {
        if (component.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return QLatin1String(k);
    }
    return component;
}

} // namespace

QString ProgramPaths::programFolder()
{
    // The environment variable wins over the executable's location. A relative value is made
    // absolute against the current directory, then cleaned of "." parts and trailing separators.
    const QString home = qEnvironmentVariable("ZHUXI_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    // applicationDirPath needs a QCoreApplication, so before one exists the current directory is
    // used instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString ProgramPaths::file(const QString &relative)
{
    return file(programFolder(), relative);
}

QString ProgramPaths::file(const QString &folder, const QString &relative)
{
    // Backslashes become slashes and empty parts are dropped, so "Data\\m_Data.dat" and
    // "/data//m_Data.dat" both give the two components "Data" and "m_Data.dat".
    QString normalized = relative;
    normalized.replace(u'\\', u'/');
    const QStringList parts = normalized.split(u'/', Qt::SkipEmptyParts);
    QString path = folder;
    for (const QString &part : parts) {
        QDir dir(path);
        QString chosen;
        // An exact hit is taken as it stands, without listing the folder.
        if (dir.exists(part)) {
            chosen = part;
        } else {
            // Hidden and system entries are listed too, so they can still be matched. The first
            // case-insensitive match wins, so when two entries differ only in case, the order of
            // entryList decides.
            const QStringList entries = dir.entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    break;
                }
            }
            // Nothing on disk matches. Once one component is missing, every later folder listed
            // does not exist, so its listing is empty and the remaining components also fall
            // through to canonicalFolderName.
            if (chosen.isEmpty())
                chosen = canonicalFolderName(part);
        }
        // Components are appended to folder as given; an empty relative name returns folder
        // unchanged.
        path = path + u'/' + chosen;
    }
    return path;
}

QString ProgramPaths::sanitizeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    // Control characters, DEL, both separators and the characters Windows forbids in names each
    // become "_", e.g. "a/b:c" gives "a_b_c".
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' || c == u':'
            || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
            out.append(u'_');
        else
            out.append(c);
    }
    // Leading dots are stripped after trimming. For example, "  ..x" becomes "..x" and then "x",
    // and "..\\x" becomes ".._x" and then "_x".
    out = out.trimmed();
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    // A name made only of dots or blanks ends up empty here and becomes "_".
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out;
}

bool ProgramPaths::replaceFile(const QString &from, const QString &to, QString *error)
{
    // QFile::rename refuses to overwrite, and removing the old file first would leave a gap.
    std::error_code ec;
    // The error_code overload reports failure instead of throwing. UTF-16 paths keep non-ASCII
    // names intact.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
        std::filesystem::path(to.toStdU16String()), ec);
    // error is written only on failure and only when a pointer was given; on success it is left
    // untouched.
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}
