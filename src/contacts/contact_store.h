#pragma once

#include "contacts/sheet_import.h"

namespace parlumo {

// The address book as the spreadsheet import sees it (handed in by the program): where imported
// contacts go, and the list to show them once stored.
class ContactStore {
public:
    virtual ~ContactStore() = default;
    // The account and the group that the contacts of an import join, read when it starts.
    virtual ContactTarget importTarget() const = 0;
    // An import stored its contacts.
    virtual void contactsImported() = 0;
};

} // namespace parlumo
