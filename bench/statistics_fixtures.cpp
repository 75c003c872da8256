/*
 * Fills a benchmark SQLite database with a year of message activity by running generated SQL, one
 * statement per table. Each statement counts rows n through a recursive CTE, and the helpers turn
 * n into column values, so every row follows from its n. The progress logs are derived from the
 * task rows already inserted. The shared accessors pick the file or the cluster database by
 * engine. statisticsStatementsText renders the program's statistics queries as text.
 */
#include "bench/statistics_fixtures.h"

#include "bench/cluster_fixtures.h"
#include "bench/record_fixtures.h"
#include "database/database.h"
#include "records/send_statistics.h"

#include <QDateTime>
#include <QTimeZone>

namespace parlumo::bench {

namespace {

// The rows i(n), n from 0 to count - 1, of a statement that fills a table.
QString numbered(int count) {
    // The base row 0 is unconditional, and the recursion stops once n + 1 reaches count, so count
    // 3 gives 0, 1, 2 and any count below 2 gives the single row 0; the trailing space lets a
    // caller append its insert or a further CTE.
    return QStringLiteral("with recursive i(n) as (select 0 union all select n + 1 from i where n + 1 < ") +
           QString::number(count) + QStringLiteral(") ");
}

// Nine rows in ten are the account's, the tenth another account's.
QString accountOf(const QString& n) {
    // For example, n = 19 goes to 'shop' and n = 20 to kAccount, which is placed inside single
    // quotes as it stands.
    return QStringLiteral("case when ") + n + QStringLiteral(" % 10 = 9 then 'shop' else '") + kAccount +
           QStringLiteral("' end");
}

// Row n of `count` stamped in order over the days of the year, each day's rows from `firstHour`
// over `hours` hours: 'yyyy-MM-dd HH:mm:ss'.
QString momentOf(const QString& n, int count, int firstHour, int hours) {
    // Seconds since the epoch of firstHour o'clock UTC on the first day, the base that the SQL
    // adds the day and the time of day to.
    const QString start = QString::number(
        QDateTime(kStatisticsFirstDay, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() + firstHour * 3600);
    const QString days = QString::number(kStatisticsFirstDay.daysTo(kStatisticsLastDay) + 1);
    const QString rows = QString::number(count);
    const QString dayPart = n + QStringLiteral(" * ") + days;
    // Integer division of n * days by count picks the day, and the remainder, scaled by the
    // window's seconds over count, picks the time; all three operators bind left to right. For
    // count 1000, days 365, firstHour 9, hours 9 and n = 500, 182500 / 1000 gives day 182 (2
    // July), and remainder 500 gives 500 * 32400 / 1000 = 16200 s, so the time is 13:30:00.
    return QStringLiteral("datetime(") + start + QStringLiteral(" + ") + dayPart + QStringLiteral(" / ") +
           rows + QStringLiteral(" * 86400 + ") + dayPart + QStringLiteral(" % ") + rows +
           QStringLiteral(" * ") + QString::number(hours * 3600) + QStringLiteral(" / ") + rows +
           QStringLiteral(", 'unixepoch')");
}

// An amount in yuan as the program writes it: the shortest form, "0.35", "0.1", "2".
QString amountOf(const QString& expression) {
    // The first rtrim stops at the point, so 10.00 becomes "10." and then "10", not "1".
    return QStringLiteral("rtrim(rtrim(printf('%.2f', ") + expression + QStringLiteral("), '0'), '.')");
}

// A mobile number of eleven digits.
QString mobileOf(const QString& expression) {
    // The value 7 gives 13000000007.
    return QStringLiteral("printf('13%09d', (") + expression + QStringLiteral(") % 1000000000)");
}

// (n / 3) % 3 in integers: rows 0 to 2 get op1@pc, 3 to 5 op2@pc, 6 to 8 op3@pc, and row 9 starts
// over at op1@pc.
QString operatorOf(const QString& n) {
    return QStringLiteral("'op' || (1 + ") + n + QStringLiteral(" / 3 % 3) || '@pc'");
}

// SMS batches of 1 to 7 numbers, a quarter of them of a text of two parts, one in twenty failed
// (which costs nothing); the others cost 0.05 a billed part.
QString sends() {
    // A printf of seven numbers, (n * 7 + k) mod 10^9 for k from 0 to 6, joined by commas, each
    // number with its comma taking 12 characters.
    QString numbers = QStringLiteral("printf('");
    for (int k = 0; k < 7; ++k)
        numbers += (k == 0 ? QString() : QStringLiteral(",")) + QStringLiteral("13%09d");
    numbers += QLatin1Char('\'');
    for (int k = 0; k < 7; ++k)
        numbers += QStringLiteral(", (n * 7 + %1) % 1000000000").arg(k);
    numbers += QLatin1Char(')');
    // In b, parts is 2 when (n / 7) % 4 is 0, because the comparison yields 1. substr keeps num *
    // 12 - 1 characters, which is the first num numbers with no trailing comma (num 3 keeps 35).
    // Two parts pick the longer text. Three numbers in two parts cost 0.30, written "0.3".
    return numbered(kStatisticsSends) +
           QStringLiteral(
               ", b(n, num, parts, failed) as (select n, 1 + n % 7, 1 + (n / 7 % 4 = 0), n % 20 = 7 "
               "from i) "
               "insert into send (uid, mobno, num, msg, tag, intime, parts, cost, operator) select ") +
           accountOf(QStringLiteral("n")) + QStringLiteral(", substr(") + numbers +
           QStringLiteral(
               ", 1, num * 12 - 1), num, case parts when 2 then "
               "'【Parlumo】尊敬的会员您好：年终回馈活动今日开始，全场商品满三百元减五十元，会员再享九折"
               "优惠，活动截止本月底。详情请登录官网或到门店咨询，感谢您一直以来的支持与信任！退订回T' "
               "else '【Parlumo】尊敬的客户，您的订单已发货，请注意查收。退订回T' end, "
               "case when failed then '失败' else '成功' end, ") +
           momentOf(QStringLiteral("n"), kStatisticsSends, 8, 12) +
           QStringLiteral(", parts, case when failed then '0' else ") +
           amountOf(QStringLiteral("num * parts * 0.05")) + QStringLiteral(" end, ") +
           operatorOf(QStringLiteral("n")) + QStringLiteral(" from b");
}

QString replies() {
    // Reply n comes from (n * 7) mod 10^9, the first number of send batch n; its text follows n %
    // 4.
    return numbered(kStatisticsReplies) +
           QStringLiteral("insert into backsms (uid, mobno, msg, msp, intime) select ") +
           accountOf(QStringLiteral("n")) + QStringLiteral(", ") + mobileOf(QStringLiteral("n * 7")) +
           QStringLiteral(", case n % 4 when 0 then '好的' when 1 then '收到，谢谢' when 2 then 'T' "
                          "else '请问活动到哪天结束' end, '10690001', ") +
           momentOf(QStringLiteral("n"), kStatisticsReplies, 8, 14) + QStringLiteral(" from i");
}

QString optOuts() {
    constexpr int count = 3000;
    // Offset by 500000000, the opted-out numbers (at most 500038987) lie above every send number,
    // which stays at most 6999999.
    return numbered(count) + QStringLiteral("insert into optout (uid, mobno, intime) select ") +
           accountOf(QStringLiteral("n")) + QStringLiteral(", ") +
           mobileOf(QStringLiteral("n * 13 + 500000000")) + QStringLiteral(", ") +
           momentOf(QStringLiteral("n"), count, 9, 10) + QStringLiteral(" from i");
}

// MMS tasks of 1 to 50 numbers at 0.2 a number.
QString mmsTasks() {
    constexpr int count = 2000;
    return numbered(count) +
           QStringLiteral("insert into mms_list (uid, snum, mobcount, mobno, title, coutent, mmsfiles, tag, "
                          "intime, cost, operator) select ") +
           accountOf(QStringLiteral("n")) + QStringLiteral(", printf('M%06d', n), 1 + n % 50, ") +
           mobileOf(QStringLiteral("n * 31")) +
           QStringLiteral(", '新品上市', '新品图文', 'new.jpg', '成功', ") +
           momentOf(QStringLiteral("n"), count, 9, 9) + QStringLiteral(", ") +
           amountOf(QStringLiteral("(1 + n % 50) * 0.2")) + QStringLiteral(", ") +
           operatorOf(QStringLiteral("n")) + QStringLiteral(" from i");
}

// Voice tasks of 1 to 5 numbers and, one in five, calls (mode 5) of one.
QString voiceTasks() {
    constexpr int count = 2000;
    // Calls take n % 5 = 4, so other voice tasks have fcount 1 + n % 5 from 1 to 4; fcount sets
    // how many progress rows the task gets.
    return numbered(count) +
           QStringLiteral(
               "insert into vlist (uid, snum, mode, fcount, vno, vtxt, vfile, tag, intime, operator) "
               "select ") +
           accountOf(QStringLiteral("n")) +
           QStringLiteral(
               ", printf(case when n % 5 = 4 then 'C%06d' else 'V%06d' end, n), "
               "case when n % 5 = 4 then '5' else '1' end, case when n % 5 = 4 then 1 else 1 + n % 5 end, ") +
           mobileOf(QStringLiteral("n * 17")) +
           QStringLiteral(", '您好，您预约的服务明天上午九点开始。', '', '成功', ") +
           momentOf(QStringLiteral("n"), count, 9, 9) + QStringLiteral(", ") +
           operatorOf(QStringLiteral("n")) + QStringLiteral(" from i");
}

// Fax tasks of 1 to 3 numbers.
QString faxTasks() {
    constexpr int count = 1000;
    return numbered(count) +
           QStringLiteral(
               "insert into Faxlist (uid, snum, fcount, faxno, linkman, subject, faxfile, tag, intime, "
               "operator) select ") +
           accountOf(QStringLiteral("n")) +
           QStringLiteral(
               ", printf('F%06d', n), 1 + n % 3, printf('010-6%07d', n), '王经理', '合同', 'contract.pdf', "
               "'成功', ") +
           momentOf(QStringLiteral("n"), count, 9, 9) + QStringLiteral(", ") +
           operatorOf(QStringLiteral("n")) + QStringLiteral(" from i");
}

// Every number of each task with its outcome and cost, as the task's progress gives them; one task
// in ten was never followed, so it has none.
QString progressOf(const QString& tasks,
                   const QString& key,
                   const QString& log,
                   const QString& numberColumn,
                   const QString& done,
                   const QString& undone,
                   const QString& cost) {
    // A number fails when key + k is divisible by 3. Key 4 with fcount 3 gives remainders 1, 2, 0,
    // so only the third fails, with '0' time, '0' cost and the undone tag.
    const QString failed = QStringLiteral("(l.") + key + QStringLiteral(" + k) % 3 = 0");
    // Joining k from 0 to 4 on k < fcount gives up to five rows per task, with numbers from key *
    // 5 + k that differ between the tasks of one table.
    return QStringLiteral("with k(k) as (values (0), (1), (2), (3), (4)) insert into ") + log +
           QStringLiteral(" (snum, ") + numberColumn +
           QStringLiteral(", flong, tmoney, tag, intime) select l.snum, ") +
           mobileOf(QStringLiteral("l.") + key + QStringLiteral(" * 5 + k")) +
           QStringLiteral(", case when ") + failed + QStringLiteral(" then '0' else '30' end, case when ") +
           failed + QStringLiteral(" then '0' else '") + cost + QStringLiteral("' end, case when ") + failed +
           QStringLiteral(" then '") + undone + QStringLiteral("' else '") + done +
           QStringLiteral("' end, l.intime from ") + tasks +
           QStringLiteral(" l join k on k < l.fcount where l.") + key + QStringLiteral(" % 10 != 3");
}

} // namespace

void writeStatisticsDatabase(const QString& path) {
    // The progressOf statements read vlist and Faxlist, so they must run after voiceTasks and
    // faxTasks, or they would find no tasks.
    Database database(path);
    for (const QString& statement : {sends(),
                                     replies(),
                                     optOuts(),
                                     mmsTasks(),
                                     voiceTasks(),
                                     faxTasks(),
                                     progressOf(QStringLiteral("vlist"),
                                                QStringLiteral("vid"),
                                                QStringLiteral("vlog"),
                                                QStringLiteral("vno"),
                                                QStringLiteral("已接听"),
                                                QStringLiteral("无人接听"),
                                                QStringLiteral("0.1")),
                                     progressOf(QStringLiteral("Faxlist"),
                                                QStringLiteral("fid"),
                                                QStringLiteral("faxlog"),
                                                QStringLiteral("faxno"),
                                                QStringLiteral("发送成功"),
                                                QStringLiteral("对方忙"),
                                                QStringLiteral("0.5"))})
        database.execute(SqlText(statement));
}

QString sharedStatisticsDatabase() {
    return sharedFile(kStatisticsFile, writeStatisticsDatabase);
}

DatabaseLocation sharedStatisticsDatabase(DatabaseEngine engine) {
    // PostgreSQL gets the cluster's kClusterStatistics database, which this file does not write.
    return engine == DatabaseEngine::Postgresql ? clusterDatabase(kClusterStatistics)
                                                : DatabaseLocation::file(sharedStatisticsDatabase());
}

QString statisticsStatementsText(const SqlDialect& dialect) {
    QString text;
    for (const SqlText& statement :
         SendStatistics::statements(kAccount, kStatisticsFirstDay, kStatisticsLastDay))
        text += literalStatement(statement, dialect) + QStringLiteral(";\n");
    return text;
}

} // namespace parlumo::bench
