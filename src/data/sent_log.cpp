#include "data/sent_log.h"

#include "data/conditions.h"
#include "data/database.h"

#include <QSqlQuery>

namespace parlumo {

namespace {

SqlText accountsBatches(const QString& uid) {
    return SqlText(QStringLiteral("select * from send where ")).add(accountCondition(uid));
}

const QString kNewestFirst = QStringLiteral("sid desc");

} // namespace

void SentLog::add(const SentBatch& batch) {
    // The numbers go in as their UTF-8 bytes cast to text in the database's encoding, UTF-8: the
    // same text as binding them as a string, without SQLite converting 60 kB of UTF-16 a batch.
    database_.execute(
        SqlText(
            QStringLiteral("insert into send (uid, mobno, num, msg, tag, parts, cost, operator) values ("))
            .value(batch.uid.trimmed())
            .add(QStringLiteral(", cast("))
            .value(batch.numbers.toUtf8())
            .add(QStringLiteral(" as text), "))
            .valueList({batch.count,
                        batch.text.left(255),
                        batch.tag,
                        batch.parts,
                        batch.cost.isEmpty() ? QVariant() : QVariant(batch.cost),
                        batch.operatorName})
            .add(QStringLiteral(")")));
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
