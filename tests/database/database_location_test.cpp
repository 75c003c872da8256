// The connection parameters of a team's database: our time-outs for a dead line, the user's
// options taking their place key by key; and the addresses that name one or several hosts.
#include "database/database_location.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

const QString kOurs = QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=4;keepalives_interval=2;"
                                     "keepalives_count=3;tcp_user_timeout=10000");

TEST(DatabaseLocationTest, ConnectOptionsGiveUpADeadLineAndLetTheUsersOptionsOverrideThem) {
    const struct {
        const char* name;
        QString service;
        QString options;
        QString expected;
    } cases[] = {
        {"none of the user's", {}, {}, kOurs},
        {"a service", QStringLiteral("team"), {}, kOurs + QStringLiteral(";service=team")},
        {"other options, after ours",
         {},
         QStringLiteral("sslmode=require application_name=desk"),
         kOurs + QStringLiteral(";sslmode=require;application_name=desk")},
        {"the user's time-outs in place of ours",
         {},
         QStringLiteral("keepalives_idle=30;connect_timeout=2 tcp_user_timeout=0"),
         QStringLiteral("keepalives=1;keepalives_interval=2;keepalives_count=3;"
                        "keepalives_idle=30;connect_timeout=2;tcp_user_timeout=0")},
        // A key is replaced whole, never one that merely begins like it.
        {"keepalives off, its settings kept",
         {},
         QStringLiteral("keepalives=0"),
         QStringLiteral("connect_timeout=5;keepalives_idle=4;keepalives_interval=2;keepalives_count=3;"
                        "tcp_user_timeout=10000;keepalives=0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseLocation location;
        location.engine = DatabaseEngine::Postgresql;
        location.service = c.service;
        location.options = c.options;
        EXPECT_EQ(location.connectOptions(), c.expected);
    }
}

struct DatabaseAddress {
    const char* name;
    const char* address;
    QStringList hosts;
    QList<int> ports;
    const char* described; // how messages and the keyring name it
    const char* options;   // what goes to libpq beside the hosts, name and user
};

class DatabaseAddressTest : public ::testing::TestWithParam<DatabaseAddress> {};

// One host stays as it was; several are tried in order, each with its port or all with one, and
// only a primary is taken unless the address asks for other servers.
TEST_P(DatabaseAddressTest, HostsAndPortsAreCarriedAsLibpqReadsThem) {
    const auto parsed = parseDatabaseAddress(QString::fromUtf8(GetParam().address));
    ASSERT_TRUE(std::holds_alternative<DatabaseLocation>(parsed)) << std::get<QString>(parsed).toStdString();
    const DatabaseLocation& location = std::get<DatabaseLocation>(parsed);
    EXPECT_EQ(location.hosts, GetParam().hosts);
    EXPECT_EQ(location.ports, GetParam().ports);
    EXPECT_EQ(location.describe(), QString::fromUtf8(GetParam().described));
    EXPECT_EQ(location.connectOptions(), kOurs + QLatin1Char(';') + QString::fromUtf8(GetParam().options));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses,
    DatabaseAddressTest,
    ::testing::Values(
        DatabaseAddress{"one_host_with_its_port",
                      "postgresql://zhang@db.example.com:5432/parlumo",
                      {"db.example.com"},
                      {5432},
                      "postgresql://zhang@db.example.com:5432/parlumo",
                      "port=5432"},
        DatabaseAddress{"one_host_on_the_default_port",
                      "postgres://zhang@db.example.com/parlumo?sslmode=verify-full",
                      {"db.example.com"},
                      {},
                      "postgresql://zhang@db.example.com/parlumo",
                      "sslmode=verify-full"},
        DatabaseAddress{"two_hosts_each_with_its_port",
                      "postgresql://zhang@a.example.com:5432,b.example.com:5433/parlumo",
                      {"a.example.com", "b.example.com"},
                      {5432, 5433},
                      "postgresql://zhang@a.example.com:5432,b.example.com:5433/parlumo",
                      "port=5432,5433;target_session_attrs=read-write"},
        DatabaseAddress{"the_second_on_the_default_port",
                      "postgresql://zhang@a.example.com:5432,b.example.com/parlumo",
                      {"a.example.com", "b.example.com"},
                      {5432, 0},
                      "postgresql://zhang@a.example.com:5432,b.example.com/parlumo",
                      "port=5432,;target_session_attrs=read-write"},
        DatabaseAddress{"hosts_and_one_port_as_parameters",
                      "postgresql:///parlumo?host=a.example.com,b.example.com&port=5432",
                      {"a.example.com", "b.example.com"},
                      {5432},
                      "postgresql://a.example.com:5432,b.example.com:5432/parlumo",
                      "port=5432;target_session_attrs=read-write"},
        DatabaseAddress{"other_servers_asked_for",
                      "postgresql://zhang@a.example.com,b.example.com/parlumo?target_session_attrs=any",
                      {"a.example.com", "b.example.com"},
                      {},
                      "postgresql://zhang@a.example.com,b.example.com/parlumo",
                      "target_session_attrs=any"},
        DatabaseAddress{"a_service_alone",
                      "postgresql://?service=team",
                      {},
                      {},
                      "postgresql://?service=team",
                      "service=team"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseAddressRefusalTest, APasswordOrAHostThatCannotBeReadIsRefused) {
    for (const char* address : {"postgresql://zhang:secret@a.example.com,b.example.com/parlumo",
                                "postgresql://zhang@a.example.com:x,b.example.com/parlumo",
                                "postgresql://zhang@a.example.com,b.example.com:99999/parlumo"}) {
        EXPECT_TRUE(std::holds_alternative<QString>(parseDatabaseAddress(QString::fromUtf8(address))))
            << address;
    }
}

} // namespace
} // namespace parlumo
