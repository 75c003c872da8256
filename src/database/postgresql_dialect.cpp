#include "database/conditions.h"
#include "database/sql_dialect.h"

#include <QTimeZone>

namespace parlumo {

namespace {

// Any number the program's advisory locks share no value with: the lock that one layout change
// at a time holds.
constexpr qint64 kLayoutLock = 0x5061726c756d6fLL; // "Parlumo"
// The lock that one numbering transaction at a time holds (a new group's number).
constexpr qint64 kNumberingLock = kLayoutLock + 1;

QString substringIndexName(const SubstringIndex& index) {
    return index.table + QLatin1Char('_') + index.column + QStringLiteral("_substrings");
}

// The time zone of this computer, so that an insert's "intime" is its local time, as on the file.
QString localTimeZone() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty() && !id.contains('\''))
        return QLatin1Char('\'') + QString::fromLatin1(id) + QLatin1Char('\'');
    const int seconds = QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTime());
    return QStringLiteral("INTERVAL '%1 seconds'").arg(seconds);
}

class PostgresqlDialect final : public SqlDialect {
public:
    QString serialKey(const QString& column) const override {
        return column + QStringLiteral(" BIGSERIAL PRIMARY KEY");
    }
    QString localTimeDefault() const override {
        return QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')");
    }
    QString textKey(const QString& column) const override { return QStringLiteral("md5(%1)").arg(column); }
    QString timeShape(const QString& column) const override {
        return column +
               QStringLiteral(" ~ '^[0-9]{4}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'");
    }
    QStringList connectionSetup() const override {
        return {QStringLiteral("SET TIME ZONE ") + localTimeZone(),
                QStringLiteral("SET client_min_messages = warning")};
    }
    // SQLite's like folds the case of the 26 Latin letters alone, which ilike does here in the
    // collation "C" (in the database's own it would fold every letter: É and é); instr is strpos.
    QString adapted(const QString& statement) const override {
        QString text = statement;
        text.replace(QStringLiteral(" like ?"), QStringLiteral(" ilike ? COLLATE \"C\""));
        text.replace(QStringLiteral("instr("), QStringLiteral("strpos("));
        return text;
    }
    QString layoutTable() const override { return QStringLiteral("parlumo_layout"); }
    QString readLayoutVersion() const override {
        return QStringLiteral("SELECT max(version) FROM parlumo_layout");
    }
    QStringList writeLayoutVersion(int version) const override {
        return {QStringLiteral("CREATE TABLE IF NOT EXISTS parlumo_layout (version INTEGER NOT NULL)"),
                QStringLiteral("DELETE FROM parlumo_layout"),
                QStringLiteral("INSERT INTO parlumo_layout (version) VALUES (%1)").arg(version)};
    }
    QString tableNames() const override {
        return QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()");
    }
    QString columnsOf(const QString& table) const override {
        return QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                              "current_schema() AND table_name = lower('%1') ORDER BY ordinal_position")
            .arg(table);
    }
    int columnNameField() const override { return 0; }
    QString copyInto() const override { return {}; }
    QString readSnapshot() const override {
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    }
    // The sequence of each serial column goes on after the column's largest key; a table without
    // rows keeps its sequences as they are.
    QString continueKeys(const QString& table) const override {
        return QStringLiteral(
                   "SELECT format('SELECT setval(%L, max(%I)) FROM %I HAVING max(%I) IS NOT NULL', "
                   "sequence, column_name, table_name, column_name) "
                   "FROM (SELECT table_name::text, column_name::text, "
                   "pg_get_serial_sequence(quote_ident(table_name::text), column_name::text) AS sequence "
                   "FROM information_schema.columns "
                   "WHERE table_schema = current_schema() AND table_name = lower('%1')) serial "
                   "WHERE sequence IS NOT NULL")
            .arg(table);
    }
    // The lock goes with the transaction: a second program waits for the first one's commit, then
    // finds the layout done.
    QStringList beginWriting() const override {
        return {QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kLayoutLock)};
    }
    // Without the lock every program but one would fail on the key and try again, and a slow one
    // could lose every time.
    QStringList beginNumbering() const override {
        return {QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kNumberingLock)};
    }
    // The driver's own BEGIN: a claim locks its rows one by one as it takes them (claimedRows()).
    QStringList beginClaiming() const override { return {}; }
    QString claimedRows() const override { return QStringLiteral(" for update skip locked"); }
    QString lastInsertKey() const override { return QStringLiteral("SELECT lastval()"); }

    // A statement-level trigger per table: NOTIFY is sent at commit, and the server folds the
    // notices of one transaction on one channel into one, so a batch of rows announces once.
    QStringList changeNotices(const QList<ChangedTables>& families) const override {
        QStringList statements{QStringLiteral(
            "CREATE OR REPLACE FUNCTION parlumo_announce_change() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN PERFORM pg_notify(TG_ARGV[0], ''); RETURN NULL; END $$")};
        for (const ChangedTables& family : families)
            for (const QString& table : family.tables)
                statements << QStringLiteral("CREATE TRIGGER %1_changes AFTER INSERT OR UPDATE OR DELETE "
                                             "ON %1 FOR EACH STATEMENT EXECUTE FUNCTION "
                                             "parlumo_announce_change('%2')")
                                  .arg(table, family.channel);
        return statements;
    }
    QString inKeyOrder(const QString& table) const override { return table; }

    QStringList uncompressed(const QString& table, const QString& column) const override {
        return {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET STORAGE EXTERNAL").arg(table, column)};
    }

    // A trigram index (pg_trgm) answers ilike itself; in the collation of the searches (see
    // adapted()), which the planner matches. Its trigrams are folded wider than the searches
    // fold, so it gives every row that may hold the key and the condition keeps those that do.
    QStringList substringIndex(const SubstringIndex& index) const override {
        return {
            QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3 COLLATE \"C\" gin_trgm_ops)")
                .arg(substringIndexName(index), index.table, index.column)};
    }
    SqlText
    selectHolding(const QString& fields, const SubstringIndex& index, const QString& key) const override {
        return SqlText(QStringLiteral("select %1 from %2 where ").arg(fields, index.table))
            .add(containsCondition(index.column, key));
    }
};

} // namespace

const SqlDialect& postgresqlDialect() {
    static const PostgresqlDialect dialect;
    return dialect;
}

const SqlDialect& dialectOf(DatabaseEngine engine) {
    return engine == DatabaseEngine::Postgresql ? postgresqlDialect() : sqliteDialect();
}

} // namespace parlumo
