#include "appsetup.h"

#include "glyphicon.h"
#include "productinfo.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QFontDatabase>
#include <QTranslator>

#include <iterator>

namespace AppSetup {

namespace {
constexpr int kIconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
const QString kIconGlyph = QStringLiteral("竹");
const QColor kIconColour(46, 139, 87);
QPixmap iconPixmap(int size)
{
    return glyphTile(kIconGlyph, kIconColour, size);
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
    // One Russian font, the first installed: a second would only be opened (and held in
    // memory) to learn that it has no Han either, for every Chinese text.
    QStringList families;
    for (const QString &family : russianFontFamilies()) {
        if (QFontDatabase::hasFamily(family)) {
            families << family;
            break;
        }
    }
    families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("DejaVu Sans");
    for (const char *name : { "Tahoma", "宋体", "MS Reference Sans Serif", "Sans Serif" })
        QFont::insertSubstitutions(QString::fromUtf8(name), families);
    QFont font = QApplication::font();
    font.setFamilies(families);
    QApplication::setFont(font);
}

QIcon applicationIcon()
{
    // Drawn when asked for: kept as pictures, the eight sizes held about 360 kB all the run
    // for a window manager that reads them once.
    return drawnGlyphIcon(kIconGlyph, kIconColour, QList<int>(std::begin(kIconSizes), std::end(kIconSizes)));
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
    // Fonts first: the icon is drawn in them. Drawn before, its character came from the
    // system's fallback for Han, a second face of the Chinese font held open for the whole
    // run beside the one the screens use (about 2 MB).
    setUpFonts();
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
