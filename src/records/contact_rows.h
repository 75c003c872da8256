#pragma once

#include "database/transaction.h"

#include <QList>
#include <QString>

#include <memory>

namespace parlumo {

class Database;

// One contact of the address book as the user gives it: number, name, other ways to reach the
// contact and a remark (the columns mobno, tname, othertel and memo of telbook).
struct ContactRow {
    QString mobno;
    QString tname;
    QString othertel;
    QString memo;

    friend bool operator==(const ContactRow&, const ContactRow&) = default;
};

} // namespace parlumo

// Its texts can be moved in memory as they are, so a growing list of contacts moves them in bulk.
Q_DECLARE_TYPEINFO(parlumo::ContactRow, Q_RELOCATABLE_TYPE);

namespace parlumo {

// Adds one contact to telbook for the account `uid` in the group `tid` (0: no group) and returns
// its key. Raises DatabaseError.
qint64 insertContactRow(Database& database, const QString& uid, qint64 tid, const ContactRow& row);

// The name the account's address book holds for a number (the first named contact's, when
// several); empty when none. Raises DatabaseError.
QString contactNameOf(Database& database, const QString& uid, const QString& number);

// Changes the number, name, other ways and remark of contact `id`. Raises DatabaseError.
void updateContactRow(Database& database, qint64 id, const ContactRow& row);

// How many contacts insertContactRows stores with one statement.
constexpr qsizetype kContactsPerStatement = 100;

class ContactInsert;

// Adds contacts for the account `uid` in the group `tid` as they come, all in one transaction,
// holding at most kContactsPerStatement of them: commit() stores the rest and keeps them all;
// without it (a failed statement, an import cancelled) none is kept.
class ContactRowsWriter {
public:
    // Raises DatabaseError when the transaction cannot begin.
    ContactRowsWriter(Database& database, QString uid, qint64 tid);
    ~ContactRowsWriter();
    ContactRowsWriter(const ContactRowsWriter&) = delete;
    ContactRowsWriter& operator=(const ContactRowsWriter&) = delete;

    // Raises DatabaseError.
    void add(ContactRow row);
    // Raises DatabaseError; nothing is kept then.
    void commit();

private:
    Database& database_;
    QString uid_;
    qint64 tid_;
    Transaction transaction_;
    std::unique_ptr<ContactInsert> wholeStatement_;
    QList<ContactRow> pending_;
};

// Adds the contacts in their order, all in one transaction: either every row is stored or,
// when a statement fails, none is. Raises DatabaseError.
void insertContactRows(Database& database, const QString& uid, qint64 tid, const QList<ContactRow>& rows);

} // namespace parlumo
