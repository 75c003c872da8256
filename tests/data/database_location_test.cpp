// The connection parameters of a team's database: our time-outs for a dead line, and the user's
// options taking their place key by key.
#include "data/database_location.h"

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

} // namespace
} // namespace parlumo
