#pragma once

#include "records/reply_log.h"

#include <QList>
#include <QString>

namespace parlumo {

class Database;
class UnsavedJournal;

// The replies of one answer of the reply box, and whether the answer ended with a record it
// could not read (too few fields, an empty record such as the one after the last "<br>").
struct ReplyBoxAnswer {
    QList<ReceivedReply> replies;
    bool endedEarly = false;
};

// An answer holds records when its first "|" stands at its second position or later; anything
// else (empty, a result code) means no replies.
bool holdsReplies(const QString& answer);

// Records end at "<br>" only; each has the fields number, text, port and time at "|", blanks
// kept. Reading stops at the first record without four fields.
ReplyBoxAnswer readReplyBox(const QString& answer);

// The reply's time as "yyyy-MM-dd HH:mm:ss" when it can be read as a date and time, else as it
// came.
QString normalisedReplyTime(const QString& time);

// What storing an answer's replies did.
struct StoredReplies {
    int count = 0;
    // Each sender once, by the address book's name where it has one, else by number, in the order
    // the replies arrived.
    QStringList senders;
};

// Stores the replies of an answer that holds some for the account, in order and in one
// transaction, up to the first that cannot be read or stored (those before it stay); the numbers
// of the stored replies that ask for no further messages go on the opt-out list. When the
// database refuses them and a journal of unsaved rows is given, every reply of the answer is kept
// there instead, to be written when the database answers again (each has a key, so one that was
// stored after all is not stored twice), and counts as arrived. Touches no widget: it runs on a
// worker, on that worker's connection.
StoredReplies storeReplyBox(Database& database,
                            const QString& uid,
                            const QString& answer,
                            const QStringList& unsubscribeWords,
                            UnsavedJournal* unsaved = nullptr);

} // namespace parlumo
