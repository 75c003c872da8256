// The statistics charts on their own, fed with figures: the count scale, the cost line where
// costs are unknown, the share of one channel and the texts that name costs.
#include "statistics/statistics_charts.h"

#include "tests/support/controls.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>

namespace parlumo {
namespace {

StatisticsFigures daysOf(const QDate& first, int days) {
    return foldTallies(
        PeriodTallies{}, Period{first, first.addDays(days - 1)}, Grouping::Day, std::nullopt, "70");
}

CostFigure cost(const char* known, qint64 unknownRecords) {
    return CostFigure{*Decimal::parse(QString::fromLatin1(known)), unknownRecords};
}

// The charts shown at a size where every axis label has room.
struct ShownCharts {
    StatisticsCharts charts;

    explicit ShownCharts(const StatisticsFigures& figures) {
        charts.resize(1200, 420);
        charts.show(figures);
        charts.QWidget::show();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    QChartView* view(const char* name) { return child<QChartView>(charts, name); }
};

// The labels left of the plot area, from the top down.
QStringList scaleLabels(QChartView* view) {
    QList<const QGraphicsTextItem*> labels;
    for (const QGraphicsItem* item : view->scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty() &&
            text->sceneBoundingRect().right() <= view->chart()->plotArea().left())
            labels << text;
    }
    std::sort(labels.begin(), labels.end(), [](const auto* a, const auto* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    QStringList texts;
    for (const QGraphicsTextItem* label : labels)
        texts << label->toPlainText();
    return texts;
}

// The numbers sent are counted on a scale of whole, distinct steps, from zero to at or above the
// highest stack of a group (a period where nothing was sent included).
TEST(StatisticsChartsTest, TheCountScaleReadsInWholeDistinctSteps) {
    const struct {
        qint64 highest;
        QStringList scale; // from the top down
    } cases[] = {
        {0, {"1", "0"}},
        {1, {"1", "0"}},
        {2, {"2", "1", "0"}},
        {5, {"5", "4", "3", "2", "1", "0"}},
        {6, {"6", "4", "2", "0"}},
        {7, {"8", "6", "4", "2", "0"}},
        {10, {"10", "8", "6", "4", "2", "0"}},
        {11, {"15", "10", "5", "0"}},
        {50, {"50", "40", "30", "20", "10", "0"}},
        {51, {"60", "40", "20", "0"}},
        {1234, {"1500", "1000", "500", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highest);
        StatisticsFigures figures = daysOf(QDate(2025, 3, 1), 3);
        ChannelFigures& sms = figures.groups[1].of(Channel::Sms);
        sms.failed = c.highest / 3;
        sms.numbers = c.highest - sms.failed;
        ShownCharts shown(figures);
        EXPECT_EQ(scaleLabels(shown.view("numbersChart")), c.scale);
    }
}

// A group whose cost is wholly unknown has no point: the line breaks there and the title says
// why. A group with nothing sent costs 0; one with a known part shows that part.
TEST(StatisticsChartsTest, TheCostLineLeavesAGapWhereTheCostIsUnknown) {
    const struct {
        QList<CostFigure> costs;
        QStringList runs; // each run of the line: its points as "group:cost"
        const char* title;
    } cases[] = {
        {{cost("1.5", 0),
          cost("0", 0),
          cost("0", 2),
          cost("2", 1),
          cost("0", 1),
          cost("0", 3),
          cost("0.5", 0)},
         {"0:1.5 1:0", "3:2", "6:0.5"},
         "费用（元，空缺处费用未知）"},
        {{cost("0", 1), cost("1.5", 0), cost("0", 0)}, {"1:1.5 2:0"}, "费用（元，空缺处费用未知）"},
        {{cost("1.5", 0), cost("0", 0), cost("0.25", 0)}, {"0:1.5 1:0 2:0.25"}, "费用（元）"},
        {{cost("0", 1), cost("0", 1)}, {}, "费用（元，空缺处费用未知）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs.join(" | ").toStdString());
        StatisticsFigures figures = daysOf(QDate(2025, 3, 1), static_cast<int>(c.costs.size()));
        for (qsizetype i = 0; i < c.costs.size(); ++i)
            figures.groups[i].of(Channel::Mms).cost = c.costs[i];
        ShownCharts shown(figures);
        const QChart* chart = shown.view("costChart")->chart();
        QStringList runs;
        for (QAbstractSeries* series : chart->series()) {
            QStringList points;
            for (const QPointF& point : qobject_cast<QLineSeries*>(series)->points())
                points << QString("%1:%2").arg(point.x()).arg(point.y());
            runs << points.join(' ');
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(chart->title(), c.title);
        EXPECT_EQ(chart->axes(Qt::Vertical).size(), 1) << "the scale stays without a point";
    }
}

// How many pixels on the way up from the pie's centre (three columns) are near `colour` (or, with
// `near` false, far from it).
int piePixels(QChartView& view, const QColor& colour, bool near) {
    const QImage drawn = view.grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRectF plot = view.chart()->plotArea();
    const QPointF centre = view.mapFromScene(plot.center());
    const qreal radius = 0.7 * std::min(plot.width(), plot.height()) / 2;
    int found = 0;
    for (qreal up = 0.1 * radius; up < 0.9 * radius; up += 1)
        for (const qreal across : {-1.0, 0.0, 1.0}) {
            const QColor seen = drawn.pixelColor(((centre + QPointF(across, -up)) * ratio).toPoint());
            const int distance = std::abs(seen.red() - colour.red()) +
                                 std::abs(seen.green() - colour.green()) +
                                 std::abs(seen.blue() - colour.blue());
            found += (distance <= 30) == near;
        }
    return found;
}

QColor firstSliceColour(QChartView& view) {
    return qobject_cast<QPieSeries*>(view.chart()->series().first())->slices().first()->color();
}

// The whole pie of one channel is one colour: no border of another colour runs from its centre to
// its edge. A channel whose cost is wholly unknown has an empty slice: no line of its colour either.
TEST(StatisticsChartsTest, APieOfOneChannelIsWholeAndAnUnknownCostDrawsNoLine) {
    StatisticsFigures figures = daysOf(QDate(2025, 3, 1), 1);
    figures.total.of(Channel::Sms).cost = cost("3", 0);
    ShownCharts known(figures);
    QChartView& whole = *known.view("shareChart");
    EXPECT_EQ(piePixels(whole, firstSliceColour(whole), false), 0) << "another colour up from the centre";

    figures.total.of(Channel::Sms).cost = cost("0", 5);
    ShownCharts unknown(figures);
    QChartView& empty = *unknown.view("shareChart");
    EXPECT_EQ(piePixels(empty, firstSliceColour(empty), true), 0)
        << "the empty slice's colour up from the centre";
}

// Pointing at a channel's share: its cost in yuan where it is known, "未知" alone where it is not.
TEST(StatisticsChartsTest, AShareNamesTheUnitOfAKnownCostOnly) {
    const struct {
        CostFigure channel;
        const char* tip;
    } cases[] = {
        {cost("1.5", 0), "短信：1.5 元，占已知费用的 50.0%"},
        {cost("0", 2), "短信：未知\n另有 2 条记录的费用未记录"},
        {cost("1.5", 1), "短信：1.5 元 + 未知，占已知费用的 50.0%\n另有 1 条记录的费用未记录"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shareTooltip("短信", c.channel, cost("3", 3)), c.tip);
}

} // namespace
} // namespace parlumo
