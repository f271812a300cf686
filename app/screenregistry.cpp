#include "screenregistry.h"

#include "screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <map>

namespace ScreenRegistry {
namespace {

const ScreenInfo kScreens[] = {
    {ActivityKinds::Introduction, QStringLiteral("VoiceFrame1"), QStringLiteral("俄语语音"), false, false, false},
    {ActivityKinds::Alphabet, QStringLiteral("VoiceFrame2"), QStringLiteral("俄语字母"), false, false, true},
    {ActivityKinds::PhoneticSymbols, QStringLiteral("VoiceFrame3"), QStringLiteral("俄语音标"), false, false, true},
    {ActivityKinds::WordMemorisation, QStringLiteral("WordFrame01"), QStringLiteral("单词初记"), true, false, false},
    {ActivityKinds::WordReview, QStringLiteral("WordFrame02"), QStringLiteral("单词复习"), true, false, false},
    {ActivityKinds::MiniWord, QStringLiteral("MiniForm"), QStringLiteral("迷你单词"), false, false, false},
    {ActivityKinds::SentenceReading, QStringLiteral("TextFrame01"), QStringLiteral("朗读句子"), false, true, false},
    {ActivityKinds::ListenRepeat, QStringLiteral("VoiceRepeatFrame"), QStringLiteral("语音复读"), true, true, false},
    {ActivityKinds::AudioExport, QStringLiteral("VoiceOutFrame"), QStringLiteral("MP3制作"), true, true, false},
    {ActivityKinds::ReadTranslate, QStringLiteral("ReadTranFrame"), QStringLiteral("阅读翻译"), false, false, false},
    {ActivityKinds::Grammar, QStringLiteral("GrammarFrame"), QStringLiteral("语法学习"), false, false, false},
    {ActivityKinds::WordGame1, QStringLiteral("GameFrame1"), QStringLiteral("单词拆图"), true, false, false},
    {ActivityKinds::WordGame2, QStringLiteral("GameFrame2"), QStringLiteral("单词连线"), true, false, false},
    {ActivityKinds::UserWords, QStringLiteral("UserWordFrame"), QStringLiteral("用户单词"), false, false, false},
    {ActivityKinds::UserSentences, QStringLiteral("UserSentenceFrame"), QStringLiteral("用户句子"), false, false, false},
};

std::map<int, Factory> &factories()
{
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
    for (const ScreenInfo &s : kScreens) {
        if (s.activityKind == activityKind)
            return &s;
    }
    return nullptr;
}

void registerFactory(int activityKind, Factory factory)
{
    factories()[activityKind] = std::move(factory);
}

bool hasFactory(int activityKind)
{
    return factories().count(activityKind) > 0;
}

Screen *create(int activityKind, AppContext &ctx, QWidget *parent)
{
    const auto it = factories().find(activityKind);
    if (it != factories().end())
        return it->second(ctx, parent);
    const ScreenInfo *i = info(activityKind);
    return i ? new PlaceholderScreen(ctx, *i, parent) : nullptr;
}

} // namespace ScreenRegistry
