#include "appsetup.h"

#include "glyphicon.h"
#include "productinfo.h"

#include <QApplication>
#include <QDir>
#include <QFont>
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

QStringList russianFontFamilies()
{
    // Both draw the stress mark over its letter. The regular weight of DejaVu Sans, which
    // every family name falls back to otherwise, lifts the mark about a line above the word,
    // and a Chinese font's Cyrillic sets it beside the letter.
    return { QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans") };
}

void setUpFonts()
{
    // Only the first family found draws a run of text; the rest only draw characters it
    // lacks, so Russian and its stress marks stay in one font and Han goes to the Chinese one.
    const QStringList families
        = russianFontFamilies() << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("DejaVu Sans");
    for (const char *name : { "Tahoma", "宋体", "MS Reference Sans Serif", "Sans Serif" })
        QFont::insertSubstitutions(QString::fromUtf8(name), families);
    QFont font = QApplication::font();
    font.setFamilies(families);
    QApplication::setFont(font);
}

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
    setUpFonts();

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
