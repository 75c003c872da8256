#pragma once

#include "database/list_statement.h"
#include "records/contact_rows.h"

#include <QList>
#include <QString>

namespace parlumo {

class SqlDialect;

// The columns of the contact list, in the order the import fills them by position.
inline const QString kContactColumns = QStringLiteral("mobno,tname,othertel,memo,id,intime,uid,tid");

// The address book of one account, `telbook` (its groups are a group tree, see tree_table.h;
// adding and changing contacts, see contact_rows.h). Contacts are listed in the order they were
// entered. Every call raises DatabaseError.
class AddressBook {
public:
    AddressBook(Database& database, QString uid) : database_(database), uid_(std::move(uid)) {}

    // The columns of a contact that the screens list, edit and carry (`uid` and `tid`: its account
    // and group).
    struct columns {
        static inline const QString id = QStringLiteral("id");
        static inline const QString mobno = QStringLiteral("mobno");
        static inline const QString tname = QStringLiteral("tname");
        static inline const QString othertel = QStringLiteral("othertel");
        static inline const QString memo = QStringLiteral("memo");
        static inline const QString uid = QStringLiteral("uid");
        static inline const QString tid = QStringLiteral("tid");
    };

    // Every contact of the account: number, name, other ways and remark.
    QList<ContactRow> all();
    // Files one contact into a group.
    void moveToGroup(qint64 id, int group);
    void remove(qint64 id);
    // The contacts filed directly in `group` (0: those in no group).
    void removeGroupContents(int group);

    // The account's contacts filed directly in `group`, the columns kContactColumns; group 0 (the
    // root) lists all of them.
    static ListStatement inGroup(const SqlDialect& dialect, const QString& uid, int group);
    // The account's contacts, in any group, whose name (or number) holds `key` literally; the key
    // is trimmed and an empty key lists them all. Read through the column's substring index
    // (kContactNameIndex, kContactNumberIndex) where the key is long enough for it.
    static ListStatement
    search(const SqlDialect& dialect, const QString& uid, bool byName, const QString& key);

private:
    Database& database_;
    QString uid_;
};

} // namespace parlumo
