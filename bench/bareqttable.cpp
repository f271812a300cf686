// The reference for the program's memory: a bare Qt 6 window showing the same kind of
// content as a lesson screen (a table of Chinese meanings and stressed Russian words, a few
// labels and buttons), with no databases, sound or speech. Prints its resident memory once
// shown. bench/rss-ratio.sh compares the program with a lesson open against it.
#include "benchsupport.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(QStringLiteral("俄语高频词汇(一)第1组"));
    layout->addWidget(title);
    const QStringList russian{QStringLiteral("молоко́"), QStringLiteral("стола́"), QStringLiteral("окно́"),
                              QStringLiteral("неде́ля"), QStringLiteral("ла́мпа"), QStringLiteral("за́мок")};
    const QStringList chinese{QStringLiteral("牛奶"), QStringLiteral("桌子"), QStringLiteral("窗户"),
                              QStringLiteral("星期"), QStringLiteral("灯"), QStringLiteral("城堡")};
    auto *table = new QTableWidget(20, 3);
    table->setHorizontalHeaderLabels({QStringLiteral("单词"), QStringLiteral("音标"), QStringLiteral("词义")});
    for (int r = 0; r < 20; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(russian[r % russian.size()]));
        table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("[məlɐˈko]")));
        table->setItem(r, 2, new QTableWidgetItem(chinese[r % chinese.size()]));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    auto *big = new QLabel(QStringLiteral("молоко́  牛奶"));
    QFont font = big->font();
    font.setPointSize(28);
    big->setFont(font);
    layout->addWidget(big);
    auto *buttons = new QHBoxLayout;
    for (const QString &caption : {QStringLiteral("播 放"), QStringLiteral("停 止"), QStringLiteral("上一个"),
                                   QStringLiteral("下一个")})
        buttons->addWidget(new QPushButton(caption));
    layout->addLayout(buttons);
    window.setCentralWidget(central);
    window.resize(1010, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(2000);
    std::printf("bare Qt window: %ld kB resident\n", residentKb());
    return 0;
}
