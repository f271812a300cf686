#pragma once

#include <QMainWindow>

/// The program's main window. Called on the UI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};
