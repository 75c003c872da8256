#include "statistics/chart_scales.h"

#include <algorithm>

namespace parlumo {

namespace {

constexpr qint64 kMostSteps = 5;

// How much a group's label says about where the reader is: a group that holds the start of a
// year, of a month or of a week says more than one that holds none.
int rank(const GroupFigures& group) {
    const auto holds = [&group](const QDate& day) { return group.first <= day && day <= group.last; };
    if (holds(QDate(group.last.year(), 1, 1)))
        return 3;
    if (holds(QDate(group.last.year(), group.last.month(), 1)))
        return 2;
    if (holds(group.first.addDays((8 - group.first.dayOfWeek()) % 7)))
        return 1;
    return 0;
}

} // namespace

CountScale countScale(qint64 highest) {
    for (qint64 power = 1;; power *= 10)
        for (const qint64 factor : {1, 2, 5}) {
            const qint64 step = factor * power;
            const qint64 steps = std::max<qint64>(1, (highest + step - 1) / step);
            if (steps <= kMostSteps)
                return {steps * step, step};
        }
}

QList<int> labelledGroups(const QList<GroupFigures>& groups, int spacing) {
    const int count = static_cast<int>(groups.size());
    spacing = std::max(spacing, 1);
    QList<bool> labelled(count, false);
    const auto standsApart = [&](int index) {
        for (int i = std::max(0, index - spacing + 1); i <= std::min(count - 1, index + spacing - 1); ++i)
            if (labelled[i])
                return false;
        return true;
    };
    if (count > 0)
        labelled[0] = true;
    for (int level = 3; level >= 0; --level)
        for (int i = 1; i < count; ++i)
            if (rank(groups[i]) == level && standsApart(i))
                labelled[i] = true;
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        if (labelled[i])
            indexes << i;
    return indexes;
}

} // namespace parlumo
