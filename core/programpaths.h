#pragma once

#include <QString>

/// Where the program's files are. The program folder is $ZHUXI_HOME when set, else the
/// executable's folder. Names in the Windows form of the course data ("Data\m_Data.dat",
/// "temp\Sound.mp3", "OK.wav") map to one path each, matched without regard to case.
/// Any thread.
class ProgramPaths
{
public:
    /// The program folder, without a trailing separator.
    static QString programFolder();

    /// Resolves a name relative to the program folder. "\" and "/" both separate; each
    /// component matches an existing entry case-insensitively, and components that do not
    /// exist yet take the canonical spelling of the known folders (data, Temp, MuteData,
    /// Backup, help) or stay as given.
    static QString file(const QString &relative);
    static QString file(const QString &folder, const QString &relative);

    /// Turns a name that comes from course data (a book, unit or lesson name) into a safe
    /// file name: no separators, no "..", no control characters, never empty.
    static QString sanitizeFileName(const QString &name);

    /// Puts a finished file in place of another in one step (rename(2)), so that a reader
    /// sees either the old file or the new one, never neither. False with the system's
    /// reason in `error` when it cannot; then both files are as they were.
    static bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);
};
