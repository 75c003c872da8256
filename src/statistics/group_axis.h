#pragma once

#include "statistics/statistics_figures.h"

#include <QCategoryAxis>

class QChart;

namespace parlumo {

// The groups along the bottom of a per-group chart, group i at the value i. Whenever the plot
// area changes it labels as many groups as can be read there: every one across when they fit,
// else upright, and when upright labels would still crowd, the groups of `labelledGroups` at the
// smallest spacing where no label is cut short or touches the next.
class GroupAxis : public QCategoryAxis {
    Q_OBJECT
public:
    GroupAxis(const QList<GroupFigures>& groups, QChart* chart);

private:
    void fit(const QRectF& plotArea);

    QList<GroupFigures> groups_;
    QChart* chart_;
    QList<int> labelled_;
};

} // namespace parlumo
