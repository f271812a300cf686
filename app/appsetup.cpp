#include "appsetup.h"

#include "glyphicon.h"
#include "productinfo.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace AppSetup {

namespace {
constexpr int kIconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
QPixmap iconPixmap(int size)
{
    return glyphIcon(QStringLiteral("竹"), QColor(46, 139, 87), size).pixmap(size, size);
}
} // namespace

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addPixmap(iconPixmap(size));
    return icon;
}

bool writeIconTheme(const QString &folder)
{
    for (int size : kIconSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(dir) || !iconPixmap(size).save(dir + QStringLiteral("/zhuxi.png")))
            return false;
    }
    return true;
}

bool setUp(QApplication &app)
{
    QApplication::setApplicationName(ProductInfo::kTitle);
    // No application display name: the desktop would append it to every window title.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("zhuxi"));

    // The program speaks Chinese whatever the system's language is, and so should the
    // dialogs Qt builds for it.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

} // namespace AppSetup
