#pragma once

#include "database/database.h"
#include "database/sql_text.h"

#include <QHash>
#include <QList>
#include <atomic>
#include <optional>

namespace parlumo {

// The keys of a list's rows in the list's order, with the positions of the keys that several rows
// share (a reply listed once per contact of its number).
struct RecordKeys {
    QList<qint64> keys;
    QHash<qint64, QList<int>> shared;
};

// The keys in order, with the positions of those listed more than once.
RecordKeys recordKeys(QList<qint64> keys);

// What a census of a list's keys found: every key, or why they could not be read; neither when it
// was stopped.
struct KeysRead {
    std::optional<RecordKeys> keys;
    std::optional<DatabaseError> failure;
};

// Reads the keys of every row of a statement, on the calling thread's connection (a worker's, so a
// list of any length is counted off the window's thread). `stop` is looked at every few thousand
// rows.
KeysRead readKeys(Database& database, const SqlText& keysStatement, const std::atomic<bool>& stop);

} // namespace parlumo
