#include "data/sql_dialect.h"

namespace parlumo {

namespace {

class SqliteDialect final : public SqlDialect {
public:
    QString serialKey(const QString& column) const override {
        return column + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString insertTime() const override {
        return QStringLiteral("intime TEXT DEFAULT (datetime('now','localtime'))");
    }
    // In WAL mode a commit is in the log file when it returns, safe from the program ending at
    // any moment; the log is synced to the disk at each checkpoint rather than at every commit.
    QStringList connectionSetup() const override {
        return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL")};
    }
    QString readLayoutVersion() const override { return QStringLiteral("PRAGMA user_version"); }
    QString writeLayoutVersion(int version) const override {
        return QStringLiteral("PRAGMA user_version = %1").arg(version);
    }
    QString tableNames() const override {
        return QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    }
    QString columnsOf(const QString& table) const override {
        return QStringLiteral("PRAGMA table_info(\"%1\")").arg(table);
    }
    int columnNameField() const override { return 1; }
    QString copyInto() const override { return QStringLiteral("VACUUM INTO ?"); }
    QString beginWriting() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
};

} // namespace

const SqlDialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace parlumo
