/*
 * Builds a throwaway program folder for the pronunciation tests. It copies the fixture content
 * into a temporary directory, appends extra symbol rows and tree topics, writes one grammar
 * document, runs coursegen over the content and points the program's home variable at the output.
 * All of this happens in the constructor, so ok() and output() are final once it returns. The
 * folder lasts only as long as the object, because QTemporaryDir removes its directory when
 * destroyed.
 */
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// A program folder made by coursegen from the tiny test content plus what the pronunciation
/// screens need besides: a soft consonant with example words, a symbol without a sound, tree
/// topics without a document and a grammar lesson two levels down. Sets $ZHUXI_HOME.
class PronunciationFolder
{
public:
    PronunciationFolder()
    {
        const QString content = m_dir.filePath(QStringLiteral("content"));
        copyTree(QStringLiteral(ZHUXI_SOURCE_DIR "/tests/fixtures/content"), content);
        append(content + QStringLiteral("/symbols.txt"),
            "@symbol д'\n@speech дя\n@doc symbols/a.html\n"
            "дядя | 叔叔 | дя́дя\nдень | 天 | де́нь\n"
            "@symbol ь\n@speech\n@doc symbols/a.html\nмать | 母亲 | ма́ть\n");
        append(content + QStringLiteral("/introduction/tree.txt"), "4 | 2 | 没有文档的主题\n");
        append(content + QStringLiteral("/grammar/tree.txt"),
            "3 | 2 | 阴性名词 | feminine.html\n4 | 2 | 没有文档的课\n");
        QFile doc(content + QStringLiteral("/grammar/feminine.html"));
        // m_ok starts from the document write alone: a failed open or a zero-byte write makes the
        // fixture report failure even if coursegen later succeeds.
        m_ok = doc.open(QIODevice::WriteOnly)
            && doc.write("<html><body><p>阴性名词文档</p></body></html>") > 0;
        doc.close();

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen"),
            { QStringLiteral("--content"), content, QStringLiteral("--out"), path() });
        // A generator failure shows only as a non-zero exit code or a two-minute timeout; the
        // merged stdout and stderr are kept so a failing test can print them.
        m_ok = m_ok && p.waitForFinished(120000) && p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
        // The variable is set even when generation failed, so callers must check ok() before using
        // the folder.
        qputenv("ZHUXI_HOME", path().toUtf8());
    }
    bool ok() const { return m_ok; }
    QString output() const { return m_output; }
    QString path() const { return m_dir.filePath(QStringLiteral("program")); }
    QString file(const QString &relative) const { return QDir(path()).filePath(relative); }

private:
    static void copyTree(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // The target keeps the part of the path after the source root, so from/a/b.txt becomes
            // to/a/b.txt; mkpath creates missing subfolders first because QFile::copy does not.
            const QString target = to + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
    }
    static void append(const QString &file, const char *text)
    {
        QFile f(file);
        // Append mode creates a missing file; a failed open is silently skipped and is not
        // reflected in ok().
        if (f.open(QIODevice::Append))
            f.write(text);
    }

    // Parent of both the content and program subfolders.
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_output;
};
