// The statistics' figures: the grouped statements on a database filled with known rows (on both
// engines), the folding of days into weeks and months, and the named periods.
#include "database/database.h"
#include "statistics/statistics_figures.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"

namespace parlumo {
namespace {

// A database holding the sends, outcomes, replies and opt-outs of one account around March 2026,
// beside rows that must not count: other accounts', the guest's and those just outside the month.
class StatisticsDataTest : public test::ProgramFolderTest {
protected:
    StatisticsDataTest() : database(databaseLocation()) {}

    // Builds "insert into <table> (<columns>) values (" and lets valueList bind the values before
    // the closing bracket, so the values must follow the order of the column list.
    void insert(const QString& table, const QString& columns, const QVariantList& values) {
        database.execute(SqlText("insert into " + table + " (" + columns + ") values (")
                             .valueList(values)
                             .add(QStringLiteral(")")));
    }
    // Every send row goes to the same number; parts, cost and operator are variants so that a row
    // can leave them without a value, as rows written before they were recorded do.
    void sms(const QString& uid,
             const QString& at,
             int numbers,
             const QString& tag,
             const QVariant& parts,
             const QVariant& cost,
             const QVariant& operatorName,
             const QString& text = QStringLiteral("您好")) {
        insert("send",
               "uid, mobno, num, msg, tag, intime, parts, cost, operator",
               {uid, "13800000001", numbers, text, tag, at, parts, cost, operatorName});
    }
    // A progress row of a voice, call or fax task: snum ties it to its task's row, the outcome
    // goes into tag and the cost into tmoney, so a task's known cost is the sum of its progress
    // rows.
    void progress(const QString& log,
                  const QString& numberColumn,
                  const QString& snum,
                  const QString& status,
                  const QString& cost) {
        insert(
            log, "snum, " + numberColumn + ", flong, tmoney, tag", {snum, "13800000009", "30", cost, status});
    }

    void fill() {
        // A string-typed variant without content, standing for the cost and the operator of rows
        // that never recorded them; the figures count such rows as an unknown cost.
        const QVariant none{QMetaType(QMetaType::QString)};
        // One second before March: it must not count.
        sms("demo", "2026-02-28 23:59:59", 100, "成功", 1, "5", "lin@pc1");
        // The period's first second: 10 numbers in 2 parts each, so 20 billed, at a cost of 1.6.
        sms("demo", "2026-03-01 00:00:00", 10, "成功", 2, "1.6", "lin@pc1");
        // The period's last second: 5 failed numbers, which add neither billed parts nor cost.
        sms("demo", "2026-03-31 23:59:59", 5, "失败", 1, "0", "zhang@pc2");
        sms("demo", "2026-04-01 00:00:00", 100, "成功", 1, "5", "lin@pc1");
        // The guest's and another account's rows in March: both must stay out of demo's figures.
        sms("guest", "2026-03-10 10:00:00", 1000, "成功", 1, "50", "lin@pc1");
        sms("other", "2026-03-10 10:00:00", 1000, "成功", 1, "50", "lin@pc1");
        // Written before the parts, the cost and the operator were recorded: 130 characters bill
        // two parts of 67 at 70 characters per SMS.
        sms("demo",
            "2026-03-15 08:00:00",
            3,
            "成功",
            QVariant(QMetaType(QMetaType::Int)),
            none,
            none,
            QString(130, QChar(u'字')));

        // M1 counts with a known cost of 2; M0 counts with an unknown one; M9 is another
        // account's.
        insert("mms_list",
               "uid, snum, mobcount, tag, intime, cost, operator",
               {"demo", "M1", 4, "成功", "2026-03-05 09:00:00", "2", "lin@pc1"});
        insert("mms_list",
               "uid, snum, mobcount, tag, intime, cost, operator",
               {"demo", "M0", 2, "成功", "2026-03-06 09:00:00", none, none});
        insert("mms_list",
               "uid, snum, mobcount, tag, intime, cost, operator",
               {"other", "M9", 50, "成功", "2026-03-06 09:00:00", "20", "lin@pc1"});

        // Mode "1" rows are voice tasks (V1 with 3 numbers, V2 with 2) and mode "5" is a call
        // (C1); V2 gets no progress rows, so its cost stays unknown.
        insert("vlist",
               "uid, snum, mode, fcount, vno, tag, intime, operator",
               {"demo", "V1", "1", 3, "a,b,c", "成功", "2026-03-07 10:00:00", "lin@pc1"});
        insert("vlist",
               "uid, snum, mode, fcount, vno, tag, intime, operator",
               {"demo", "V2", "1", 2, "d,e", "成功", "2026-03-07 11:00:00", "zhang@pc2"});
        insert("vlist",
               "uid, snum, mode, fcount, vno, tag, intime, operator",
               {"demo", "C1", "5", 1, "无", "成功", "2026-03-09 11:00:00", "lin@pc1"});
        // V1's progress: 0.1 + 0.1 + 0 = 0.2, with outcomes 已接听 twice and 无人接听 once.
        progress("vlog", "vno", "V1", "已接听", "0.1");
        progress("vlog", "vno", "V1", "已接听", "0.1");
        progress("vlog", "vno", "V1", "无人接听", "0");
        progress("vlog", "vno", "C1", "已接听", "0.3");

        insert("Faxlist",
               "uid, snum, fcount, faxno, tag, intime, operator",
               {"demo", "F1", 2, "010", "成功", "2026-03-08 10:00:00", "zhang@pc2"});
        progress("faxlog", "faxno", "F1", "发送成功", "0.5");
        progress("faxlog", "faxno", "F1", "对方忙", "0");

        // Two of demo's replies fall on March 2; the one a second before March and the guest's do
        // not count.
        for (const auto& [uid, at] : {std::pair{"demo", "2026-03-02 10:00:00"},
                                      {"demo", "2026-03-02 11:00:00"},
                                      {"demo", "2026-02-28 23:59:59"},
                                      {"guest", "2026-03-02 10:00:00"}})
            insert("backsms", "uid, mobno, msg, intime", {uid, "13800000001", "好的", at});
        insert("optout", "uid, mobno, intime", {"demo", "13800000002", "2026-03-03 10:00:00"});
        insert("optout", "uid, mobno, intime", {"other", "13800000002", "2026-03-03 10:00:00"});
    }

