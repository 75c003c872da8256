#include "records/sent_log.h"

#include "database/conditions.h"
#include "database/database.h"

#include <QSqlQuery>
#include <QUuid>

namespace parlumo {

namespace {

SqlText accountsBatches(const QString& uid) {
    return SqlText(QStringLiteral("select * from send where ")).add(accountCondition(uid));
}

const QString kNewestFirst = QStringLiteral("sid desc");

} // namespace

QString newBatchKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool SentLog::add(const SentBatch& batch) {
    const bool stamped = !batch.time.isEmpty();
    // The numbers go in as their UTF-8 bytes cast to text in the database's encoding, UTF-8: the
    // same text as binding them as a string, without SQLite converting 60 kB of UTF-16 a batch.
    SqlText insert(QStringLiteral("insert into send (uid, mobno, num, msg, tag, parts, cost, operator, batchkey") +
                   (stamped ? QStringLiteral(", intime) values (") : QStringLiteral(") values (")));
    insert.value(batch.uid.trimmed())
        .add(QStringLiteral(", cast("))
        .value(batch.numbers.toUtf8())
        .add(QStringLiteral(" as text), "))
        .valueList({batch.count,
                    batch.text.left(255),
                    batch.tag,
                    batch.parts,
                    batch.cost.isEmpty() ? QVariant() : QVariant(batch.cost),
                    batch.operatorName,
                    batch.key.isEmpty() ? QVariant() : QVariant(batch.key)});
    if (stamped)
        insert.add(QStringLiteral(", ")).value(batch.time);
    try {
        database_.execute(insert.add(QStringLiteral(")")));
    } catch (const DatabaseError& error) {
        if (batch.key.isEmpty() || !error.keyConflict())
            throw;
        return false;
    }
    return true;
}

// Read through the index of account, time, status and text, so that only the batches of the
// period are visited and their numbers are left unread.
QList<LoggedBatch> SentLog::acceptedSince(const QString& uid, const QString& since) {
    QSqlQuery rows = database_.execute(SqlText(QStringLiteral("select sid, msg from send where "))
                                           .add(accountCondition(uid))
                                           .add(QStringLiteral(" and intime>="))
                                           .value(since)
                                           .add(QStringLiteral(" and tag="))
                                           .value(QStringLiteral("成功")));
    QList<LoggedBatch> batches;
    while (rows.next())
        batches.append(LoggedBatch{rows.value(0).toLongLong(), rows.value(1).toString()});
    return batches;
}

QString SentLog::numbersOf(qint64 sid) {
    QSqlQuery numbers =
        database_.execute(SqlText(QStringLiteral("select mobno from send where sid=")).value(sid));
    return numbers.next() ? numbers.value(0).toString() : QString();
}

void SentLog::remove(qint64 sid) {
    database_.execute(SqlText(QStringLiteral("delete from send where sid=")).value(sid));
}

// The newest batches are chosen by their keys alone, so that the list's first page is read without
// sorting all of them.
ListStatement SentLog::newest(const QString& uid) {
    return {SqlText(QStringLiteral("select * from send where sid in (select sid from send where "))
                .add(accountCondition(uid))
                .add(newestFirst(QStringLiteral("sid")))
                .add(QStringLiteral(" limit 10000)")),
            kNewestFirst};
}

ListStatement SentLog::withStatus(const QString& uid, const QString& statusWord) {
    SqlText statement = accountsBatches(uid);
    if (!statusWord.isEmpty())
        statement.add(QStringLiteral(" and substr(tag,1,2)=")).value(statusWord);
    return {statement, kNewestFirst};
}

ListStatement
SentLog::search(const QString& uid, const QDate& firstDay, const QDate& lastDay, const QString& key) {
    return {accountsBatches(uid)
                .add(QStringLiteral(" and "))
                .add(dateRangeCondition(firstDay, lastDay))
                .add(QStringLiteral(" and "))
                .add(containsCondition(QStringLiteral("msg"), key)),
            QStringLiteral("sid")};
}

} // namespace parlumo
