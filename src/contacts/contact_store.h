#pragma once

#include "data/contact_rows.h"

#include <QList>

namespace parlumo {

// Where the spreadsheet import puts the contacts it read (the address book, handed in by the
// program): all of them or none.
class ContactStore {
public:
    virtual ~ContactStore() = default;
    // Stores the rows in one transaction; true when every row is in the table.
    virtual bool storeContacts(const QList<ContactRow>& rows) = 0;
};

} // namespace parlumo
