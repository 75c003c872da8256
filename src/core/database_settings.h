#pragma once

#include "data/database_location.h"

#include <QString>

namespace parlumo {

class Settings;

// The database that the settings name, section "database": "engine=postgresql" with either
// "service" (a service of pg_service.conf) or "host", "port", "name" and "user", and "options"
// passed to libpq as they are. Without it, or with another engine, the file "db.db" of the
// program folder.
DatabaseLocation configuredDatabase(const Settings& settings, const QString& programFolder);

} // namespace parlumo
