#include "aboutform.h"
#include "appcontext.h"
#include "mainform.h"
#include "productinfo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductInfo::kTitle);
    QApplication::setApplicationDisplayName(ProductInfo::kTitle);

    AppContext ctx;
    // The about window lives for the whole run: it is the splash now and the about box later.
    AboutForm about(ctx);
    about.exec();

    MainForm window(ctx, &about);
    window.show();
    return QApplication::exec();
}
