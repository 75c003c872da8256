#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace parlumo {

enum class DatabaseEngine { Sqlite, Postgresql };

// Where the program's records live: the local SQLite file (the default), or a PostgreSQL database
// that a team shares. The server's password is here only when the keyring keeps it; else libpq
// reads it from ~/.pgpass.
struct DatabaseLocation {
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    QString filePath; // the SQLite file

    // The PostgreSQL database: a service of pg_service.conf, or hosts, ports, name and user; each
    // left empty takes libpq's default. libpq tries the hosts in order: a primary and its standbys,
    // so that the program finds the primary after a failover. `ports` holds one port for every
    // host, or one for each (0: libpq's default). `options` go to libpq as they are
    // ("sslmode=require").
    QString service;
    QStringList hosts;
    QList<int> ports;
    QString name;
    QString user;
    QString options;
    QString password; // from the keyring; never shown nor written anywhere

    static DatabaseLocation file(const QString& path);

    bool onServer() const { return engine == DatabaseEngine::Postgresql; }
    // How messages name the database: the file's path, or "postgresql://user@host:port/name",
    // each host with its port ("postgresql://user@a:5432,b:5433/name"), as libpq writes several
    // hosts ("postgresql://?service=NAME" for a service alone); never the password.
    QString describe() const;
    // The libpq connection parameters beyond hosts, name and user, "key=value" separated by ";" as
    // Qt's PostgreSQL driver takes them: a connect time-out of a few seconds, keepalives and a user
    // time-out that give up a line that stopped answering in about ten seconds
    // (kServerLineTimeouts), the ports, and with several hosts target_session_attrs=read-write (the
    // program writes: a standby is passed over). A key that `options` give takes their value
    // instead.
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

// What a "--database" option names: a "postgresql://" (or "postgres://") address, with hosts
// ("host1:port1,host2:port2"), database, user and query parameters (service=, host=, port=, and
// any libpq option), or a file path. A password in the address is refused, as is an address that
// cannot be read: the reason.
std::variant<DatabaseLocation, QString> parseDatabaseAddress(const QString& address);

// libpq's comma-separated lists of hosts and of ports ("a, b" and "5432,5433"), each item trimmed;
// an empty text is no list. A port that is no number is libpq's default (0).
QStringList hostList(const QString& text);
QList<int> portList(const QString& text);

} // namespace parlumo
