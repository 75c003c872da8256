#pragma once

#include "database/sql_text.h"

#include <QDate>
#include <QList>
#include <QString>

namespace parlumo {

class Database;

// What the statistics count sends of.
enum class Channel { Sms, Mms, Voice, Call, Fax };

// Where the cost of tallied rows is found.
enum class CostSource {
    Rows,     // each row holds its cost (`cost`)
    Outcomes, // the costs of the numbers in the task's progress log
    Unknown,  // written before costs were recorded, or a task whose progress was never fetched
};

// Rows of one channel's log, of one day and operator, alike in all that the figures read of them.
struct SendTally {
    QString day;          // yyyy-MM-dd
    QString operatorName; // null for rows written before the operator was recorded
    Channel channel = Channel::Sms;
    bool accepted = true; // an SMS batch's tag; media tasks are stored once accepted
    qint64 rows = 0;      // batches or tasks
    qint64 numbers = 0;
    qint64 billed = 0;   // SMS: numbers × parts, for rows that hold their parts
    int textLength = -1; // SMS rows written without their parts: the text's length
    CostSource costSource = CostSource::Rows;
    QString cost; // with CostSource::Rows: the cost of each of the rows
};

// Numbers of voice or fax tasks with one outcome and one cost each, by the day of their task.
struct OutcomeTally {
    QString day;
    QString operatorName;
    Channel channel = Channel::Voice;
    QString status; // as the service reported it
    QString cost;   // of each number, as the service reported it
    qint64 numbers = 0;
};

struct DayCount {
    QString day;
    qint64 count = 0;
};

// An account's sends, outcomes, replies and opt-outs of a period, day by day.
struct PeriodTallies {
    QList<SendTally> sends;
    QList<OutcomeTally> outcomes;
    QList<DayCount> replies;
    QList<DayCount> optOuts;
};

// The grouped statements of the statistics: each walks one account's rows of whole days, from the
// first day's first second to the last day's last, through an index by account and day.
class SendStatistics {
public:
    explicit SendStatistics(Database& database) : database_(database) {}

    // Raises DatabaseError.
    PeriodTallies read(const QString& uid, const QDate& first, const QDate& last);

    // The statements, in the order read() runs them.
    static QList<SqlText> statements(const QString& uid, const QDate& first, const QDate& last);

private:
    Database& database_;
};

} // namespace parlumo
