/*
 * Turns the day-by-day tallies read for a period into figures per group of days and a total.
 * emptyGroups first lays out every group of the period in date order. groupOf then finds each
 * tally's group by binary search on that order, and the add helpers accumulate sends, outcomes,
 * replies and opt-outs into that group's channels. The total is summed from the groups last. Costs
 * are carried as CostFigure, so a record whose cost can't be read is counted rather than priced,
 * and the remaining members format these figures for display.
 */
#include "statistics/statistics_figures.h"

#include "text/sms_billing.h"

#include <algorithm>

namespace parlumo {

namespace {

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) moves back 2 days and a
// Sunday moves back 6.
QDate monday(const QDate& day) {
    return day.addDays(1 - day.dayOfWeek());
}

QDate monthStart(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// The last day of the group that starts on `start`, clipped to the period's last day. A week ends
// on the Sunday after start's Monday, so a period that begins on a Wednesday gets a first group of
// Wednesday to Sunday. A day group ends where it starts.
QDate groupEnd(const QDate& start, Grouping grouping, const QDate& last) {
    QDate end = start;
    if (grouping == Grouping::Week)
        end = monday(start).addDays(6);
    else if (grouping == Grouping::Month)
        end = monthStart(start).addMonths(1).addDays(-1);
    return std::min(end, last);
}

// A week label drops the end day's year when both days fall in the same year.
QString groupLabel(const QDate& first, const QDate& last, Grouping grouping) {
    const QString day = QStringLiteral("yyyy-MM-dd");
    switch (grouping) {
    case Grouping::Day:
        return first.toString(day);
    case Grouping::Week:
        return first.toString(day) + QStringLiteral("～") +
               last.toString(first.year() == last.year() ? QStringLiteral("MM-dd") : day);
    case Grouping::Month:
        break;
    }
    return first.toString(QStringLiteral("yyyy-MM"));
}

QList<GroupFigures> emptyGroups(const Period& period, Grouping grouping) {
    // Within one year the day says enough; across years it would repeat.
    const QString shortFormat = grouping == Grouping::Month                 ? QStringLiteral("yyyy-MM")
                                : period.first.year() == period.last.year() ? QStringLiteral("MM-dd")
                                                                            : QStringLiteral("yyyy-MM-dd");
    QList<GroupFigures> groups;
    // Groups follow each other without gaps, since each starts the day after the previous one
    // ends. An invalid first day, or a last day before the first, gives no groups at all.
    for (QDate start = period.first; start.isValid() && start <= period.last;) {
        GroupFigures group;
        group.first = start;
        group.last = groupEnd(start, grouping, period.last);
        group.label = groupLabel(group.first, group.last, grouping);
        group.shortLabel = group.first.toString(shortFormat);
        groups << group;
        start = group.last.addDays(1);
    }
    return groups;
}

// The group that holds `day`, or null for a day outside the period.
GroupFigures* groupOf(QList<GroupFigures>& groups, const QString& day) {
    const QDate date = QDate::fromString(day, Qt::ISODate);
    // upper_bound needs the groups in date order. `after` is the first group that starts after the
    // date, so only the group before it can hold the date, and it does only if its last day is not
    // earlier. Text that is not an ISO date yields null.
    auto after =
        std::upper_bound(groups.begin(), groups.end(), date, [](const QDate& d, const GroupFigures& g) {
            return d < g.first;
        });
    if (!date.isValid() || after == groups.begin() || date > std::prev(after)->last)
        return nullptr;
    return &*std::prev(after);
}

// The cost of `records` records that each cost `cost`.
CostFigure costOf(const QString& cost, qint64 records) {
    CostFigure figure;
    // A cost text that Decimal can't parse prices nothing and counts every record as unknown.
    if (const std::optional<Decimal> each = Decimal::parse(cost))
        figure.known = *each * records;
    else
        figure.unknownRecords = records;
    return figure;
}

void addSend(ChannelFigures& figures, const SendTally& tally, const QString& MaxSmsChars) {
    // Every row counts as a task whether or not it was accepted. The numbers go to `failed` or,
    // when accepted, to `numbers` and `billed`.
    figures.tasks += tally.rows;
    if (!tally.accepted) {
        figures.failed += tally.numbers;
    } else {
        figures.numbers += tally.numbers;
        // A non-negative text length means the parts are worked out here: each number is billed
        // the parts partsAtRate gives for that length at MaxSmsChars. Otherwise the tally's stored
        // billed count is taken as it is.
        figures.billed +=
            tally.textLength >= 0 ? tally.numbers * partsAtRate(MaxSmsChars, tally.textLength) : tally.billed;
    }
    switch (tally.costSource) {
    case CostSource::Rows:
        figures.cost += costOf(tally.cost, tally.rows);
        break;
    case CostSource::Unknown:
        figures.cost.unknownRecords += tally.rows;
        break;
    // Nothing is priced here for these tallies; their cost comes in through addOutcome.
    case CostSource::Outcomes:
        break;
    }
}

void addOutcome(ChannelFigures& figures, const OutcomeTally& tally) {
    // Outcomes are priced per number, not per row.
    figures.outcomes[tally.status] += tally.numbers;
    figures.cost += costOf(tally.cost, tally.numbers);
}

// Sums every channel field, every outcome status and the account-wide counts. The label and dates
// of `total` are left as they are.
void addUp(GroupFigures& total, const GroupFigures& group) {
    for (int c = 0; c < kChannelCount; ++c) {
        ChannelFigures& to = total.channels[c];
        const ChannelFigures& from = group.channels[c];
        to.tasks += from.tasks;
        to.numbers += from.numbers;
        to.failed += from.failed;
        to.billed += from.billed;
        to.cost += from.cost;
        for (auto it = from.outcomes.begin(); it != from.outcomes.end(); ++it)
            to.outcomes[it.key()] += it.value();
    }
    total.replies += group.replies;
    total.optOuts += group.optOuts;
    total.accountSmsNumbers += group.accountSmsNumbers;
}

// With no filter every operator counts. Otherwise only an exact name match counts, so an empty
// name selects the rows written without an operator.
bool counts(const OperatorFilter& who, const QString& operatorName) {
    return !who || *who == operatorName;
}

} // namespace

Period presetPeriod(PeriodPreset preset, const QDate& today) {
    switch (preset) {
    case PeriodPreset::Today:
        return {today, today};
    case PeriodPreset::ThisWeek:
        return {monday(today), today};
    case PeriodPreset::ThisMonth:
        return {monthStart(today), today};
    // Runs from the first day of the previous month to the day before this month's first day.
    case PeriodPreset::LastMonth: {
        const QDate first = monthStart(today).addMonths(-1);
        return {first, monthStart(today).addDays(-1)};
    }
    case PeriodPreset::ThisYear:
        // ThisYear is handled after the switch: from January 1 to today.
        break;
    }
    return {QDate(today.year(), 1, 1), today};
}

CostFigure& CostFigure::operator+=(const CostFigure& other) {
    known = known + other.known;
    unknownRecords += other.unknownRecords;
    return *this;
}

QString CostFigure::text(const QString& unit) const {
    const QString figure = unit.isEmpty() ? known.toString() : known.toString() + QLatin1Char(' ') + unit;
    if (unknownRecords == 0)
        return figure;
    // When nothing is known, the unit is dropped along with the zero figure.
    if (known == Decimal())
        return QStringLiteral("未知");
    return figure + QStringLiteral(" + 未知");
}

QString ChannelFigures::outcomesText() const {
    QList<std::pair<QString, qint64>> byCount;
    for (auto it = outcomes.begin(); it != outcomes.end(); ++it)
        byCount.append({it.key(), it.value()});
    // stable_sort keeps QMap's key order among equal counts, so ties read in status order.
    std::stable_sort(
        byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList parts;
    for (const auto& [status, numbers] : byCount)
        parts << QStringLiteral("%1 %2")
                     .arg(status.isEmpty() ? QStringLiteral("（无状态）") : status)
                     .arg(numbers);
    return parts.join(QStringLiteral("，"));
}

CostFigure GroupFigures::totalCost() const {
    CostFigure total;
    for (const ChannelFigures& channel : channels)
        total += channel.cost;
    return total;
}

QString GroupFigures::repliesPerHundred() const {
    if (accountSmsNumbers == 0)
        return QString();
    // Tenths, rounded half up, in whole numbers: no binary fraction on the way.
    const qint64 tenths = (replies * 2000 + accountSmsNumbers) / (2 * accountSmsNumbers);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

StatisticsFigures foldTallies(const PeriodTallies& tallies,
                              const Period& period,
                              Grouping grouping,
                              const OperatorFilter& who,
                              const QString& MaxSmsChars) {
    StatisticsFigures figures;
    figures.groups = emptyGroups(period, grouping);
    // Operators are noted from every send in the period before the filter applies, so the list of
    // choices stays complete while one operator is chosen.
    auto noteOperator = [&figures](const QString& name) {
        if (!figures.operators.contains(name))
            figures.operators << name;
    };
    for (const SendTally& tally : tallies.sends) {
        GroupFigures* group = groupOf(figures.groups, tally.day);
        if (!group)
            continue;
        noteOperator(tally.operatorName);
        // Accepted SMS numbers of all operators feed the reply ratio, whichever operator is
        // chosen.
        if (tally.channel == Channel::Sms && tally.accepted)
            group->accountSmsNumbers += tally.numbers;
        if (counts(who, tally.operatorName))
            addSend(group->of(tally.channel), tally, MaxSmsChars);
    }
    for (const OutcomeTally& tally : tallies.outcomes)
        if (GroupFigures* group = groupOf(figures.groups, tally.day);
            group && counts(who, tally.operatorName))
            addOutcome(group->of(tally.channel), tally);
    // Replies and opt-outs belong to the account, so no operator filter applies to them.
    for (const DayCount& replies : tallies.replies)
        if (GroupFigures* group = groupOf(figures.groups, replies.day))
            group->replies += replies.count;
    for (const DayCount& optOuts : tallies.optOuts)
        if (GroupFigures* group = groupOf(figures.groups, optOuts.day))
            group->optOuts += optOuts.count;

    // The total spans the whole period and is summed from the groups, so tallies that fall outside
    // the period are left out of it too.
    figures.total.label = QStringLiteral("合计");
    figures.total.first = period.first;
    figures.total.last = period.last;
    for (const GroupFigures& group : figures.groups)
        addUp(figures.total, group);
    // Sorting puts the empty name, if there is one, first.
    std::sort(figures.operators.begin(), figures.operators.end());
    return figures;
}

} // namespace parlumo
