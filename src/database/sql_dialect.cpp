#include "database/sql_dialect.h"

#include "database/conditions.h"

namespace parlumo {

namespace {

// An FTS5 table of the column's trigrams (every run of three characters, case folded), read by
// the row keys alone: with detail=none it holds no positions, the least that answers whether a
// row holds a trigram.
QString trigramTable(const SubstringIndex& index) {
    return index.table + QLatin1Char('_') + index.column + QStringLiteral("_substrings");
}

// The distinct runs of three characters (code points) of `key`, each an FTS5 string: in double
// quotes, a double quote doubled. None when the key is shorter than three characters.
QStringList trigramStrings(const QString& key) {
    const QList<uint> codePoints = key.toUcs4();
    QStringList trigrams;
    for (qsizetype at = 0; at + 3 <= codePoints.size(); ++at) {
        QString trigram =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData() + at), 3);
        trigram.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        trigrams << QLatin1Char('"') + trigram + QLatin1Char('"');
    }
    trigrams.removeDuplicates();
    return trigrams;
}

class SqliteDialect final : public SqlDialect {
public:
    QString serialKey(const QString& column) const override {
        return column + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString localTimeDefault() const override { return QStringLiteral("(datetime('now','localtime'))"); }
    QString timeShape(const QString& column) const override {
        return column + QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
                                       "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'");
    }
    // In WAL mode a commit is in the log file when it returns, safe from the program ending at
    // any moment; the log is synced to the disk at each checkpoint rather than at every commit.
    QStringList connectionSetup() const override {
        return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL")};
    }
    QString readLayoutVersion() const override { return QStringLiteral("PRAGMA user_version"); }
    QStringList writeLayoutVersion(int version) const override {
        return {QStringLiteral("PRAGMA user_version = %1").arg(version)};
    }
    QString tableNames() const override {
        return QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table' "
                              "AND name NOT LIKE 'sqlite_%'");
    }
    QString columnsOf(const QString& table) const override {
        return QStringLiteral("PRAGMA table_info(\"%1\")").arg(table);
    }
    int columnNameField() const override { return 1; }
    QString copyInto() const override { return QStringLiteral("VACUUM INTO ?"); }
    QStringList beginWriting() const override { return {QStringLiteral("BEGIN IMMEDIATE")}; }
    QStringList beginNumbering() const override { return beginWriting(); }
    QStringList beginClaiming() const override { return beginWriting(); }
    // The file has no listeners: each program reads it when its user asks.
    QStringList changeNotices(const QList<ChangedTables>&) const override { return {}; }

    // "not indexed": read by the rowid, never through an index such as the account's, which holds
    // nearly every row of a file and gives them in another order.
    QString inKeyOrder(const QString& table) const override { return table + QStringLiteral(" not indexed"); }

    // An external-content FTS5 table (it keeps no copy of the text) that triggers keep in step.
    QStringList substringIndex(const SubstringIndex& index) const override {
        const QString name = trigramTable(index);
        const QString insertNew = QStringLiteral("INSERT INTO %1(rowid, %3) VALUES (new.%2, new.%3);")
                                      .arg(name, index.keyColumn, index.column);
        const QString deleteOld =
            QStringLiteral("INSERT INTO %1(%1, rowid, %3) VALUES ('delete', old.%2, old.%3);")
                .arg(name, index.keyColumn, index.column);
        const QString trigger = QStringLiteral("CREATE TRIGGER %1_%2 AFTER %3 ON %4 BEGIN %5 END");
        return {
            QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='%4', "
                           "tokenize='trigram', detail=none, columnsize=0)")
                .arg(name, index.column, index.table, index.keyColumn),
            QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(name),
            trigger.arg(name, QStringLiteral("insert"), QStringLiteral("INSERT"), index.table, insertNew),
            trigger.arg(name, QStringLiteral("delete"), QStringLiteral("DELETE"), index.table, deleteOld),
            trigger.arg(name,
                        QStringLiteral("update"),
                        QStringLiteral("UPDATE OF %1, %2").arg(index.keyColumn, index.column),
                        index.table,
                        deleteOld + QLatin1Char(' ') + insertNew),
        };
    }

    // The index gives the rows that hold every trigram of the key, whatever their case or order;
    // the literal condition then keeps those that hold the key itself. A key of fewer than three
    // characters has no trigram: the table is read. "not indexed": the table is read by its key
    // (by the keys the index gives, or in key order), never through another of its indexes, such
    // as the account's: that one holds nearly every row of a file, and what it gives would have to
    // be sorted by key again before a first row of the list comes.
    SqlText
    selectHolding(const QString& fields, const SubstringIndex& index, const QString& key) const override {
        const QString select =
            QStringLiteral("select %1 from %2 not indexed where ").arg(fields, index.table);
        const QStringList trigrams = trigramStrings(key);
        if (trigrams.isEmpty())
            return SqlText(select).add(containsCondition(index.column, key));
        return SqlText(select + QStringLiteral("%1 in (select rowid from %2 where %2 match ")
                                    .arg(index.keyColumn, trigramTable(index)))
            .value(trigrams.join(QStringLiteral(" AND ")))
            .add(QStringLiteral(") and "))
            .add(containsCondition(index.column, key));
    }
};

} // namespace

const SqlDialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace parlumo
