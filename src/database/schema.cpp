#include "database/schema.h"

#include "database/sql_dialect.h"

namespace parlumo {

namespace {

// Layout 1. Tables and indexes are created where missing: a file of the first versions lacks the
// opt-out list and the indexes, and gains them.
QStringList firstLayout(const SqlDialect& d) {
    const QString intime = d.insertTime();
    QStringList statements{
        "CREATE TABLE IF NOT EXISTS telbook (" + d.serialKey("id") +
            ", mobno TEXT, tname TEXT, othertel TEXT, memo TEXT, " + intime +
            ", uid TEXT, tid INTEGER DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS tel (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, Caption TEXT, uid "
        "TEXT)",
        "CREATE TABLE IF NOT EXISTS mb (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, Caption TEXT, uid "
        "TEXT)",
        "CREATE TABLE IF NOT EXISTS mbsms (" + d.serialKey("id") +
            ", msg TEXT, tid INTEGER DEFAULT 0, uid TEXT)",
        "CREATE TABLE IF NOT EXISTS send (" + d.serialKey("sid") +
            ", uid TEXT, mobno TEXT, num INTEGER, msg TEXT, tag TEXT, " + intime + ")",
    };
    // The numbers of a sent batch, up to 5000 of them, are stored as they come.
    statements += d.uncompressed(QStringLiteral("send"), QStringLiteral("mobno"));
    statements += {
        "CREATE TABLE IF NOT EXISTS backsms (" + d.serialKey("bid") +
            ", uid TEXT, mobno TEXT, msg TEXT, msp TEXT, " + intime + ")",
        "CREATE TABLE IF NOT EXISTS mms_list (" + d.serialKey("id") +
            ", uid TEXT, snum TEXT, mobcount INTEGER, mobno TEXT, title TEXT, coutent TEXT, mmsfiles TEXT, "
            "tag TEXT, " +
            intime + ")",
        "CREATE TABLE IF NOT EXISTS vlist (" + d.serialKey("vid") +
            ", uid TEXT, snum TEXT, mode TEXT, fcount INTEGER, vno TEXT, tmoney TEXT DEFAULT '0', vtxt TEXT, "
            "vfile TEXT, tag TEXT, " +
            intime + ")",
        "CREATE TABLE IF NOT EXISTS vlog (" + d.serialKey("id") +
            ", snum TEXT, vno TEXT, flong TEXT, tmoney TEXT DEFAULT '0', tag TEXT, " + intime + ")",
        "CREATE TABLE IF NOT EXISTS faxlog (" + d.serialKey("id") +
            ", snum TEXT, faxno TEXT, flong TEXT, tmoney TEXT DEFAULT '0', tag TEXT, " + intime + ")",
        "CREATE TABLE IF NOT EXISTS Faxlist (" + d.serialKey("fid") +
            ", uid TEXT, snum TEXT, fcount INTEGER, tmoney TEXT DEFAULT '0', faxno TEXT, linkman TEXT, "
            "subject TEXT, faxfile TEXT, tag TEXT, " +
            intime + ")",
        // Numbers that must not be messaged, per account.
        "CREATE TABLE IF NOT EXISTS optout (" + d.serialKey("id") + ", uid TEXT, mobno TEXT, " + intime +
            ", UNIQUE (uid, mobno))",
        "CREATE INDEX IF NOT EXISTS telbook_uid ON telbook (uid, tid)",
        "CREATE INDEX IF NOT EXISTS send_uid ON send (uid)",
        "CREATE INDEX IF NOT EXISTS backsms_uid ON backsms (uid)",
        "CREATE INDEX IF NOT EXISTS vlog_snum ON vlog (snum)",
        "CREATE INDEX IF NOT EXISTS faxlog_snum ON faxlog (snum)",
    };
    return statements;
}

QStringList statisticsColumns() {
    return {
        "ALTER TABLE send ADD COLUMN parts INTEGER",
        "ALTER TABLE send ADD COLUMN cost TEXT",
        "ALTER TABLE mms_list ADD COLUMN cost TEXT",
    };
}

QStringList contactSearchIndexes(const SqlDialect& d) {
    return d.substringIndex(kContactNameIndex) + d.substringIndex(kContactNumberIndex);
}

// The families of changedTables() that a step starts announcing.
QList<ChangedTables> families(const QList<ChangeFamily>& which) {
    QList<ChangedTables> chosen;
    for (const ChangedTables& family : changedTables())
        if (which.contains(family.family))
            chosen << family;
    return chosen;
}

QStringList operatorsAndChangeNotices(const SqlDialect& d) {
    QStringList statements;
    for (const char* table : {"send", "mms_list", "vlist", "Faxlist"})
        statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN operator TEXT").arg(QLatin1String(table));
    return statements + d.changeNotices(families({ChangeFamily::Replies,
                                                  ChangeFamily::OptOuts,
                                                  ChangeFamily::Contacts,
                                                  ChangeFamily::Phrases}));
}

// The statistics count a period's rows of an account day by day: each of these indexes holds, in
// that order, every column that its count reads, so the count walks one range of it and never the
// table. Rows written before the parts were recorded are read apart, through an index of their own.
QStringList statisticsIndexes() {
    return {
        "CREATE INDEX IF NOT EXISTS send_day ON send (uid, substr(intime,1,10), operator, tag, cost, num, "
        "parts, "
        "intime)",
        "CREATE INDEX IF NOT EXISTS send_without_parts ON send (uid, intime) WHERE parts IS NULL",
        "CREATE INDEX IF NOT EXISTS backsms_day ON backsms (uid, substr(intime,1,10), intime)",
        "CREATE INDEX IF NOT EXISTS optout_day ON optout (uid, substr(intime,1,10), intime)",
    };
}

QStringList rowKeysAndRecentSends() {
    return {
        "ALTER TABLE send ADD COLUMN batchkey TEXT",
        "ALTER TABLE backsms ADD COLUMN replykey TEXT",
        "CREATE UNIQUE INDEX IF NOT EXISTS send_batchkey ON send (batchkey)",
        "CREATE UNIQUE INDEX IF NOT EXISTS backsms_replykey ON backsms (replykey)",
        "CREATE INDEX IF NOT EXISTS send_recent ON send (uid, intime, tag, msg)",
    };
}

// The outbox: one row per recipient of a message that another program queued, which the
// table checks as it comes, since those programs write it directly. Only the number and the text
// must be given. The indexes serve the claims (the first due row by priority and insertion; the
// queued rows of its text, by the text's key), the lists by status and by creator, and the counts.
QStringList outbox(const SqlDialect& d) {
    const auto time = [&d](const QString& column, const QString& rest = {}) {
        return column + " TEXT" + rest + " CHECK (" + d.timeShape(column) + ")";
    };
    const QString stamped = " NOT NULL DEFAULT " + d.localTimeDefault();
    const QStringList columns{
        d.serialKey("id"),
        "number TEXT NOT NULL CHECK (trim(number) <> '')",
        "text TEXT NOT NULL CHECK (trim(text) <> '')",
        time("not_before"),
        "priority INTEGER NOT NULL DEFAULT 0",
        "creator TEXT NOT NULL DEFAULT ''",
        "request_key TEXT",
        "status TEXT NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'claimed', 'posting', 'sent', "
        "'refused', 'rejected', 'held', 'cancelled'))",
        "reason TEXT NOT NULL DEFAULT ''",
        "attempts INTEGER NOT NULL DEFAULT 0",
        "batch TEXT",
        "claimed_by TEXT",
        time("lease_until"),
        time("created_at", stamped),
        time("changed_at", stamped),
        "UNIQUE (creator, request_key)",
    };
    return QStringList{
               "CREATE TABLE IF NOT EXISTS outbox (" + columns.join(", ") + ")",
               "CREATE INDEX IF NOT EXISTS outbox_due ON outbox (status, priority DESC, id)",
               "CREATE INDEX IF NOT EXISTS outbox_texts ON outbox (priority, " + d.textKey("text") +
                   ", id) WHERE status = 'queued'",
               "CREATE INDEX IF NOT EXISTS outbox_status ON outbox (status, id)",
               "CREATE INDEX IF NOT EXISTS outbox_creator ON outbox (creator, status, id)",
           } +
           d.changeNotices(families({ChangeFamily::Outbox}));
}

} // namespace

QList<LayoutStep> layoutSteps(const SqlDialect& dialect) {
    return {{1, firstLayout(dialect)},
            {2, statisticsColumns()},
            {3, contactSearchIndexes(dialect)},
            {4, operatorsAndChangeNotices(dialect)},
            {5, statisticsIndexes()},
            {6, rowKeysAndRecentSends()},
            {7, outbox(dialect)}};
}

} // namespace parlumo
