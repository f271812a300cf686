/*
 * Holds the fixed table of screens and a map of factories keyed by activity kind. create prefers a
 * registered factory. Otherwise it builds a placeholder from the table entry, so every kind in the
 * table opens something before its real screen is registered. A kind found in neither place gives
 * null.
 */
#include "screenregistry.h"

#include "screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <map>

namespace ScreenRegistry {
namespace {

// ActivityKinds::None has no row, so info(None) is null. The three flags are, in order, wordMenu,
// sentenceMenu and fixedSize; fixedSize is false in every row.
const ScreenInfo kScreens[] = {
    {ActivityKinds::Introduction, QStringLiteral("PronunciationIntroScreen"), QStringLiteral("俄语语音"), false, false, false},
    {ActivityKinds::Alphabet, QStringLiteral("AlphabetScreen"), QStringLiteral("俄语字母"), false, false, false},
    {ActivityKinds::PhoneticSymbols, QStringLiteral("PhoneticSymbolsScreen"), QStringLiteral("俄语音标"), false, false, false},
    {ActivityKinds::WordMemorisation, QStringLiteral("WordStudyScreen"), QStringLiteral("单词初记"), true, false, false},
    {ActivityKinds::WordReview, QStringLiteral("WordReviewScreen"), QStringLiteral("单词复习"), true, false, false},
    {ActivityKinds::MiniWord, QStringLiteral("MiniWordWindow"), QStringLiteral("迷你单词"), false, false, false},
    {ActivityKinds::SentenceReading, QStringLiteral("SentenceReadingScreen"), QStringLiteral("朗读句子"), false, true, false},
    {ActivityKinds::ListenRepeat, QStringLiteral("ListenRepeatScreen"), QStringLiteral("语音复读"), true, true, false},
    {ActivityKinds::AudioExport, QStringLiteral("AudioExportScreen"), QStringLiteral("MP3制作"), true, true, false},
    {ActivityKinds::ReadTranslate, QStringLiteral("ReadTranslateScreen"), QStringLiteral("阅读翻译"), false, false, false},
    {ActivityKinds::Grammar, QStringLiteral("GrammarScreen"), QStringLiteral("语法学习"), false, false, false},
    {ActivityKinds::WordGame1, QStringLiteral("MatchingGameScreen"), QStringLiteral("单词拆图"), true, false, false},
    {ActivityKinds::WordGame2, QStringLiteral("LineGameScreen"), QStringLiteral("单词连线"), true, false, false},
    {ActivityKinds::UserWords, QStringLiteral("UserWordLibraryScreen"), QStringLiteral("用户单词"), false, false, false},
    {ActivityKinds::UserSentences, QStringLiteral("UserSentenceLibraryScreen"), QStringLiteral("用户句子"), false, false, false},
};

std::map<int, Factory> &factories()
{
    // A function-local static is built on first use. Registrations made during other files' static
    // initialisation therefore do not depend on the order in which files are initialised.
    static std::map<int, Factory> f;
    return f;
}

/// Stands in for a screen that is not built yet, so that navigation works end to end.
class PlaceholderScreen : public Screen
{
public:
    PlaceholderScreen(AppContext &ctx, const ScreenInfo &info, QWidget *parent)
        : Screen(ctx, info.componentName, info.activityKind, parent)
    {
        auto *layout = new QVBoxLayout(this);
        auto *title = new QLabel(info.caption, this);
        title->setObjectName(QStringLiteral("PlaceholderTitle"));
        QFont f = title->font();
        f.setPointSize(22);
        title->setFont(f);
        title->setAlignment(Qt::AlignCenter);
        auto *name = new QLabel(info.componentName, this);
        name->setAlignment(Qt::AlignCenter);
        layout->addStretch();
        layout->addWidget(title);
        layout->addWidget(name);
        layout->addStretch();
    }
};

} // namespace

const ScreenInfo *info(int activityKind)
{
    // This is a linear search of the table; the first row with the kind wins.
    for (const ScreenInfo &s : kScreens) {
        if (s.activityKind == activityKind)
            return &s;
    }
    return nullptr;
}

void registerFactory(int activityKind, Factory factory)
{
    // operator[] replaces any earlier factory for the same kind, so the last registration wins.
    factories()[activityKind] = std::move(factory);
}

bool hasFactory(int activityKind)
{
    // Kinds served only by a placeholder give false.
    return factories().count(activityKind) > 0;
}

Screen *create(int activityKind, AppContext &ctx, QWidget *parent)
{
    const auto it = factories().find(activityKind);
    if (it != factories().end())
        return it->second(ctx, parent);
    const ScreenInfo *i = info(activityKind);
    // A kind in neither the factories nor the table gives null, so callers must check the result.
    return i ? new PlaceholderScreen(ctx, *i, parent) : nullptr;
}

} // namespace ScreenRegistry
