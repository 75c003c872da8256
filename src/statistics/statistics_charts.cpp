/*
 * Draws three charts from one StatisticsFigures: stacked bars of the numbers sent in each group, a
 * line of each group's known cost, and a pie of the whole period's cost by channel. Each drawing
 * puts a new chart in its view and deletes the old one, so nothing of the earlier figures remains.
 * Past kMostChartedGroups groups, the two per-group charts show only a title that says so, while
 * the pie, which is built from the totals, is still drawn. Hovering over a bar, point or slice
 * hands a text to FigureChartView::pointedAt, which keeps it so that viewportEvent can answer the
 * next tooltip request with it.
 */
#include "statistics/statistics_charts.h"

#include "statistics/chart_scales.h"
#include "statistics/group_axis.h"
#include "toolkit/screen_setup.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace parlumo {

namespace {

// Past this many groups (a year by day) bars and points would be thinner than a pixel and take
// seconds to lay out: the table alone shows them.
constexpr int kMostChartedGroups = 400;

// One band of the stacked bars: its legend caption, its colour, and the function that takes its
// count from a group.
struct Stack {
    const char* caption;
    QColor colour;
    qint64 (*value)(const GroupFigures&);
};

// The successful and failed SMS numbers are separate bands, so a bar's height is the sum of all
// six counts.
const Stack kStacks[] = {
    {"短信成功", QColor(0x1f, 0x6f, 0xd1), [](const GroupFigures& g) { return g.of(Channel::Sms).numbers; }},
    {"短信失败", QColor(0xc9, 0x4a, 0x4a), [](const GroupFigures& g) { return g.of(Channel::Sms).failed; }},
    {"彩信", QColor(0xd9, 0x5b, 0x8a), [](const GroupFigures& g) { return g.of(Channel::Mms).numbers; }},
    {"语音任务",
     QColor(0x2e, 0x9e, 0x6b),
     [](const GroupFigures& g) { return g.of(Channel::Voice).numbers; }},
    {"语音呼叫", QColor(0x1a, 0x9c, 0xb0), [](const GroupFigures& g) { return g.of(Channel::Call).numbers; }},
    {"传真", QColor(0x5a, 0x6b, 0x7d), [](const GroupFigures& g) { return g.of(Channel::Fax).numbers; }},
};

// The cost line uses the same colour as the SMS band.
const QColor kCostColour(0x1f, 0x6f, 0xd1);

// One pie slice, whose cost is the sum over its channels.
struct Share {
    const char* caption;
    QColor colour;
    QList<Channel> channels;
};

// Voice tasks and voice calls share one slice, while they are separate bands in the bars.
const Share kShares[] = {
    {"短信", QColor(0x1f, 0x6f, 0xd1), {Channel::Sms}},
    {"彩信", QColor(0xd9, 0x5b, 0x8a), {Channel::Mms}},
    {"语音", QColor(0x2e, 0x9e, 0x6b), {Channel::Voice, Channel::Call}},
    {"传真", QColor(0x5a, 0x6b, 0x7d), {Channel::Fax}},
};

FigureChartView* chartView(const QString& name, QWidget* parent) {
    auto* view = named(new FigureChartView(parent), name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(200, 160);
    return view;
}

// Replaces the chart of `view`, so that no series, axis or handler of the figures before is kept.
QChart* freshChart(QChartView* view, const QString& title) {
    // A new chart is made because only a new chart drops every series, axis and connection of the
    // old one.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* previous = view->chart();
    view->setChart(chart);
    // The view gives up the previous chart without deleting it, so it is deleted here, after the
    // view no longer points at it.
    delete previous;
    return chart;
}

// The groups along the bottom of a per-group chart and `scale` at its left, for every one of `series`.
void addAxes(QChart* chart,
             const QList<QAbstractSeries*>& series,
             const StatisticsFigures& figures,
             QValueAxis* scale) {
    // The group axis connects to the chart's plot-area changes and relabels itself each time the
    // chart is resized.
    auto* groups = new GroupAxis(figures.groups, chart);
    chart->addAxis(groups, Qt::AlignBottom);
    chart->addAxis(scale, Qt::AlignLeft);
    for (QAbstractSeries* one : series) {
        one->attachAxis(groups);
        one->attachAxis(scale);
    }
}

// Counts in whole, distinct steps from zero.
QValueAxis* countAxis(qint64 highest) {
    // Example: highest 37 needs 37 steps of 1, 19 of 2 and 8 of 5, but only 4 of 10, so the axis
    // runs 0 to 40 with 5 ticks; highest 0 gives 0 to 1 with 2 ticks.
    const CountScale fitted = countScale(highest);
    auto* axis = new QValueAxis;
    axis->setRange(0, static_cast<qreal>(fitted.top));
    axis->setTickCount(fitted.ticks());
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

// Amounts from zero past the dearest in round steps (a period of zeros still has a scale).
QValueAxis* amountAxis(qreal dearest) {
    auto* axis = new QValueAxis;
    // applyNiceNumbers rounds the range and the ticks, and a top of 1 keeps an all-zero period
    // from having an empty range.
    axis->setRange(0, dearest > 0 ? dearest : 1);
    axis->applyNiceNumbers();
    return axis;
}

double plotted(const Decimal& amount) {
    // Amounts become doubles through their text and are used only for drawing and for percentages.
    return amount.toString().toDouble();
}

} // namespace

void FigureChartView::pointedAt(bool shown, const QString& text) {
    // The text is kept only while something is pointed at, so a later tooltip request hides the
    // tip instead of showing an old one.
    tip_ = shown ? text : QString();
    if (shown)
        QToolTip::showText(QCursor::pos(), text, this);
    else
        QToolTip::hideText();
}

// The scene would answer a tooltip request with the tooltip of an item, which a chart's bars,
// points and slices have none of, and hide the figures.
bool FigureChartView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QChartView::viewportEvent(event);
    if (tip_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip_, this);
    // The event is taken here, so the scene never answers it with its own, empty, item tooltip.
    return true;
}

QString groupTooltip(const GroupFigures& group) {
    const ChannelFigures& sms = group.of(Channel::Sms);
    // The SMS line is always there, even when every SMS figure is zero.
    QStringList lines{group.label,
                      QStringLiteral("短信：成功 %1 个号码，失败 %2 个，计费 %3 条，费用 %4")
                          .arg(sms.numbers)
                          .arg(sms.failed)
                          .arg(sms.billed)
                          .arg(sms.cost.text())};
    const struct {
        const char* caption;
        Channel channel;
    } media[] = {{"彩信", Channel::Mms},
                 {"语音任务", Channel::Voice},
                 {"语音呼叫", Channel::Call},
                 {"传真", Channel::Fax}};
    for (const auto& m : media) {
        const ChannelFigures& figures = group.of(m.channel);
        // A channel with no tasks in the group has no line.
        if (figures.tasks == 0)
            continue;
        QString line = QStringLiteral("%1：%2 个任务，%3 个号码，费用 %4")
                           .arg(QString::fromUtf8(m.caption))
                           .arg(figures.tasks)
                           .arg(figures.numbers)
                           .arg(figures.cost.text());
        if (!figures.outcomes.isEmpty())
            line += QStringLiteral("（") + figures.outcomesText() + QStringLiteral("）");
        lines << line;
    }
    lines << QStringLiteral("费用合计：%1").arg(group.totalCost().text());
    QString replies = QStringLiteral("回复：%1 条").arg(group.replies);
    // An empty ratio leaves out the per-hundred figure.
    if (const QString ratio = group.repliesPerHundred(); !ratio.isEmpty())
        replies += QStringLiteral("（每百号码 %1 条）").arg(ratio);
    lines << replies << QStringLiteral("退订：%1 个号码").arg(group.optOuts);
    return lines.join(QLatin1Char('\n'));
}

QString shareTooltip(const QString& channel, const CostFigure& cost, const CostFigure& total) {
    QString text = QStringLiteral("%1：%2").arg(channel, cost.text(QStringLiteral("元")));
    // Both costs must be above zero, which also rules out dividing by a zero total; example: 25 of
    // 100 known yuan gives "25.0%".
    if (total.known > Decimal() && cost.known > Decimal())
        text += QStringLiteral("，占已知费用的 %1%")
                    .arg(100.0 * plotted(cost.known) / plotted(total.known), 0, 'f', 1);
    // Records whose cost is unknown are counted apart, because they are not in either known
    // amount.
    if (cost.unknownRecords > 0)
        text += QStringLiteral("\n另有 %1 条记录的费用未记录").arg(cost.unknownRecords);
    return text;
}

StatisticsCharts::StatisticsCharts(QWidget* parent)
    : QWidget(parent), numbers_(chartView(QStringLiteral("numbersChart"), this)),
      cost_(chartView(QStringLiteral("costChart"), this)),
      share_(chartView(QStringLiteral("shareChart"), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(numbers_, 5);
    row->addWidget(cost_, 4);
    row->addWidget(share_, 3);
}

void StatisticsCharts::show(const StatisticsFigures& figures) {
    if (figures.groups.size() > kMostChartedGroups) {
        const QString tooMany =
            QStringLiteral("分组过多（%1 组），请按周或按月分组查看").arg(figures.groups.size());
        freshChart(numbers_, QStringLiteral("发送号码数：") + tooMany);
        freshChart(cost_, QStringLiteral("费用（元）：") + tooMany);
    } else {
        showNumbers(figures);
        showCost(figures);
    }
    // The pie is built from the period's totals, so it is drawn whatever the number of groups.
    showShare(figures);
}

void StatisticsCharts::showNumbers(const StatisticsFigures& figures) {
    QChart* numbers = freshChart(numbers_, QStringLiteral("发送号码数"));
    auto* stacks = new QStackedBarSeries(numbers);
    for (const Stack& stack : kStacks) {
        auto* set = new QBarSet(QString::fromUtf8(stack.caption), stacks);
        set->setColor(stack.colour);
        set->setBorderColor(stack.colour);
        for (const GroupFigures& group : figures.groups)
            set->append(static_cast<qreal>(stack.value(group)));
        stacks->append(set);
    }
    connect(stacks,
            &QAbstractBarSeries::hovered,
            numbers,
            [view = numbers_, groups = figures.groups](bool shown, int index, QBarSet*) {
                // The index is checked against the copied groups before the tooltip is built.
                if (index >= 0 && index < groups.size())
                    view->pointedAt(shown, groupTooltip(groups[index]));
            });
    numbers->addSeries(stacks);
    qint64 highest = 0;
    for (const GroupFigures& group : figures.groups) {
        qint64 stacked = 0;
        // The scale is set by the tallest stacked bar, not the tallest band; example: 30
        // successful and 8 failed give 38, so the axis runs to 40.
        for (const Stack& stack : kStacks)
            stacked += stack.value(group);
        highest = std::max(highest, stacked);
    }
    addAxes(numbers, {stacks}, figures, countAxis(highest));
}

// The known cost of each group on a line; a group whose cost is wholly unknown breaks the line
// there, as no point can stand for it.
void StatisticsCharts::showCost(const StatisticsFigures& figures) {
    QChart* cost = freshChart(cost_, QStringLiteral("费用（元）"));
    QList<QAbstractSeries*> runs;
    QLineSeries* run = nullptr;
    bool broken = false;
    qreal dearest = 0;
    for (qsizetype i = 0; i < figures.groups.size(); ++i) {
        const CostFigure groupCost = figures.groups[i].totalCost();
        // Only a group with no known cost and some unknown records breaks the line; a group that
        // simply cost nothing is plotted at 0.
        if (groupCost.known == Decimal() && groupCost.unknownRecords > 0) {
            run = nullptr;
            broken = true;
            continue;
        }
        // After a break, a new series starts; example: costs 5, unknown, 3 give two runs, one
        // holding group 0 and the other group 2.
        if (!run) {
            run = new QLineSeries(cost);
            run->setName(QStringLiteral("已知费用"));
            run->setColor(kCostColour);
            run->setPointsVisible(true);
            connect(run,
                    &QLineSeries::hovered,
                    cost,
                    [view = cost_, groups = figures.groups](const QPointF& point, bool shown) {
                        // A point's x is its group index, so rounding it gives the group back.
                        const qsizetype index = qRound(point.x());
                        if (index >= 0 && index < groups.size())
                            view->pointedAt(shown, groupTooltip(groups[index]));
                    });
            cost->addSeries(run);
            runs << run;
        }
        const qreal known = plotted(groupCost.known);
        run->append(static_cast<qreal>(i), known);
        dearest = std::max(dearest, known);
    }
    // When every group's cost is unknown, no run exists and the axes stand alone, running 0 to 1.
    addAxes(cost, runs, figures, amountAxis(dearest));
    // Every run has the same name, so the legend would show the same entry once per run.
    cost->legend()->hide();
    if (broken)
        cost->setTitle(QStringLiteral("费用（元，空缺处费用未知）"));
}

void StatisticsCharts::showShare(const StatisticsFigures& figures) {
    QChart* share = freshChart(share_, QStringLiteral("费用构成"));
    auto* pie = new QPieSeries(share);
    const CostFigure total = figures.total.totalCost();
    for (const Share& s : kShares) {
        CostFigure channelCost;
        for (Channel channel : s.channels)
            channelCost += figures.total.of(channel).cost;
        // A channel with neither known nor unknown cost gets no slice.
        if (channelCost.known == Decimal() && channelCost.unknownRecords == 0)
            continue;
        const QString caption = QString::fromUtf8(s.caption);
        auto* slice =
            pie->append(caption + QLatin1Char(' ') + channelCost.text(), plotted(channelCost.known));
        slice->setColor(s.colour);
        // A border of another colour would also run from the centre up the edge of a whole pie; an
        // empty slice (a cost wholly unknown) has none, or it would draw a line out of the centre.
        if (slice->value() > 0)
            slice->setBorderColor(s.colour);
        else
            slice->setPen(Qt::NoPen);
        const QString tip = shareTooltip(caption, channelCost, total);
        connect(slice, &QPieSlice::hovered, share, [view = share_, tip](bool shown) {
            view->pointedAt(shown, tip);
        });
    }
    share->addSeries(pie);
}

} // namespace parlumo
