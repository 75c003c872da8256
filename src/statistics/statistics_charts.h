#pragma once

#include "statistics/statistics_figures.h"

#include <QWidget>

#include <QChartView>

namespace parlumo {

// A chart view whose tooltip is the text of what the pointer is on: the chart's series say it
// when they are pointed at, and the view keeps it up for as long as the pointer rests there.
class FigureChartView : public QChartView {
    Q_OBJECT
public:
    using QChartView::QChartView;
    void pointedAt(bool shown, const QString& text);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    QString tip_;
};

// The charts of the statistics side by side: stacked bars of the numbers sent per group (SMS
// accepted and failed, then each media channel), a line of the cost per group and the share of the
// cost by channel. Each follows the area's size; pointing at a bar, a point or a slice shows its
// exact figures.
class StatisticsCharts : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsCharts(QWidget* parent = nullptr);

    void show(const StatisticsFigures& figures);

private:
    void showNumbers(const StatisticsFigures& figures);
    void showCost(const StatisticsFigures& figures);
    void showShare(const StatisticsFigures& figures);

    FigureChartView* numbers_;
    FigureChartView* cost_;
    FigureChartView* share_;
};

// What pointing at a group's bar or cost point shows: the group's figures, exactly.
QString groupTooltip(const GroupFigures& group);
// What pointing at a channel's share of the cost shows.
QString shareTooltip(const QString& channel, const CostFigure& cost, const CostFigure& total);

} // namespace parlumo
