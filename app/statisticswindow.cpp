/*
 * Shows the word memory's last thirty days as four charts in a two-by-two grid under a summary
 * line. Each grid cell is a stacked widget: page 0 is a chart view and page 1 is a fixed text
 * saying why the chart is empty. refresh() reads the figures from the memory, and show() builds
 * new charts, swaps each view's chart and flips the page. The three review charts appear only when
 * there is review history, and the study-time chart only when some seconds were recorded.
 */
#include "statisticswindow.h"

#include "appcontext.h"

#include <QCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The chart indexes also serve as grid positions and as indexes into kTitles and m_panels.
enum Chart { kReviews, kRetention, kStates, kTime, kChartCount };

const char *const kTitles[kChartCount]
    = { "近30天每日复习次数", "到期复习的正确率（%）", "单词状态", "每日学习时间（分钟）" };

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont f = chart->titleFont();
    f.setPointSize(11);
    f.setBold(true);
    chart->setTitleFont(f);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// Draws one bar per day. days and values must have the same non-empty length, since days.first()
// and the largest value are read without a check.
QChart *barChart(const QString &title, const QList<WordMemory::DayFigure> &days,
    const QList<double> &values, const QColor &colour, const QString &valueTitle)
{
    QChart *chart = newChart(title);
    auto *set = new QBarSet(title);
    set->setColor(colour);
    set->setBorderColor(colour);
    for (double v : values)
        *set << v;
    auto *series = new QBarSeries;
    series->setBarWidth(0.8);
    series->append(set);
    chart->addSeries(series);
    // A date under every fifth bar, counted back from today's (thirty labels do not fit).
    auto *x = new QCategoryAxis;
    // Bar i sits at x = i; the half-unit margins keep the first and last bars whole.
    x->setRange(-0.5, days.size() - 0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QList<int> marked;
    // With 30 days this marks bars 29, 24, 19, 14, 9 and 4, so today's bar always gets a label.
    for (int i = static_cast<int>(days.size()) - 1; i >= 0; i -= 5)
        marked.prepend(i);
    // The axis takes its labels in rising order.
    for (int i : marked)
        x->append(days[i].day.toString(QStringLiteral("M/d")), i);
    x->setGridLineVisible(false);
    x->setTitleText(QStringLiteral("日期（%1 至 %2）")
                        .arg(days.first().day.toString(QStringLiteral("M月d日")),
                            days.last().day.toString(QStringLiteral("M月d日"))));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    const double top = *std::max_element(values.cbegin(), values.cend());
    // The axis reaches at least 5, so small counts do not fill the whole height; otherwise it adds
    // 10% headroom, so a top of 37 gives 41 before applyNiceNumbers rounds it.
    y->setRange(0, std::max(5.0, std::ceil(top * 1.1)));
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(valueTitle);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return chart;
}

} // namespace

QString StatisticsWindow::emptyText(int chart)
{
    // The three review charts share one message; kTime and any other index get the study-time
    // message.
    switch (chart) {
    case kReviews:
    case kRetention:
    case kStates:
        return QStringLiteral("还没有复习记录。\n在“单词初记”中完成逐词记忆、拼写记忆，\n"
                              "或在“单词复习”中答题后，这里会显示统计。");
    default:
        return QStringLiteral("最近30天还没有记录学习时间。");
    }
}

