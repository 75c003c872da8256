#pragma once

#include "database/sql_text.h"

#include <QStringList>

namespace parlumo {

// A list that a record grid pages through: the statement that selects its rows, and the list's
// order over the columns that statement selects ("sid desc"). The order goes last on every
// statement that reads the list: SQL keeps no order of a subquery's rows (a parallel plan on the
// server hands them out as its workers find them), so an order inside `rows` only decides which
// rows a limit there keeps.
struct ListStatement {
    SqlText rows;
    QString order;

    // The `fields` of the listed rows that `condition` keeps (every row when it is empty), in the
    // list's order.
    SqlText select(const QStringList& fields, const SqlText& condition = {}) const;
};

} // namespace parlumo
