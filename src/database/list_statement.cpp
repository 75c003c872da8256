/*
 * Wraps the list's row statement as a subquery, selects the given fields from it with an optional
 * condition, and puts the list's order last.
 */
#include "database/list_statement.h"

namespace parlumo {

SqlText ListStatement::select(const QStringList& fields, const SqlText& condition) const {
    SqlText statement(QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from ("));
    statement.add(rows).add(QStringLiteral(") as listed"));
    if (!condition.text().isEmpty())
        statement.add(QStringLiteral(" where ")).add(condition);
    return statement.add(QStringLiteral(" order by ") + order);
}

} // namespace parlumo
