#pragma once

#include "numbers/number_set.h"
#include "sms/send_groups.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace parlumo {

class Database;
class UnsavedJournal;

// How far back a number counts as having received the text already.
inline constexpr qint64 kRecentSendSeconds = 24 * 60 * 60;

// The numbers of a send's groups that received their group's text, as the job sends it (merged,
// for a text with merge fields), in a batch the gateway accepted at `now` minus 24 hours or later:
// logged in the sent log, or kept in the journal of unsaved rows while the database was away. A
// text is compared as the sent log keeps it, by its first 255 characters. A sent log that cannot
// be read is logged and leaves the journal's batches alone to look at.
NumberSet recentlySentNumbers(Database& database,
                              const UnsavedJournal* unsaved,
                              const QString& uid,
                              const QList<SendGroup>& groups,
                              const QDateTime& now);

} // namespace parlumo
