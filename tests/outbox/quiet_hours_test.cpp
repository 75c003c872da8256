// Quiet hours as the settings write them, and the times of day they hold, at their bounds.
#include "outbox/quiet_hours.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// Each range holds from its start, inclusive, up to its end, exclusive. 21:00-08:00 wraps past
// midnight, so 00:00 and 07:59:59 are quiet. Spaces around the parts are accepted, and an equal
// start and end holds no time at all.
TEST(QuietHoursTest, HoldFromTheirStartUpToTheirEndAcrossMidnight) {
    const struct {
        const char* setting;
        QTime time;
        bool quiet;
    } cases[] = {
        {"21:00-08:00", QTime(20, 59, 59), false},
        {"21:00-08:00", QTime(21, 0, 0), true},
        {"21:00-08:00", QTime(21, 0, 1), true},
        {"21:00-08:00", QTime(0, 0, 0), true},
        {"21:00-08:00", QTime(7, 59, 59), true},
        {"21:00-08:00", QTime(8, 0, 0), false},
        {"21:00-08:00", QTime(8, 0, 1), false},
        {"12:00-13:30", QTime(11, 59, 59), false},
        {"12:00-13:30", QTime(12, 0, 0), true},
        {"12:00-13:30", QTime(13, 29, 59), true},
        {"12:00-13:30", QTime(13, 30, 0), false},
        {" 9:00 - 9:00 ", QTime(9, 0, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readQuietHours(c.setting)->holds(c.time), c.quiet)
            << c.setting << " at " << c.time.toString().toStdString();
}

TEST(QuietHoursTest, EndOnTheDayTheirEndComesNext) {
    const QuietHours night = *readQuietHours("21:00-08:00");
    const QDate day(2026, 3, 2);
    // From 21:00 the end falls on the next day at 08:00. From 07:59:59 it is that same day's
    // 08:00, one second later.
    EXPECT_EQ(night.endAfter(QDateTime(day, QTime(21, 0))), QDateTime(day.addDays(1), QTime(8, 0)));
    EXPECT_EQ(night.endAfter(QDateTime(day, QTime(7, 59, 59))), QDateTime(day, QTime(8, 0)));
}

TEST(QuietHoursTest, AnEmptySettingIsNoneAndAnyOtherShapeIsRefused) {
    EXPECT_FALSE(readQuietHours(""));
    EXPECT_FALSE(readQuietHours("  "));
    // Each of these lacks a part, has an hour past 23, adds a third time, or is no time at all.
    for (const char* wrong : {"21:00", "21:00-", "21-08", "25:00-08:00", "21:00-08:00-09:00", "night"})
        EXPECT_THROW(readQuietHours(wrong), Error) << wrong;
}

} // namespace
} // namespace parlumo
