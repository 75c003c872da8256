#include "statistics/group_axis.h"

#include "statistics/chart_scales.h"

#include <QChart>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace parlumo {

namespace {

// The chart keeps this much room between a label and the ends of its share of the axis, and
// draws each label with this margin around its text.
constexpr qreal kChartLabelPadding = 4;
constexpr qreal kLabelMargin = 2;
// Room left between two labels beyond their margins.
constexpr qreal kLabelGap = 2;

} // namespace

GroupAxis::GroupAxis(const QList<GroupFigures>& groups, QChart* chart) : groups_(groups), chart_(chart) {
    setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    setGridLineVisible(false);
    setStartValue(-0.5);
    setRange(-0.5, static_cast<qreal>(groups_.size()) - 0.5);
    connect(chart, &QChart::plotAreaChanged, this, &GroupAxis::fit);
}

void GroupAxis::fit(const QRectF& plotArea) {
    if (groups_.isEmpty() || plotArea.width() <= 0)
        return;
    const QFontMetricsF metrics(labelsFont());
    qreal across = 0;
    for (const GroupFigures& group : groups_)
        across = std::max(across, metrics.horizontalAdvance(group.shortLabel));
    const int count = static_cast<int>(groups_.size());
    const qreal pitch = plotArea.width() / count;
    // The chart cuts each label to the width of its axis shared among all the labels, wherever
    // they stand. The axis spans the chart within insets no wider than the room right of the
    // plot area.
    const qreal axisWidth = 2 * plotArea.right() - chart_->size().width();
    const auto room = [](qreal extent) { return extent + 2 * kLabelMargin; };
    const auto sharedRoomFits = [&](qreal extent, const QList<int>& indexes) {
        return axisWidth / static_cast<qreal>(indexes.size() + 1) - 2 * kChartLabelPadding >= room(extent);
    };
    QList<int> indexes = labelledGroups(groups_, 1);
    qreal angle = 0;
    if (pitch < room(across) + kLabelGap || !sharedRoomFits(across, indexes)) {
        angle = -90;
        // No closer than one label's room from the next, and fewer still while the shared
        // width would cut them.
        const qreal apart = std::ceil((room(metrics.height()) + kLabelGap) / pitch);
        int spacing = static_cast<int>(std::clamp(apart, qreal(1), static_cast<qreal>(count)));
        indexes = labelledGroups(groups_, spacing);
        while (spacing < count && !sharedRoomFits(metrics.height(), indexes))
            indexes = labelledGroups(groups_, ++spacing);
    }
    if (angle == labelsAngle() && indexes == labelled_)
        return;
    setLabelsAngle(static_cast<int>(angle));
    for (const QString& category : categoriesLabels())
        remove(category);
    for (const int index : indexes)
        append(groups_[index].shortLabel, index);
    labelled_ = indexes;
}

} // namespace parlumo
