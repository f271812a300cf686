#include "mainwindow.h"

#include "lessondefaults.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(LessonDefaults::kProductTitle);
    resize(1024, 700);
}
