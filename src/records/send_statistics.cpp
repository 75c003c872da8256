/*
 * Gathers one account's sending figures for a period by running a fixed list of grouped statements
 * over the SMS, MMS, voice, fax, reply and opt-out tables. statementsOf builds the list from three
 * period conditions. Each Statement pairs its text with a take function, which turns one result
 * row into a tally and appends it to the shared PeriodTallies. read runs the statements in list
 * order; statements returns only their texts, in that same order.
 */
#include "records/send_statistics.h"

#include "database/conditions.h"
#include "database/database.h"

#include <functional>

namespace parlumo {

namespace {

// The first ten characters of intime, which is the yyyy-MM-dd day when intime is stored in that
// form.
const QString kDay = QStringLiteral("substr(intime,1,10)");
const QString kTaskDay = QStringLiteral("substr(l.intime,1,10)");
// A voice task row with mode '5' yields 1, which the channel lambda turns into Channel::Call.
const QString kIsCall = QStringLiteral("case when l.mode='5' then 1 else 0 end");

// The account's rows of the whole days from `first` to `last`, the day read as the indexes hold it.
SqlText periodCondition(
    const QString& uid, const QDate& first, const QDate& last, const QString& uidColumn, const QString& day) {
    // Both bounds are inclusive: between compares day strings, so rows on the first day and rows
    // on the last day both match.
    const QString format = QStringLiteral("yyyy-MM-dd");
    return SqlText(QStringLiteral(" where "))
        .add(accountCondition(uid, uidColumn))
        .add(QStringLiteral(" and ") + day + QStringLiteral(" between "))
        .value(first.toString(format))
        .add(QStringLiteral(" and "))
        .value(last.toString(format));
}

// The same days for the index by account and time of the rows written without their parts: from
// the first day's start up to the start of the day after the last.
SqlText timeCondition(const QString& uid, const QDate& first, const QDate& last) {
    // The upper bound is the day after last, and it is exclusive. For a last day X, any timestamp
    // "X hh:mm" sorts below the string for X+1 and is kept. A timestamp on X+1 begins with that
    // string, so it is not below the bound and is dropped.
    const QString format = QStringLiteral("yyyy-MM-dd");
    return SqlText(QStringLiteral(" where "))
        .add(accountCondition(uid))
        .add(QStringLiteral(" and intime>="))
        .value(first.toString(format))
        .add(QStringLiteral(" and intime<"))
        .value(last.addDays(1).toString(format));
}

using Take = std::function<void(const Rows&, PeriodTallies&)>;

struct Statement {
    SqlText text;
    Take take;
};

QString text(const Rows& rows, int field) {
    return rows.value(field).toString();
}

qint64 number(const Rows& rows, int field) {
    return rows.value(field).toLongLong();
}

CostSource storedCost(const Rows& rows, int field) {
    // A NULL cost makes the source Unknown; any stored value counts as a cost read from the rows.
    return rows.value(field).isNull() ? CostSource::Unknown : CostSource::Rows;
}

// The conditions that pick the account's rows of the period from each kind of table.
struct Period {
    SqlText days;     // by the day of `intime`
    SqlText taskDays; // the same for a task list `l` joined to its progress log
    SqlText times;    // by `intime` itself, for the SMS rows written without their parts
};

// SMS batches that hold their parts, billed by them; and those written before, whose parts are
// reckoned from the length of their text.
QList<Statement> smsStatements(const Period& period) {
    QList<Statement> list;
    // Builds two statements. The first covers batches that have parts: it uses the day condition,
    // groups by day, operator, tag and cost, and bills by sum(num*parts). The second covers
    // batches without parts: it uses the time condition and also groups by message length, so that
    // each group carries one length from which its parts can be reckoned.
    for (const bool withParts : {true, false}) {
        list << Statement{
            SqlText(QStringLiteral("select ") + kDay +
                    QStringLiteral(", operator, tag, cost, count(*), sum(num), ") +
                    (withParts ? QStringLiteral("sum(num*parts)") : QStringLiteral("length(msg)")) +
                    QStringLiteral(" from send"))
                .add(withParts ? period.days : period.times)
                .add((withParts ? QStringLiteral(" and parts is not null")
                                : QStringLiteral(" and parts is null")) +
                     QStringLiteral(" group by ") + kDay + QStringLiteral(", operator, tag, cost") +
                     (withParts ? QString() : QStringLiteral(", length(msg)"))),
            [withParts](const Rows& r, PeriodTallies& t) {
                // Success holds only when the tag equals one fixed text. Rows with parts give
                // their billed parts and a length of -1. Rows without parts give 0 parts and pass
                // the message length on instead.
                t.sends << SendTally{text(r, 0),
                                     text(r, 1),
                                     Channel::Sms,
                                     text(r, 2) == QStringLiteral("成功"),
                                     number(r, 4),
                                     number(r, 5),
                                     withParts ? number(r, 6) : 0,
                                     withParts ? -1 : static_cast<int>(number(r, 6)),
                                     storedCost(r, 3),
                                     text(r, 3)};
            }};
    }
    return list;
}

Statement mmsStatement(const Period& period) {
    return Statement{SqlText(QStringLiteral("select ") + kDay +
                             QStringLiteral(", operator, cost, count(*), sum(mobcount) from mms_list"))
                         .add(period.days)
                         .add(QStringLiteral(" group by ") + kDay + QStringLiteral(", operator, cost")),
                     [](const Rows& r, PeriodTallies& t) {
                         // MMS rows have no tag, so every group counts as successful. Recipients
                         // are the summed mobcount, with parts 0 and length -1.
                         t.sends << SendTally{text(r, 0),
                                              text(r, 1),
                                              Channel::Mms,
                                              true,
                                              number(r, 3),
                                              number(r, 4),
                                              0,
                                              -1,
                                              storedCost(r, 2),
                                              text(r, 2)};
                     }};
}

// A task list and its progress log: voice tasks and calls, or faxes.
struct MediaTables {
    QString list;
    QString log;
    QString isCall;
    QString callGroup; // the call column among the grouped ones, where there is one
};

// The tasks of a media list, and the outcomes of their numbers: a task's cost is that of its
// numbers in its progress log.
QList<Statement> mediaStatements(const Period& period, const MediaTables& m) {
    // Yields 1 when the task has at least one row in its progress log. Because this flag is also
    // grouped, logged and unlogged tasks of one day and operator come out as separate rows.
    const QString logged = QStringLiteral("case when exists (select 1 from ") + m.log +
                           QStringLiteral(" g where g.snum=l.snum) then 1 else 0 end");
    // Only the vlist tables can hold calls; any other list is tallied as fax, whatever its isCall
    // column reads.
    const bool voice = m.list == QStringLiteral("vlist");
    auto channel = [voice](const Rows& r, int field) {
        return !voice ? Channel::Fax : number(r, field) == 1 ? Channel::Call : Channel::Voice;
    };
    return {
        Statement{SqlText(QStringLiteral("select ") + kTaskDay + QStringLiteral(", l.operator, ") + m.isCall +
                          QStringLiteral(", ") + logged + QStringLiteral(", count(*), sum(l.fcount) from ") +
                          m.list + QStringLiteral(" l"))
                      .add(period.taskDays)
                      .add(QStringLiteral(" group by ") + kTaskDay + QStringLiteral(", l.operator") +
                           m.callGroup + QStringLiteral(", ") + logged),
                  [channel](const Rows& r, PeriodTallies& t) {
                      // A task group's cost comes from its outcomes only when its tasks have
                      // progress rows; otherwise it stays Unknown. The cost text is empty either
                      // way.
                      t.sends << SendTally{text(r, 0),
                                           text(r, 1),
                                           channel(r, 2),
                                           true,
                                           number(r, 4),
                                           number(r, 5),
                                           0,
                                           -1,
                                           number(r, 3) == 1 ? CostSource::Outcomes : CostSource::Unknown,
                                           QString()};
                  }},
        Statement{SqlText(QStringLiteral("select ") + kTaskDay + QStringLiteral(", l.operator, ") + m.isCall +
                          QStringLiteral(", g.tag, g.tmoney, count(*) from ") + m.list +
                          QStringLiteral(" l join ") + m.log + QStringLiteral(" g on g.snum=l.snum"))
                      .add(period.taskDays)
                      .add(QStringLiteral(" group by ") + kTaskDay + QStringLiteral(", l.operator") +
                           m.callGroup + QStringLiteral(", g.tag, g.tmoney")),
                  [channel](const Rows& r, PeriodTallies& t) {
                      // Each outcome row counts the log rows of one day, operator, channel, tag
                      // and amount. The inner join leaves out tasks that have no log rows.
                      t.outcomes << OutcomeTally{
                          text(r, 0), text(r, 1), channel(r, 2), text(r, 3), text(r, 4), number(r, 5)};
                  }}};
}

// Replies and opt-outs, counted by day.
QList<Statement> dayCountStatements(const Period& period) {
    QList<Statement> list;
    // Each pair binds a table to the tally list it fills through a pointer to member, so one
    // statement shape serves both replies and opt-outs.
    for (const auto& [table, counts] : {std::pair{QStringLiteral("backsms"), &PeriodTallies::replies},
                                        std::pair{QStringLiteral("optout"), &PeriodTallies::optOuts}}) {
        list << Statement{
            SqlText(QStringLiteral("select ") + kDay + QStringLiteral(", count(*) from ") + table)
                .add(period.days)
                .add(QStringLiteral(" group by ") + kDay),
            [counts = counts](const Rows& r, PeriodTallies& t) {
                (t.*counts) << DayCount{text(r, 0), number(r, 1)};
            }};
    }
    return list;
}

QList<Statement> statementsOf(const QString& uid, const QDate& first, const QDate& last) {
    const Period period{periodCondition(uid, first, last, QStringLiteral("uid"), kDay),
                        periodCondition(uid, first, last, QStringLiteral("l.uid"), kTaskDay),
                        timeCondition(uid, first, last)};
    // For voice, the call flag is also grouped, so calls and voice tasks of one day and operator
    // stay apart. Fax selects a constant 0 and groups nothing more.
    const MediaTables voice{
        QStringLiteral("vlist"), QStringLiteral("vlog"), kIsCall, QStringLiteral(", ") + kIsCall};
    const MediaTables fax{
        QStringLiteral("Faxlist"), QStringLiteral("faxlog"), QStringLiteral("0"), QString()};
    // The order built here is the order in which read runs the statements and in which statements
    // returns their texts.
    QList<Statement> list = smsStatements(period);
    list << mmsStatement(period);
    list << mediaStatements(period, voice);
    list << mediaStatements(period, fax);
    list << dayCountStatements(period);
    return list;
}

} // namespace

PeriodTallies SendStatistics::read(const QString& uid, const QDate& first, const QDate& last) {
    PeriodTallies tallies;
    for (const Statement& statement : statementsOf(uid, first, last)) {
        // Every row of each statement goes through its take, which appends to the single tallies
        // object. Nothing is merged or sorted afterwards, so each list keeps statement order and,
        // within each statement, the database's row order.
        Rows rows = database_.read(statement.text);
        while (rows.next())
            statement.take(rows, tallies);
    }
    return tallies;
}

// The same statements as read, in the same order, returned without being run.
QList<SqlText> SendStatistics::statements(const QString& uid, const QDate& first, const QDate& last) {
    QList<SqlText> texts;
    for (const Statement& statement : statementsOf(uid, first, last))
        texts << statement.text;
    return texts;
}

} // namespace parlumo
