/*
 * Builds the WHERE and ORDER BY fragments of statements: the column name goes into the SQL text,
 * each compared value goes to SqlText::value.
 */
#include "database/conditions.h"

#include <QDateTime>

namespace parlumo {

SqlText accountCondition(const QString& uid, const QString& column) {
    return SqlText(column + QStringLiteral("=")).value(uid.trimmed());
}

SqlText accountOrGuestCondition(const QString& uid, const QString& column) {
    return SqlText(QStringLiteral("(") + column + QStringLiteral("="))
        .value(uid.trimmed())
        .add(QStringLiteral(" or ") + column + QStringLiteral("="))
        .value(kGuestAccount)
        .add(QStringLiteral(")"));
}

// One day d gives column>'d 00:00:00' and column<'d 23:59:59', so rows stamped at that exact
// midnight or last second fall outside.
SqlText dateRangeCondition(const QDate& firstDay, const QDate& lastDay, const QString& column) {
    const QString format = QStringLiteral("yyyy-MM-dd");
    return SqlText(column + QStringLiteral(">"))
        .value(firstDay.toString(format) + QStringLiteral(" 00:00:00"))
        .add(QStringLiteral(" and ") + column + QStringLiteral("<"))
        .value(lastDay.toString(format) + QStringLiteral(" 23:59:59"));
}

SqlText containsCondition(const QString& column, const QString& key) {
    // Backslash is doubled first, or it would double the backslashes added for % and _; the key
    // 50%_a gives the pattern %50\%\_a%.
    QString escaped = key;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return SqlText(column + QStringLiteral(" like "))
        .value(QLatin1Char('%') + escaped + QLatin1Char('%'))
        .add(QStringLiteral(" escape '\\'"));
}

// instr gives the key's position counted from 1, or 0 when absent, so no wildcard escaping is
// needed.
SqlText instrCondition(const QString& column, const QString& key) {
    return SqlText(QStringLiteral("instr(") + column + QStringLiteral(","))
        .value(key)
        .add(QStringLiteral(")>0"));
}

QString newestFirst(const QString& keyColumn) {
    return QStringLiteral(" order by ") + keyColumn + QStringLiteral(" desc");
}

QString databaseTimestamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace parlumo
