/*
 * Writes and lists the per-number progress rows of voice and fax tasks, keyed by the task's snum.
 * tableOf and numberField pick vlog and vno for Voice, and faxlog and faxno for any other kind, so
 * both logs share one code path.
 */
#include "records/progress_logs.h"

#include "database/database.h"

namespace parlumo {

namespace {

QString tableOf(ProgressLogKind kind) {
    return kind == ProgressLogKind::Voice ? QStringLiteral("vlog") : QStringLiteral("faxlog");
}

} // namespace

QString ProgressLogs::numberField(ProgressLogKind kind) {
    return kind == ProgressLogKind::Voice ? QStringLiteral("vno") : QStringLiteral("faxno");
}

void ProgressLogs::add(ProgressLogKind kind, const QString& snum, const ProgressEntry& entry) {
    database_.execute(SqlText(QStringLiteral("insert into ") + tableOf(kind) + QStringLiteral("(snum,") +
                              numberField(kind) + QStringLiteral(",flong,tmoney,tag) values("))
                          .valueList({snum, entry.number, entry.duration, entry.cost, entry.status})
                          .add(QStringLiteral(")")));
}

ListStatement ProgressLogs::ofTask(ProgressLogKind kind, const QString& snum) {
    // Selects every column of the task's rows and orders them by id descending, so the newest
    // insert comes first.
    return {SqlText(QStringLiteral("select * from ") + tableOf(kind) + QStringLiteral(" where snum="))
                .value(snum),
            QStringLiteral("id desc")};
}

} // namespace parlumo
