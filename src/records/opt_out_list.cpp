/*
 * Keeps one account's opt-out numbers in the optout table: reads are queries filtered by the
 * account, while add, remove and replace all run through eachNumber, which binds each trimmed
 * number to one prepared statement inside a transaction and counts the rows it changed.
 * optOutMarkColumn builds a select-list expression that tests other tables' rows against the same
 * table.
 */
#include "records/opt_out_list.h"

#include "database/database.h"
#include "database/transaction.h"

#include <QSqlQuery>

namespace parlumo {

namespace {

// Trims each number and drops those left empty, e.g. {" 123 ", "  ", "456"} gives {"123", "456"};
// duplicates stay in.
QStringList trimmedNumbers(const QStringList& numbers) {
    QStringList kept;
    kept.reserve(numbers.size());
    for (const QString& number : numbers) {
        const QString trimmed = number.trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    return kept;
}

// A conflicting row is skipped and reports no row affected, so a number already listed counts zero
// in add.
const QString kInsertNumber =
    QStringLiteral("insert into optout (uid,mobno) values (?,?) on conflict do nothing");

} // namespace

// The account is trimmed once here, so every statement binds the trimmed value.
OptOutList::OptOutList(Database& database, QString uid) : database_(database), uid_(uid.trimmed()) {}

QStringList OptOutList::orderedNumbers() const {
    QSqlQuery rows = database_.execute(
        SqlText(QStringLiteral("select mobno from optout where uid=")).value(uid_).add(" order by id"));
    QStringList numbers;
    while (rows.next())
        numbers << rows.value(0).toString();
    return numbers;
}

QSet<QString> OptOutList::numbers() const {
    const QStringList ordered = orderedNumbers();
    return QSet<QString>(ordered.cbegin(), ordered.cend());
}

bool OptOutList::contains(const QString& number) const {
    QSqlQuery row = database_.execute(SqlText(QStringLiteral("select 1 from optout where uid="))
                                          .value(uid_)
                                          .add(" and mobno=")
                                          .value(number.trimmed()));
    return row.next();
}

int OptOutList::eachNumber(const QString& statement, const QStringList& numbers, bool emptyFirst) {
    Transaction transaction(database_);
    if (emptyFirst)
        database_.execute(SqlText(QStringLiteral("delete from optout where uid=")).value(uid_));
    QSqlQuery query = database_.prepare(statement);
    int changed = 0;
    // A number repeated in the input changes nothing the second time and so is counted once.
    for (const QString& number : trimmedNumbers(numbers)) {
        database_.run(query, {uid_, number});
        changed += query.numRowsAffected() > 0 ? 1 : 0;
    }
    transaction.commit();
    return changed;
}

int OptOutList::add(const QStringList& numbers) {
    return eachNumber(kInsertNumber, numbers, false);
}

int OptOutList::remove(const QStringList& numbers) {
    return eachNumber(QStringLiteral("delete from optout where uid=? and mobno=?"), numbers, false);
}

void OptOutList::replace(const QStringList& numbers) {
    eachNumber(kInsertNumber, numbers, true);
}

QString optOutMarkColumn(const QString& numberColumn, const QString& uidColumn) {
    return QStringLiteral("(case when exists (select 1 from optout where optout.uid=trim(%2) and "
                          "optout.mobno=trim(%1)) then '%3' else '' end)")
        .arg(numberColumn, uidColumn, kOptOutMark);
}

} // namespace parlumo
