#include "records/address_book.h"

#include "database/conditions.h"
#include "database/database.h"
#include "database/schema.h"
#include "database/sql_dialect.h"

#include <QSqlQuery>

namespace parlumo {

namespace {

// A group's contacts come in key order through the index of the account and group; all of an
// account's contacts are read in key order from the table itself, so that the list's first page
// comes without sorting them all.
SqlText selectContacts(const SqlDialect& dialect, const QString& uid, int group) {
    const QString table = QStringLiteral("telbook");
    SqlText statement(QStringLiteral("select ") + kContactColumns + QStringLiteral(" from ") +
                      (group == 0 ? dialect.inKeyOrder(table) : table) + QStringLiteral(" where "));
    statement.add(accountCondition(uid));
    if (group != 0)
        statement.add(QStringLiteral(" and tid=")).value(group);
    return statement;
}

// The order the contacts were entered in, whichever index the database walks.
const QString kEntryOrder = QStringLiteral("id");

} // namespace

QList<ContactRow> AddressBook::all() {
    QSqlQuery rows =
        database_.execute(SqlText(QStringLiteral("select mobno, tname, othertel, memo from telbook where "))
                              .add(accountCondition(uid_))
                              .add(QStringLiteral(" order by ") + kEntryOrder));
    QList<ContactRow> contacts;
    while (rows.next())
        contacts.append(ContactRow{rows.value(0).toString(),
                                   rows.value(1).toString(),
                                   rows.value(2).toString(),
                                   rows.value(3).toString()});
    return contacts;
}

void AddressBook::moveToGroup(qint64 id, int group) {
    database_.execute(SqlText(QStringLiteral("update telbook set tid="))
                          .value(group)
                          .add(QStringLiteral(" where id="))
                          .value(id));
}

void AddressBook::remove(qint64 id) {
    database_.execute(SqlText(QStringLiteral("delete from telbook where "))
                          .add(accountCondition(uid_))
                          .add(QStringLiteral(" and id="))
                          .value(id));
}

void AddressBook::removeGroupContents(int group) {
    database_.execute(SqlText(QStringLiteral("delete from telbook where "))
                          .add(accountCondition(uid_))
                          .add(QStringLiteral(" and tid="))
                          .value(group));
}

ListStatement AddressBook::inGroup(const SqlDialect& dialect, const QString& uid, int group) {
    return {selectContacts(dialect, uid, group), kEntryOrder};
}

ListStatement
AddressBook::search(const SqlDialect& dialect, const QString& uid, bool byName, const QString& key) {
    return {
        dialect
            .selectHolding(kContactColumns, byName ? kContactNameIndex : kContactNumberIndex, key.trimmed())
            .add(QStringLiteral(" and "))
            .add(accountCondition(uid)),
        kEntryOrder};
}

} // namespace parlumo