    // The account is passed with spaces around it, and the expected figures show that it still
    // selects demo's rows; "70" is the characters of one SMS.
    StatisticsFigures march(Grouping grouping, const OperatorFilter& who = {}) {
        const Period period{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        // The tallies are read once from the database and then folded into groups for the period
        // and the operator filter.
        return foldTallies(
            SendStatistics(database).read(" demo ", period.first, period.last), period, grouping, who, "70");
    }

    Database database;
};

PARLUMO_ON_BOTH_ENGINES(StatisticsDataTest);
TEST_F(StatisticsDataTest, APeriodCountsTheAccountsRowsOfItsWholeDaysOnly) {
    fill();
    const StatisticsFigures figures = march(Grouping::Month);
    ASSERT_EQ(figures.groups.size(), 1);
    EXPECT_EQ(figures.groups[0].label, "2026-03");
    const GroupFigures& t = figures.total;

    const ChannelFigures& sms = t.of(Channel::Sms);
    // The three demo SMS rows of March: 10 + 5 + 3 = 13 numbers, of which the 5 are failed.
    EXPECT_EQ(sms.tasks, 3);
    EXPECT_EQ(sms.numbers, 13);
    EXPECT_EQ(sms.failed, 5);
    EXPECT_EQ(sms.billed, 10 * 2 + 3 * 2) << "the row without parts is billed by its text";
    EXPECT_EQ(sms.cost.text(), "1.6 + 未知");

    const ChannelFigures& mms = t.of(Channel::Mms);
    EXPECT_EQ(mms.tasks, 2);
    EXPECT_EQ(mms.numbers, 6);
    EXPECT_EQ(mms.cost.text(), "2 + 未知");

    const ChannelFigures& voice = t.of(Channel::Voice);
    EXPECT_EQ(voice.tasks, 2);
    EXPECT_EQ(voice.numbers, 5);
    // 0.2 is V1's progress; V2 had none.
    EXPECT_EQ(voice.cost.text(), "0.2 + 未知") << "a task whose progress was never fetched has no known cost";
    EXPECT_EQ(voice.outcomesText(), "已接听 2，无人接听 1");

    const ChannelFigures& call = t.of(Channel::Call);
    EXPECT_EQ(call.tasks, 1);
    EXPECT_EQ(call.cost.text(), "0.3");

    const ChannelFigures& fax = t.of(Channel::Fax);
    EXPECT_EQ(fax.tasks, 1);
    EXPECT_EQ(fax.numbers, 2);
    EXPECT_EQ(fax.cost.text(), "0.5");
    EXPECT_EQ(fax.outcomes, (QMap<QString, qint64>{{"发送成功", 1}, {"对方忙", 1}}));

    // 1.6 + 2 + 0.2 + 0.3 + 0.5 = 4.6 known; the unknown records are the SMS row without a cost,
    // M0 and V2.
    EXPECT_EQ(t.totalCost().text(), "4.6 + 未知");
    EXPECT_EQ(t.totalCost().unknownRecords, 3);
    EXPECT_EQ(t.replies, 2);
    // 2 replies to 13 SMS numbers, failed ones included: 15.38, shown to one decimal.
    EXPECT_EQ(t.repliesPerHundred(), "15.4");
    EXPECT_EQ(t.optOuts, 1);
    // The empty name stands for the rows without an operator, listed first.
    EXPECT_EQ(figures.operators, (QStringList{"", "lin@pc1", "zhang@pc2"}));
}

// The first second of the period counts and the second before it does not; the same at its end.
TEST_F(StatisticsDataTest, TheDaysOfThePeriodHoldTheirFirstAndLastSecond) {
    fill();
    const StatisticsFigures figures = march(Grouping::Day);
    ASSERT_EQ(figures.groups.size(), 31);
    EXPECT_EQ(figures.groups.first().label, "2026-03-01");
    EXPECT_EQ(figures.groups.first().of(Channel::Sms).numbers, 10);
    EXPECT_EQ(figures.groups.last().label, "2026-03-31");
    EXPECT_EQ(figures.groups.last().of(Channel::Sms).failed, 5);
    // The second group is March 2, the day of both replies.
    EXPECT_EQ(figures.groups[1].replies, 2);
}

// One operator's figures: their sends alone; the replies stay the account's, and so do the
// numbers that they answer.
TEST_F(StatisticsDataTest, OneOperatorsSendsAndTheAccountsReplies) {
    fill();
    // lin's sends: the 10 numbers of March 1, M1, V1 and the call C1; 1.6 + 2 + 0.2 + 0.3 = 4.1,
    // with no unknown part, since each of lin's rows has a known cost.
    const GroupFigures lin = march(Grouping::Month, QString("lin@pc1")).total;
    EXPECT_EQ(lin.of(Channel::Sms).numbers, 10);
    EXPECT_EQ(lin.of(Channel::Sms).failed, 0);
    EXPECT_EQ(lin.of(Channel::Mms).tasks, 1);
    EXPECT_EQ(lin.of(Channel::Voice).tasks, 1);
    EXPECT_EQ(lin.of(Channel::Fax).tasks, 0);
    EXPECT_EQ(lin.totalCost().text(), "4.1");
    // Replies are not split by operator, so the ratio is still 2 to the account's 13 numbers.
    EXPECT_EQ(lin.replies, 2);
    EXPECT_EQ(lin.repliesPerHundred(), "15.4");

    // An empty operator selects the rows that never recorded one: the 3-number SMS and M0, whose
    // costs are both unknown.
    const GroupFigures unrecorded = march(Grouping::Month, QString("")).total;
    EXPECT_EQ(unrecorded.of(Channel::Sms).numbers, 3);
    EXPECT_EQ(unrecorded.of(Channel::Mms).numbers, 2);
    EXPECT_EQ(unrecorded.totalCost().text(), "未知");
}

// The large tables are counted by walking one range of an index that holds what is counted, in
// the order of the grouping: no table read, no sort.
TEST_F(StatisticsDataTest, TheCountsOfTheLargeTablesWalkTheirIndexes) {
    // The plans read here are SQLite's; on the server they would depend on its statistics of the
    // rows.
    if (test::onPostgresql())
        GTEST_SKIP() << "the server plans by its statistics of the rows";
    const QList<SqlText> statements =
        SendStatistics::statements("demo", QDate(2026, 1, 1), QDate(2026, 12, 31));
    const struct {
        qsizetype statement;
        const char* plan;
    } walks[] = {
        {0, "SEARCH send USING COVERING INDEX send_day"},
        {1, "SEARCH send USING INDEX send_without_parts"},
        {statements.size() - 2, "SEARCH backsms USING COVERING INDEX backsms_day"},
        {statements.size() - 1, "SEARCH optout USING COVERING INDEX optout_day"},
    };
    for (const auto& walk : walks) {
        const SqlText& statement = statements[walk.statement];
        // Each row of EXPLAIN QUERY PLAN holds the text of its step in its fourth column.
        Rows plan = database.read(SqlText("EXPLAIN QUERY PLAN ").add(statement));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        EXPECT_TRUE(steps.join('\n').contains(walk.plan)) << steps.join('\n').toStdString();
        // A temporary b-tree would mean a sort; the statement of send rows without parts is the
        // only one not checked for it.
        if (walk.statement != 1) {
            EXPECT_FALSE(steps.join('\n').contains("TEMP B-TREE")) << steps.join('\n').toStdString();
        }
    }
}

TEST_F(StatisticsDataTest, AnEmptyLogGivesEveryGroupWithNothingInIt) {
    // No fill: the database is empty. March 1, 2026 is a Sunday, so it makes a week alone,
    // followed by the 2nd to 8th, 9th to 15th, 16th to 22nd, 23rd to 29th and 30th to 31st.
    const StatisticsFigures figures = march(Grouping::Week);
    ASSERT_EQ(figures.groups.size(), 6);
    EXPECT_EQ(figures.groups.first().label, "2026-03-01～03-01");
    EXPECT_EQ(figures.groups.first().shortLabel, "03-01");
    EXPECT_EQ(figures.groups.last().label, "2026-03-30～03-31");
    // Nothing sent is a known cost of 0, not an unknown one; with no numbers the ratio is left
    // empty.
    EXPECT_EQ(figures.total.totalCost().text(), "0");
    EXPECT_EQ(figures.total.repliesPerHundred(), "");
    EXPECT_TRUE(figures.operators.isEmpty());
}

// One accepted number a day from 2026-12-28 (a Monday) to 2027-01-05.
PeriodTallies aNumberADay() {
    // Nine days of tallies, two of them before the period that the grouping test uses, each at a
    // cost of 0.05.
    PeriodTallies tallies;
    for (QDate day(2026, 12, 28); day <= QDate(2027, 1, 5); day = day.addDays(1))
        tallies.sends << SendTally{
            day.toString(Qt::ISODate), "lin@pc1", Channel::Sms, true, 1, 1, 1, -1, CostSource::Rows, "0.05"};
    return tallies;
}

TEST(StatisticsGrouping, DaysWeeksAndMonthsAtTheTurnOfAYear) {
    const Period period{QDate(2026, 12, 30), QDate(2027, 1, 5)};
    const struct {
        Grouping grouping;
        QStringList labels;
        QList<qint64> numbers;
        QString firstShortLabel;
    } cases[] = {
        {Grouping::Day,
         {"2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02", "2027-01-03", "2027-01-04", "2027-01-05"},
         {1, 1, 1, 1, 1, 1, 1},
         "2026-12-30"},
        {Grouping::Week, {"2026-12-30～2027-01-03", "2027-01-04～01-05"}, {5, 2}, "2026-12-30"},
        {Grouping::Month, {"2026-12", "2027-01"}, {2, 5}, "2026-12"},
    };
    for (const auto& c : cases) {
        // The period runs from Wednesday, December 30 to January 5: 7 numbers and 7 × 0.05 = 0.35
        // whatever the grouping; by week the days split 5 and 2 at Sunday, January 3; by month, 2
        // and 5.
        const StatisticsFigures figures = foldTallies(aNumberADay(), period, c.grouping, {}, "70");
        QStringList labels;
        QList<qint64> numbers;
        for (const GroupFigures& group : figures.groups) {
            labels << group.label;
            numbers << group.of(Channel::Sms).numbers;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(figures.groups.first().shortLabel, c.firstShortLabel) << "unique across the years";
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(figures.total.of(Channel::Sms).numbers, 7) << "the days outside the period do not count";
        EXPECT_EQ(figures.total.of(Channel::Sms).cost.text(), "0.35");
    }
}

TEST(StatisticsGrouping, AWeekEndsOnSundayAndAMonthOnItsLastDay) {
    const Period period{QDate(2026, 2, 23), QDate(2026, 3, 2)};
    // February 23, 2026 is a Monday, so the first week holds it through Sunday, March 1.
    const StatisticsFigures weeks = foldTallies({}, period, Grouping::Week, {}, "70");
    ASSERT_EQ(weeks.groups.size(), 2);
    EXPECT_EQ(weeks.groups[0].last, QDate(2026, 3, 1));
    EXPECT_EQ(weeks.groups[1].first, QDate(2026, 3, 2));
    const StatisticsFigures months = foldTallies({}, period, Grouping::Month, {}, "70");
    ASSERT_EQ(months.groups.size(), 2);
    // 2026 is not a leap year.
    EXPECT_EQ(months.groups[0].last, QDate(2026, 2, 28));
}

TEST(StatisticsPeriods, NamedPeriodsAsOfADay) {
    const struct {
        PeriodPreset preset;
        QDate today;
        QDate first;
        QDate last;
    } cases[] = {
        {PeriodPreset::Today, QDate(2026, 12, 13), QDate(2026, 12, 13), QDate(2026, 12, 13)},
        {PeriodPreset::ThisWeek, QDate(2026, 12, 13), QDate(2026, 12, 7), QDate(2026, 12, 13)},
        {PeriodPreset::ThisWeek, QDate(2026, 12, 14), QDate(2026, 12, 14), QDate(2026, 12, 14)},
        {PeriodPreset::ThisMonth, QDate(2026, 12, 13), QDate(2026, 12, 1), QDate(2026, 12, 13)},
        {PeriodPreset::LastMonth, QDate(2026, 12, 13), QDate(2026, 11, 1), QDate(2026, 11, 30)},
        {PeriodPreset::LastMonth, QDate(2027, 1, 1), QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {PeriodPreset::LastMonth, QDate(2028, 3, 31), QDate(2028, 2, 1), QDate(2028, 2, 29)},
        {PeriodPreset::ThisYear, QDate(2026, 12, 13), QDate(2026, 1, 1), QDate(2026, 12, 13)},
    };
    for (const auto& c : cases) {
        const Period period = presetPeriod(c.preset, c.today);
        EXPECT_EQ(period.first, c.first) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(period.last, c.last) << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(StatisticsFigureTexts, CostsWithUnknownPartsAndRepliesPerHundred) {
    const struct {
        const char* known;
        qint64 unknown;
        const char* text;
        const char* inYuan; // a unit follows a known figure, never an unknown one
    } costs[] = {{"0", 0, "0", "0 元"},
                 {"1.5", 0, "1.5", "1.5 元"},
                 {"0", 2, "未知", "未知"},
                 {"1.5", 1, "1.5 + 未知", "1.5 元 + 未知"}};
    for (const auto& c : costs) {
        const CostFigure cost{*Decimal::parse(c.known), c.unknown};
        EXPECT_EQ(cost.text(), c.text) << c.known << "/" << c.unknown;
        EXPECT_EQ(cost.text("元"), c.inYuan) << c.known << "/" << c.unknown;
    }

    const struct {
        qint64 replies;
        qint64 numbers;
        const char* perHundred;
    } ratios[] = {{0, 0, ""},
                  {0, 7, "0.0"},
                  {1, 3, "33.3"},
                  {2, 3, "66.7"},
                  {1, 16, "6.3"},
                  {1, 8, "12.5"},
                  {3, 2, "150.0"}};
    for (const auto& r : ratios) {
        GroupFigures group;
        group.replies = r.replies;
        group.accountSmsNumbers = r.numbers;
        EXPECT_EQ(group.repliesPerHundred(), r.perHundred) << r.replies << "/" << r.numbers;
    }
}

} // namespace
} // namespace parlumo
