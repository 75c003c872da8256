#pragma once

#include "database/change_families.h"
#include "database/database_location.h"
#include "database/sql_text.h"

#include <QString>
#include <QStringList>

namespace parlumo {

// A text column that substring searches read through an index: `column` of `table`, whose rows
// are keyed by `keyColumn`.
struct SubstringIndex {
    QString table;
    QString keyColumn;
    QString column;
};

// What the statements of data/ write differently on each database engine: column types and
// defaults, the settings of a new connection, where the layout version is kept, copies, substring
// indexes and the searches through them. Every other statement is the same text on every engine. Dates are
// "yyyy-MM-dd HH:mm:ss" text everywhere, so date ranges compare as text.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // A key column that numbers new rows by itself.
    virtual QString serialKey(const QString& column) const = 0;
    // A column's default: the local time of the insert, "yyyy-MM-dd HH:mm:ss".
    virtual QString localTimeDefault() const = 0;
    // The "intime" column: text, the local time of the insert when the statement gives none.
    QString insertTime() const { return QStringLiteral("intime TEXT DEFAULT ") + localTimeDefault(); }
    // An expression of a text column that an index holds in its place: short whatever the text's
    // length (a server's index entry has a bound), equal for equal texts and almost never for
    // others, so that a search by it also compares the texts themselves.
    virtual QString textKey(const QString& column) const { return column; }
    // A check that the column holds a time as the tables store it, "yyyy-MM-dd HH:mm:ss".
    virtual QString timeShape(const QString& column) const = 0;
    // Run on each new connection.
    virtual QStringList connectionSetup() const = 0;
    // The statement text as this engine reads it: where a function or operator of the common text
    // is spelt otherwise here.
    virtual QString adapted(const QString& statement) const { return statement; }
    // The table that records the layout version, or empty when the engine keeps it elsewhere.
    virtual QString layoutTable() const { return {}; }
    // The layout version of the database (one row, one value), and the statements that set it.
    virtual QString readLayoutVersion() const = 0;
    virtual QStringList writeLayoutVersion(int version) const = 0;
    // The names of the tables that hold rows of their own, one a row: not those the engine makes
    // for an index and fills from the others (SQLite's virtual tables and their shadow tables).
    virtual QString tableNames() const = 0;
    // The column names of `table`, one a row in the column `columnNameField()`.
    virtual QString columnsOf(const QString& table) const = 0;
    virtual int columnNameField() const = 0;
    // A consistent copy of the whole database into the file bound to its one placeholder; empty
    // where the engine keeps its own copies (a server's backups).
    virtual QString copyInto() const = 0;
    // Run first in a transaction that reads the whole database: its reads are one snapshot, and it
    // writes nothing. Empty where a transaction's reads are one snapshot already (the file's).
    virtual QString readSnapshot() const { return {}; }
    // After rows came into `table` with their keys: a query whose rows are the statements (one a
    // row) that make the numbers its columns give new rows continue after the largest there.
    // Empty where the engine does it by itself (the file's AUTOINCREMENT).
    virtual QString continueKeys(const QString& /*table*/) const { return {}; }
    // A transaction that takes the right to change the layout at once, so that two programs that
    // start it together run it one after the other.
    virtual QStringList beginWriting() const = 0;
    // A transaction that reads the largest key of a table and then writes the next one: two
    // programs that start it together run it one after the other rather than both taking the key.
    virtual QStringList beginNumbering() const = 0;
    // A transaction that claims rows of a queue for one worker (see claimedRows()): on the file it
    // takes the right to write at once, so two claimers never read the same rows as free. Empty
    // for the driver's own BEGIN.
    virtual QStringList beginClaiming() const = 0;
    // What ends a select of rows that such a transaction claims: on the server it locks them and
    // passes over the rows that another claimer's transaction holds, so two claimers take disjoint
    // rows without waiting for each other. Empty where the transaction holds the whole database.
    virtual QString claimedRows() const { return {}; }
    // The key of the row that the last insert on the connection made, the statement that reads it
    // after the insert; empty where the driver reports it with the insert.
    virtual QString lastInsertKey() const { return {}; }

    // The statements that have every statement changing one of the tables announce it, once, on
    // its family's channel when its transaction commits; none where the engine cannot announce.
    virtual QStringList changeNotices(const QList<ChangedTables>& families) const = 0;
    // The statements that store a column's long values apart from their rows and uncompressed:
    // numbers of a batch, which the server's compression takes milliseconds to shrink by a third;
    // none where the engine stores long values as they come.
    virtual QStringList uncompressed(const QString& table, const QString& column) const {
        Q_UNUSED(table);
        Q_UNUSED(column);
        return {};
    }

    // The statements that make the substring index of a column, fill it from the rows already
    // there, and keep it in step with every insert, update and delete of the table.
    virtual QStringList substringIndex(const SubstringIndex& index) const = 0;
    // "select <fields> from <table> where <the column holds `key`>", the key matched literally
    // as containsCondition() matches it, read through the column's index where the index can
    // answer the key, and otherwise in the order of the table's key; the caller goes on with
    // " and <condition>" and its order.
    virtual SqlText
    selectHolding(const QString& fields, const SubstringIndex& index, const QString& key) const = 0;
    // The table named in a "from" so that the rows are read in the order of its key, which a
    // list ordered by that key then gives without sorting them first.
    virtual QString inKeyOrder(const QString& table) const = 0;
};

// The local database file.
const SqlDialect& sqliteDialect();
// A team's PostgreSQL database.
const SqlDialect& postgresqlDialect();
const SqlDialect& dialectOf(DatabaseEngine engine);

} // namespace parlumo
