#pragma once

#include <QString>
#include <variant>

namespace parlumo {

enum class DatabaseEngine { Sqlite, Postgresql };

// Where the program's records live: the local SQLite file (the default), or a PostgreSQL database
// that a team shares. The server's password is here only when the keyring keeps it; else libpq
// reads it from ~/.pgpass.
struct DatabaseLocation {
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    QString filePath; // the SQLite file

    // The PostgreSQL database: a service of pg_service.conf, or host, port, name and user; each
    // left empty takes libpq's default. `options` go to libpq as they are ("sslmode=require").
    QString service;
    QString host;
    int port = 0;
    QString name;
    QString user;
    QString options;
    QString password; // from the keyring; never shown nor written anywhere

    static DatabaseLocation file(const QString& path);

    bool onServer() const { return engine == DatabaseEngine::Postgresql; }
    // How messages name the database: the file's path, or "postgresql://user@host:port/name"
    // ("postgresql://?service=NAME" for a service alone); never the password.
    QString describe() const;
    // The libpq connection parameters beyond host, port, name and user, "key=value" separated
    // by ";" as Qt's PostgreSQL driver takes them: a connect time-out of a few seconds, and
    // keepalives and a user time-out that give up a line that stopped answering in about ten
    // seconds (kServerLineTimeouts). A key that `options` give takes their value instead.
    QString connectOptions() const;

    friend bool operator==(const DatabaseLocation&, const DatabaseLocation&) = default;
};

// The seconds a connection to the server may take before it is given up.
inline constexpr int kServerConnectTimeoutSeconds = 5;

// How a connection notices that the line to the server went dead, where the kernel can see it (a
// real network; not the loopback, whose kernel answers for the far end). An idle connection sends
// a keepalive after 4 s of silence and gives up after 3 unanswered ones 2 s apart (10 s); one whose
// bytes go unacknowledged for 10 s gives up then, where keepalives would wait for minutes.
inline constexpr const char* kServerLineTimeouts[][2] = {
    {"keepalives", "1"},
    {"keepalives_idle", "4"},
    {"keepalives_interval", "2"},
    {"keepalives_count", "3"},
    {"tcp_user_timeout", "10000"},
};

// What a "--database" option names: a "postgresql://" (or "postgres://") address, with host,
// port, database, user and query parameters (service=, and any libpq option), or a file path.
// A password in the address is refused, as is an address that cannot be read: the reason.
std::variant<DatabaseLocation, QString> parseDatabaseAddress(const QString& address);

} // namespace parlumo
