#pragma once

#include <QString>

#include <functional>

class AppContext;
class QWidget;
class Screen;

/// What the main window needs to know of each screen it can open.
struct ScreenInfo
{
    int activityKind;
    QString componentName; ///< "WordStudyScreen", ...
    QString caption;       ///< the navigation button's caption
    bool wordMenu;         ///< rebuild the word-course menu on entry
    bool sentenceMenu;     ///< rebuild the sentence-course menu on entry
    bool fixedSize;        ///< 804 x 626 centred when the work area allows
};

/// The table of screens, and the factories that later screens register. A kind without a
/// factory opens a placeholder that carries the screen's component name. UI thread only.
namespace ScreenRegistry {

using Factory = std::function<Screen *(AppContext &, QWidget *parent)>;

const ScreenInfo *info(int activityKind);
void registerFactory(int activityKind, Factory factory);
/// True when a screen of that kind has been registered (not just its placeholder).
bool hasFactory(int activityKind);
Screen *create(int activityKind, AppContext &ctx, QWidget *parent);

} // namespace ScreenRegistry
