#pragma once

#include "database/database_location.h"

#include <QString>

namespace parlumo {

class SecretStore;
class Settings;

// The database that the settings name, section "database": "engine=postgresql" with either
// "service" (a service of pg_service.conf) or "host", "port", "name" and "user", and "options"
// passed to libpq as they are. "host" and "port" may be libpq's lists ("a,b" and "5432,5433"):
// the program then connects to the first that takes writes. Without it, or with another engine, the file "db.db" of the
// program folder.
DatabaseLocation configuredDatabase(const Settings& settings, const QString& programFolder);

// `location` with the password that the keyring keeps for a server under the address that names it
// (DatabaseLocation::describe(), "postgresql://user@host:port/name" or
// "postgresql://?service=NAME"). Without such an entry, or without a keyring, libpq finds the
// password in ~/.pgpass as before. The file asks the keyring nothing.
DatabaseLocation withKeyringPassword(DatabaseLocation location, SecretStore& secrets);

} // namespace parlumo
