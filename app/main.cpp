#include "mainwindow.h"

#include "lessondefaults.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(LessonDefaults::kProductTitle);
    QApplication::setApplicationDisplayName(LessonDefaults::kProductTitle);
    MainWindow window;
    window.show();
    return QApplication::exec();
}
