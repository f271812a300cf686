// zhuxi_icons FOLDER — writes the program's icon into FOLDER/<n>x<n>/apps/zhuxi.png for the
// installed icon theme. Runs at install time (offscreen, no display needed).

#include "appsetup.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zhuxi_icons FOLDER\n");
        return 2;
    }
    return AppSetup::writeIconTheme(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
