#pragma once

#include "database/list_statement.h"

#include <QString>

namespace parlumo {

class Database;

// One reply as the reply box hands it out.
struct ReceivedReply {
    QString number;
    QString text;
    QString port;
    QString time;
};

// A new key for a fetched reply, unique among all replies.
QString newReplyKey();

// What the replies' search looks at.
enum class ReplySearch { ByNumber, ByText };

// The received replies, `backsms`.
class ReplyLog {
public:
    explicit ReplyLog(Database& database) : database_(database) {}

    // The columns of a listed reply that the screens show and read (`tname`: the sender's name
    // in the address book; `optout`: the opt-out list's mark of the number).
    struct columns {
        static inline const QString bid = QStringLiteral("bid");
        static inline const QString mobno = QStringLiteral("mobno");
        static inline const QString tname = QStringLiteral("tname");
        static inline const QString msp = QStringLiteral("msp");
        static inline const QString msg = QStringLiteral("msg");
        static inline const QString intime = QStringLiteral("intime");
        static inline const QString optout = QStringLiteral("optout");
    };

    // Stores a reply for the account; `time` is stored as given. A reply with a key (see
    // newReplyKey) is stored once: false when one of its key is stored already. Raises
    // DatabaseError.
    bool add(const QString& uid, const ReceivedReply& reply, const QString& time, const QString& key = {});
    void remove(qint64 bid);

    // The account's replies, with the name its own address book holds for each number and the
    // opt-out list's mark of the number, newest first; a reply listed once per contact of its
    // number comes once per name, in the names' order.
    static ListStatement all(const QString& uid);
    // The same, only replies whose number or text holds the key (case-sensitive).
    static ListStatement search(const QString& uid, ReplySearch by, const QString& key);

private:
    Database& database_;
};

} // namespace parlumo
