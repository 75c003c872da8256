#pragma once

#include "statistics/statistics_figures.h"

#include <QList>

namespace parlumo {

// A scale of counts from zero: whole steps of 1, 2 or 5 times a power of ten, at most five of
// them, the top at or above the highest count (a period of zeros still has a step up to 1).
struct CountScale {
    qint64 top = 1;
    qint64 step = 1;

    int ticks() const { return static_cast<int>(top / step) + 1; }
};

CountScale countScale(qint64 highest);

// The indexes of the groups that carry a label when labels must stand at least `spacing` groups
// apart: the first group, then the groups that begin a year, a month and a week (in that order),
// then the others from left to right, each where it keeps that distance from those chosen before.
QList<int> labelledGroups(const QList<GroupFigures>& groups, int spacing);

} // namespace parlumo
