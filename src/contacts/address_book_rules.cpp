/*
 * Keeps the rules of the contact list that need no screen: the check of a typed number, the column
 * and edit setup of the list, and the question asked before a group is deleted.
 */
#include "contacts/address_book_rules.h"

#include "records/address_book.h"
namespace parlumo {

ContactNumberCheck checkContactNumber(const QString& mobno) {
    if (mobno.isEmpty())
        return ContactNumberCheck::Empty;
    // Points are counted during the scan; any other non-digit ends the check at once, so "13a.8"
    // is NotANumber before the points are weighed.
    int points = 0;
    for (const QChar c : mobno) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return ContactNumberCheck::NotANumber;
    }
    // A single point is allowed only inside the text: "138.5" passes, while "138." and "1.3.8"
    // fail.
    const bool pointAtEdge = mobno.startsWith(QLatin1Char('.')) || mobno.endsWith(QLatin1Char('.'));
    return points <= 1 && !pointAtEdge ? ContactNumberCheck::Accepted : ContactNumberCheck::NotANumber;
}

RecordListConfig contactList() {
    RecordListConfig config;
    config.columns = {{AddressBook::columns::mobno, QStringLiteral("号码"), 14},
                      {AddressBook::columns::tname, QStringLiteral("姓名"), 18},
                      {AddressBook::columns::othertel, QStringLiteral("其它联系方式"), 25},
                      {AddressBook::columns::memo, QStringLiteral("备注"), 100}};
    config.keyField = AddressBook::columns::id;
    config.numbersField = AddressBook::columns::mobno;
    // uid and tid are not shown as columns; storeContact reads both from a new row's fields when
    // it inserts that row.
    config.carriedFields = {AddressBook::columns::uid, AddressBook::columns::tid};
    config.draggable = true;
    config.multiSelectClicks = true;
    config.editableFields = {AddressBook::columns::mobno,
                             AddressBook::columns::tname,
                             AddressBook::columns::othertel,
                             AddressBook::columns::memo};
    return config;
}

QString deleteGroupQuestion(const QString& caption) {
    return QStringLiteral("请注意！！将删除分类下全部内容。将不可恢复。您确认要删除\"") + caption +
           QStringLiteral("\"吗?");
}

} // namespace parlumo
