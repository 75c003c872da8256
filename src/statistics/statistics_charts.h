#pragma once

#include "statistics/statistics_figures.h"

#include <QWidget>

class QChartView;

namespace parlumo {

// The charts of the statistics side by side: stacked bars of the numbers sent per group (SMS
// accepted and failed, then each media channel), a line of the cost per group and the share of the
// cost by channel. Each follows the area's size; pointing at a bar, a point or a slice shows its
// exact figures.
class StatisticsCharts : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsCharts(QWidget* parent = nullptr);

    void show(const StatisticsFigures& figures);

    QChartView* numbersView() const { return numbers_; }
    QChartView* costView() const { return cost_; }
    QChartView* shareView() const { return share_; }

private:
    QChartView* numbers_;
    QChartView* cost_;
    QChartView* share_;
};

// What pointing at a group's bar or cost point shows: the group's figures, exactly.
QString groupTooltip(const GroupFigures& group);
// What pointing at a channel's share of the cost shows.
QString shareTooltip(const QString& channel, const CostFigure& cost, const CostFigure& total);

} // namespace parlumo