StatisticsWindow::StatisticsWindow(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(QStringLiteral("学习统计"));
    // Fits a 1024×768 screen with its panel and title bar.
    resize(980, 660);

    auto *root = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    QFont sf = m_summary->font();
    sf.setPointSize(12);
    m_summary->setFont(sf);
    m_summary->setAlignment(Qt::AlignCenter);
    root->addWidget(m_summary);

    auto *grid = new QGridLayout;
    // Page 0 is the chart view and page 1 the empty text. c / 2 and c % 2 place the four panels in
    // two rows of two.
    for (int c = 0; c < kChartCount; ++c) {
        auto *panel = new QStackedWidget(this);
        panel->setObjectName(QStringLiteral("chartPanel%1").arg(c + 1));
        auto *view = new QChartView(panel);
        view->setObjectName(QStringLiteral("chartView%1").arg(c + 1));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(300, 220);
        auto *empty = new QLabel(panel);
        empty->setObjectName(QStringLiteral("emptyLabel%1").arg(c + 1));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        empty->setFrameShape(QFrame::StyledPanel);
        empty->setText(QString::fromUtf8(kTitles[c]) + QStringLiteral("\n\n") + emptyText(c));
        panel->addWidget(view);
        panel->addWidget(empty);
        grid->addWidget(panel, c / 2, c % 2);
        m_panels.append(panel);
    }
    root->addLayout(grid, 1);

    auto *close = new QPushButton(QStringLiteral("关 闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    root->addLayout(buttons);

    // The figures are read at once, so the window is filled before it is first shown.
    refresh();
}

void StatisticsWindow::refresh()
{
    const auto figures = m_ctx.memory().statistics(30);
    // On a failed read the error goes into the summary and every panel shows its empty text;
    // charts from an earlier read stay behind page 0.
    if (!figures) {
        m_summary->setText(QStringLiteral("学习记录读取失败：") + m_ctx.memory().lastError());
        for (QStackedWidget *p : m_panels)
            p->setCurrentIndex(1);
        return;
    }
    show(*figures);
}

void StatisticsWindow::show(const WordMemory::Statistics &st)
{
    const double retention = st.retention();
    // A negative retention means no due reviews yet and is shown as a dash; a due count that
    // cannot be read shows 0.
    m_summary->setText(QStringLiteral("连续学习 %1 天　·　共复习 %2 次　·　近30天到期复习正确率 %3　·　今日到期 %4 个单词")
                           .arg(st.streak)
                           .arg(st.totalReviews)
                           .arg(retention < 0 ? QStringLiteral("—")
                                              : QString::number(qRound(retention * 100)) + u'%')
                           .arg(m_ctx.memory().dueCount().value_or(0)));

    QList<double> reviews, minutes;
    int studied = 0;
    for (const WordMemory::DayFigure &d : st.days) {
        reviews.append(d.reviews);
        // Minutes are rounded to one decimal: 125 seconds gives round(20.83) / 10 = 2.1.
        minutes.append(std::round(d.seconds / 6.0) / 10.0);
        studied += d.seconds;
    }
    const auto setChart = [this](int c, QChart *chart) {
        auto *view = static_cast<QChartView *>(m_panels[c]->widget(0));
        QChart *old = view->chart();
        // The old chart is deleted only after the view holds the new one, so a refresh replaces
        // each chart instead of keeping the earlier ones.
        view->setChart(chart);
        delete old;
        m_panels[c]->setCurrentIndex(0);
    };
    const auto setEmpty = [this](int c) { m_panels[c]->setCurrentIndex(1); };

    // Review history decides the first three charts together. Study time is judged separately
    // below, so a day with time but no reviews shows only the time chart.
    if (st.hasHistory()) {
        setChart(kReviews, barChart(QString::fromUtf8(kTitles[kReviews]), st.days, reviews,
                               QColor(70, 130, 200), QStringLiteral("次")));

        QChart *r = newChart(QString::fromUtf8(kTitles[kRetention])
            + (retention < 0 ? QString()
                             : QStringLiteral("　平均 %1%").arg(qRound(retention * 100))));
        auto *line = new QLineSeries;
        auto *points = new QScatterSeries;
        line->setColor(QColor(60, 160, 110));
        points->setColor(QColor(60, 160, 110));
        points->setMarkerSize(7);
        for (int i = 0; i < st.days.size(); ++i) {
            const WordMemory::DayFigure &d = st.days[i];
            if (d.dueReviews > 0) {
                // Days without due reviews are skipped, so the line joins the nearest days that
                // had some; 7 right answers out of 8 gives 87.5.
                const double p = 100.0 * d.dueGood / d.dueReviews;
                // With 30 days, index 0 becomes -29 and the last index becomes 0, matching the -30
                // to 0 axis, where 7 ticks fall every 5 days.
                const int daysAgo = i - static_cast<int>(st.days.size()) + 1;
                line->append(daysAgo, p);
                points->append(daysAgo, p);
            }
        }
        r->addSeries(line);
        r->addSeries(points);
        auto *x = new QValueAxis;
        x->setRange(-30, 0);
        x->setTickCount(7);
        x->setLabelFormat(QStringLiteral("%d"));
        x->setTitleText(QStringLiteral("距今天的天数（0 为今天）"));
        auto *y = new QValueAxis;
        y->setRange(0, 100);
        y->setLabelFormat(QStringLiteral("%d%"));
        r->addAxis(x, Qt::AlignBottom);
        r->addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries *s : { static_cast<QAbstractSeries *>(line),
                 static_cast<QAbstractSeries *>(points) }) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        if (retention < 0)
            r->setTitle(QString::fromUtf8(kTitles[kRetention]) + QStringLiteral("：还没有到期的复习"));
        setChart(kRetention, r);

        QChart *s = newChart(QString::fromUtf8(kTitles[kStates]));
        auto *pie = new QPieSeries;
        const struct
        {
            QString name;
            int n;
            QColor colour;
        } slices[] = { { QStringLiteral("新词"), st.states.fresh, QColor(210, 140, 40) },
            { QStringLiteral("学习中"), st.states.learning, QColor(70, 130, 200) },
            { QStringLiteral("已掌握"), st.states.known, QColor(60, 160, 110) } };
        for (const auto &slice : slices) {
            // Empty states are left out, so the pie shows no zero-size slice with a label.
            if (slice.n == 0)
                continue;
            QPieSlice *p = pie->append(QStringLiteral("%1 %2").arg(slice.name).arg(slice.n), slice.n);
            p->setColor(slice.colour);
            p->setLabelVisible(true);
        }
        pie->setPieSize(0.6);
        s->addSeries(pie);
        setChart(kStates, s);
    } else {
        setEmpty(kReviews);
        setEmpty(kRetention);
        setEmpty(kStates);
    }

    // studied is the total of seconds over the shown days; any recorded time brings up the chart.
    if (studied > 0)
        setChart(kTime, barChart(QString::fromUtf8(kTitles[kTime]), st.days, minutes,
                            QColor(180, 80, 150), QStringLiteral("分钟")));
    else
        setEmpty(kTime);
}
