#pragma once

#include <QString>
#include <QStringList>

/// Opens every data file of a program folder the way the program does and checks it:
/// every lesson the menus list has rows, every text deciphers to non-empty text.
struct VerifyReport
{
    int books = 0, units = 0, lessons = 0, words = 0, sentences = 0, letters = 0, symbols = 0,
        samples = 0, documents = 0, icons = 0, pictures = 0, sounds = 0;
    QStringList faults;

    QString summary() const;
};

/// SoundCheck decodes MP3 bytes; it returns an error text, or an empty string when the
/// sound is good. Without one, sounds are not checked.
using SoundCheck = QString (*)(const QByteArray &mp3);

VerifyReport verifyProgramFolder(const QString &programFolder, SoundCheck soundCheck = nullptr);
