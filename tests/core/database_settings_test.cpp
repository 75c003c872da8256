/*
 * Checks that a PostgreSQL location read from the settings file's database section is equal to one
 * parsed from a single address. The section gives comma-separated host and port lists, one with a
 * blank after the comma, and the address lists the same host:port pairs.
 */
#include "core/database_settings.h"
#include "core/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

// The settings' lists name the same database as the address that lists the hosts.
TEST(TeamDatabaseSettingsTest, HostAndPortListsOfTheSettingsAreTheAddresssHosts) {
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("ovarn.ini")));
    settings.WriteSetting("database", "engine", "postgresql");
    settings.WriteSetting("database", "host", "a.example.com, b.example.com");
    settings.WriteSetting("database", "port", "5432,5433");
    settings.WriteSetting("database", "name", "parlumo");
    settings.WriteSetting("database", "user", "zhang");
    const DatabaseLocation configured = configuredDatabase(settings, folder.path());
    EXPECT_EQ(configured,
              std::get<DatabaseLocation>(parseDatabaseAddress(
                  QStringLiteral("postgresql://zhang@a.example.com:5432,b.example.com:5433/parlumo"))));
}

} // namespace
} // namespace parlumo
