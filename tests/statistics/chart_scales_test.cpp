// The scales of the statistics charts, worked out without drawing them.
#include "statistics/chart_scales.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// Labels kept apart: the first group always, then the starts of years, months and weeks, then the
// groups between them from left to right.
TEST(ChartScalesTest, TheLabelledGroupsBeginThePeriodAYearAMonthOrAWeekFirst) {
    const StatisticsFigures march = foldTallies(PeriodTallies{},
                                                Period{QDate(2025, 3, 1), QDate(2025, 3, 31)},
                                                Grouping::Day,
                                                std::nullopt,
                                                "70"); // the 1st a Saturday
    const StatisticsFigures year = foldTallies(
        PeriodTallies{}, Period{QDate(2024, 8, 1), QDate(2025, 7, 31)}, Grouping::Month, std::nullopt, "70");
    const struct {
        const StatisticsFigures& figures;
        int spacing;
        QStringList labels;
    } cases[] = {
        {march,
         2,
         {"03-01",
          "03-03",
          "03-05",
          "03-07",
          "03-10",
          "03-12",
          "03-14",
          "03-17",
          "03-19",
          "03-21",
          "03-24",
          "03-26",
          "03-28",
          "03-31"}},
        {march,
         3,
         {"03-01", "03-04", "03-07", "03-10", "03-13", "03-17", "03-20", "03-24", "03-27", "03-31"}},
        {march, 7, {"03-01", "03-10", "03-17", "03-24", "03-31"}},
        {march, 31, {"03-01"}},
        {year, 3, {"2024-08", "2025-01", "2025-04", "2025-07"}},
    };
    for (const auto& c : cases) {
        QStringList labels;
        for (const int index : labelledGroups(c.figures.groups, c.spacing))
            labels << c.figures.groups[index].shortLabel;
        EXPECT_EQ(labels, c.labels) << c.spacing;
    }
    EXPECT_EQ(labelledGroups(march.groups, 1).size(), 31);
}

} // namespace
} // namespace parlumo
