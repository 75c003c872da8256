/*
 * Turns the settings' "database" section into a DatabaseLocation: a PostgreSQL server when the
 * engine names it, else the program folder's db.db; withKeyringPassword then adds a keyring
 * password to a server location.
 */
#include "core/database_settings.h"

#include "core/program_file.h"
#include "core/secret_store.h"
#include "core/settings.h"

namespace parlumo {

DatabaseLocation configuredDatabase(const Settings& settings, const QString& programFolder) {
    const QString section = QStringLiteral("database");
    const auto read = [&](const char* key) {
        return settings.ReadSetting(section, QLatin1String(key)).trimmed();
    };
    // The engine is compared without case, so "PostgreSQL" counts; a missing or empty engine falls
    // to the file.
    if (read("engine").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        return DatabaseLocation::file(programFile(programFolder, QStringLiteral("db.db")));
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.service = read("service");
    location.hosts = hostList(read("host"));
    location.ports = portList(read("port"));
    location.name = read("name");
    location.user = read("user");
    location.options = read("options");
    return location;
}

DatabaseLocation withKeyringPassword(DatabaseLocation location, SecretStore& secrets) {
    // Only a server location asks the keyring; a missing entry gives an empty password.
    if (location.onServer())
        location.password = secrets.read(location.describe()).value_or(QString());
    return location;
}

} // namespace parlumo
