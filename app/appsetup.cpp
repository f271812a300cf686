#include "appsetup.h"

#include "productinfo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace AppSetup {

bool setUp(QApplication &app)
{
    QApplication::setApplicationName(ProductInfo::kTitle);
    // No application display name: the desktop would append it to every window title.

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
