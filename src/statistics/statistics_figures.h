#pragma once

#include "records/send_statistics.h"
#include "text/decimal.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace parlumo {

// The periods offered by name; every other period is a range of dates.
enum class PeriodPreset { Today, ThisWeek, ThisMonth, LastMonth, ThisYear };

struct Period {
    QDate first;
    QDate last;
};

// The days of a named period as of `today`; weeks begin on Monday, and periods that are not over
// end today.
Period presetPeriod(PeriodPreset preset, const QDate& today);

enum class Grouping { Day, Week, Month };

// A cost of which only part may be known: what is known, and how many records (batches, tasks or
// progress entries) were written without a cost that can be read.
struct CostFigure {
    Decimal known;
    qint64 unknownRecords = 0;

    CostFigure& operator+=(const CostFigure& other);
    // "12.5"; "12.5 + 未知" when part of it is unknown; "未知" when nothing of it is known. A
    // `unit` follows the known figure alone: "12.5 元 + 未知", "未知".
    QString text(const QString& unit = QString()) const;
};

// One channel's figures. For SMS `numbers` are the accepted numbers and `failed` those of batches
// that failed; media tasks are stored once accepted.
struct ChannelFigures {
    qint64 tasks = 0;
    qint64 numbers = 0;
    qint64 failed = 0;
    qint64 billed = 0;
    CostFigure cost;
    QMap<QString, qint64> outcomes; // voice and fax: numbers by the status the service reported

    // "已接听 3，无人接听 1", the most frequent first.
    QString outcomesText() const;
};

inline constexpr int kChannelCount = 5;

// The figures of one group of days (or of the whole period).
struct GroupFigures {
    QString label;
    QString shortLabel; // under a chart's bars: "12-07" for a day or a week, "2026-12" for a month
    QDate first;
    QDate last;
    std::array<ChannelFigures, kChannelCount> channels;
    qint64 replies = 0;
    qint64 optOuts = 0;
    // Numbers accepted by SMS from every operator: what the replies, which belong to the account,
    // answer.
    qint64 accountSmsNumbers = 0;

    ChannelFigures& of(Channel channel) { return channels[static_cast<int>(channel)]; }
    const ChannelFigures& of(Channel channel) const { return channels[static_cast<int>(channel)]; }
    CostFigure totalCost() const;
    // Replies per hundred numbers accepted by SMS, to one decimal; empty without such numbers.
    QString repliesPerHundred() const;
};

// Whose sends count: every operator's, or those of one (an empty name: rows written before the
// operator was recorded).
using OperatorFilter = std::optional<QString>;

struct StatisticsFigures {
    QList<GroupFigures> groups; // every group of the period, in order, empty ones included
    GroupFigures total;
    QStringList operators; // who sent in the period, by name; "" for rows without one
};

// Folds the day-by-day tallies of `period` into its groups. SMS rows written without their parts
// are billed by their text's length at the account's characters per SMS (`MaxSmsChars`).
StatisticsFigures foldTallies(const PeriodTallies& tallies,
                              const Period& period,
                              Grouping grouping,
                              const OperatorFilter& who,
                              const QString& MaxSmsChars);

} // namespace parlumo
