// The reference for the program's memory: a bare Qt 6 window showing the same kind of
// content as a lesson screen (a table of the same lesson's stressed Russian words and Chinese
// meanings in the same fonts, a few labels and buttons, a side bar and a status line), with
// no databases, sound or speech. Prints its resident memory once shown. bench/rss-ratio.sh
// compares the program with a lesson open against it.
#include "benchsupport.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {
struct Word
{
    QString russian, phonetics, partOfSpeech, meaning;
};

// The first lesson of the course sources, the very words the program's screen shows, so that
// both windows draw the same glyphs; a few built-in words when the sources are not there.
QList<Word> firstLesson()
{
    QList<Word> words;
    QFile file(QStringLiteral(ZHUXI_SOURCE_DIR "/content/words/gaopin.txt"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bool inLesson = false;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u"@lesson")) {
                if (inLesson)
                    break;
                inLesson = true;
            } else if (inLesson && line.count(u'|') >= 4) {
                const QStringList f = line.split(u'|');
                words.append({f[4].trimmed(), f[1].trimmed(), f[2].trimmed(), f[3].trimmed()});
            }
        }
    }
    if (words.isEmpty()) {
        words = {{QStringLiteral("молоко́"), QStringLiteral("[məlɐˈko]"), QStringLiteral("名"),
                  QStringLiteral("牛奶")},
                 {QStringLiteral("неде́ля"), QStringLiteral("[nʲɪˈdʲelʲə]"), QStringLiteral("名"),
                  QStringLiteral("星期")}};
    }
    return words;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's fonts where Noto Sans is installed (scripts/install-deps.sh): Russian with
    // its stress marks in one Latin-Cyrillic font, Han in the Chinese one.
    QFont appFont = QApplication::font();
    appFont.setFamilies({ QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("DejaVu Sans") });
    QApplication::setFont(appFont);

    QMainWindow window;
    auto *central = new QWidget;
    auto *columns = new QHBoxLayout(central);
    auto *layout = new QVBoxLayout;
    columns->addLayout(layout, 1);
    auto *title = new QLabel(QStringLiteral("俄语高频词汇(一)第1组"));
    layout->addWidget(title);
    const QList<Word> words = firstLesson();
    auto *table = new QTableWidget(int(words.size()), 4);
    table->setHorizontalHeaderLabels({QStringLiteral("单词"), QStringLiteral("音标"), QStringLiteral("词性"),
                                      QStringLiteral("词义")});
    for (int r = 0; r < words.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(words[r].russian));
        table->setItem(r, 1, new QTableWidgetItem(words[r].phonetics));
        table->setItem(r, 2, new QTableWidgetItem(words[r].partOfSpeech));
        table->setItem(r, 3, new QTableWidgetItem(words[r].meaning));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    auto *big = new QLabel(words[0].russian + QStringLiteral("  ") + words[0].meaning);
    QFont font = big->font();
    font.setPointSize(28);
    big->setFont(font);
    layout->addWidget(big);
    auto *buttons = new QHBoxLayout;
    for (const QString &caption : {QStringLiteral("播 放"), QStringLiteral("停 止"), QStringLiteral("上一个"),
                                   QStringLiteral("下一个")})
        buttons->addWidget(new QPushButton(caption));
    layout->addLayout(buttons);
    // A side bar of buttons and a status line, as a window with navigation has.
    auto *side = new QVBoxLayout;
    columns->addLayout(side);
    for (const QString &caption : {QStringLiteral("单词初记"), QStringLiteral("单词复习"), QStringLiteral("迷你单词"),
                                   QStringLiteral("朗读句子"), QStringLiteral("语音工具"), QStringLiteral("单词游戏"),
                                   QStringLiteral("系统设置"), QStringLiteral("软件帮助")})
        side->addWidget(new QPushButton(caption));
    side->addStretch();
    window.statusBar()->addWidget(new QLabel(QStringLiteral("欢迎使用竹溪俄语学习软件")));
    window.statusBar()->addWidget(new QLabel(QStringLiteral("时间［00:00:02］")));
    window.setCentralWidget(central);
    window.resize(1010, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(2000);
    const long kb = residentKb();
    printResidentByMapping();
    std::printf("bare Qt window: %ld kB resident\n", kb);
    endAtOnceIfAsked();
    return 0;
}
