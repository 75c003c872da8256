#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace parlumo {

// Hours of the day in which the outbox sends nothing: from `from` up to, not including, `to`,
// across midnight when `to` comes first ("21:00-08:00").
struct QuietHours {
    QTime from;
    QTime to;

    bool holds(const QTime& time) const;
    // The end of the quiet hours that hold `moment`.
    QDateTime endAfter(const QDateTime& moment) const;
};

// The settings' text of quiet hours, "HH:mm-HH:mm"; none for an empty text. Raises Error for a
// text of another shape.
std::optional<QuietHours> readQuietHours(const QString& text);

} // namespace parlumo
