#include "grids/record_census.h"

#include "database/database.h"

#include <algorithm>
#include <functional>

namespace parlumo {

namespace {

// The stop flag is looked at once per this many rows.
constexpr int kRowsBetweenStops = 4096;

} // namespace

// Keys in their own order, rising or falling, are listed once each; other orders (a join, a sort
// on another column) are looked at in a sorted copy.
RecordKeys recordKeys(QList<qint64> keys) {
    RecordKeys listed{std::move(keys), {}};
    if (std::adjacent_find(listed.keys.cbegin(), listed.keys.cend(), std::greater_equal<>()) ==
            listed.keys.cend() ||
        std::adjacent_find(listed.keys.cbegin(), listed.keys.cend(), std::less_equal<>()) ==
            listed.keys.cend())
        return listed;
    QList<qint64> sorted = listed.keys;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.cbegin(), sorted.cend()) == sorted.cend())
        return listed;
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (sorted[i] == sorted[i - 1])
            listed.shared.insert(sorted[i], {});
    for (qsizetype at = 0; at < listed.keys.size(); ++at) {
        const auto shared = listed.shared.find(listed.keys[at]);
        if (shared != listed.shared.end())
            shared->append(static_cast<int>(at));
    }
    return listed;
}

KeysRead readKeys(Database& database, const SqlText& keysStatement, const std::atomic<bool>& stop) {
    KeysRead read;
    try {
        Rows rows = database.read(keysStatement);
        QList<qint64> keys;
        while (!stop) {
            int count = 0;
            while (count < kRowsBetweenStops && rows.next()) {
                keys.append(rows.value(0).toLongLong());
                ++count;
            }
            if (count < kRowsBetweenStops)
                break;
        }
        rows.finish();
        if (!stop)
            read.keys = recordKeys(std::move(keys));
    } catch (const DatabaseError& error) {
        read.failure = error;
    }
    return read;
}

} // namespace parlumo
