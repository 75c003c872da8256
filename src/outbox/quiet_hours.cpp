/*
 * Tests whether a time falls in quiet hours, finds when they end, and parses their "H:mm-H:mm"
 * settings text.
 */
#include "outbox/quiet_hours.h"

#include "text/error.h"

#include <QStringList>

namespace parlumo {

bool QuietHours::holds(const QTime& time) const {
    // From 21:00 to 08:00: 23:00 and 02:00 hold, 08:00 does not; equal ends hold no time.
    return from <= to ? from <= time && time < to : time >= from || time < to;
}

QDateTime QuietHours::endAfter(const QDateTime& moment) const {
    // At 23:00 the end is tomorrow's 08:00, at 02:00 today's.
    const QDate day = moment.time() < to ? moment.date() : moment.date().addDays(1);
    return QDateTime(day, to);
}

std::optional<QuietHours> readQuietHours(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QStringList ends = text.trimmed().split(QLatin1Char('-'));
    const auto timeOf = [&ends](int i) {
        return ends.size() == 2 ? QTime::fromString(ends[i].trimmed(), QStringLiteral("H:mm")) : QTime();
    };
    const QuietHours hours{timeOf(0), timeOf(1)};
    if (!hours.from.isValid() || !hours.to.isValid())
        throw Error(QStringLiteral("静默时段应写成 HH:mm-HH:mm，如 21:00-08:00：%1").arg(text));
    return hours;
}

} // namespace parlumo
