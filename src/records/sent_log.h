#pragma once

#include "database/list_statement.h"

#include <QDate>
#include <QString>

namespace parlumo {

class Database;

// One batch of an SMS send as the sent log keeps it.
struct SentBatch {
    QString uid;
    QString numbers; // the batch's numbers, joined by ","
    int count = 0;
    QString text;         // cut to 255 characters when stored
    QString tag;          // "成功", "失败", ...
    int parts = 0;        // billed parts of the text
    QString cost;         // the batch's cost; empty when it cannot be told
    QString operatorName; // who sent it, "user@host"
    QString key = {};     // the batch's own key (see newBatchKey); empty for none
    QString time = {};    // "yyyy-MM-dd HH:mm:ss" when it was sent; empty: the time it is stored
};

// A new key for a batch, unique among all batches.
QString newBatchKey();

// A batch of the sent log, as the check for recent sends reads it.
struct LoggedBatch {
    qint64 sid = 0;
    QString text; // as stored: the first 255 characters
};

// The sent log, `send`: every statement that reads or writes it. The lists of the sent log
// screen read through the statements it hands out.
class SentLog {
public:
    explicit SentLog(Database& database) : database_(database) {}

    // The columns of a batch that the screens list and read (`operator`: who sent it).
    struct columns {
        static inline const QString sid = QStringLiteral("sid");
        static inline const QString mobno = QStringLiteral("mobno");
        static inline const QString num = QStringLiteral("num");
        static inline const QString msg = QStringLiteral("msg");
        static inline const QString tag = QStringLiteral("tag");
        static inline const QString intime = QStringLiteral("intime");
        static inline const QString operatorName = QStringLiteral("operator");
    };

    // Stores the batch; false when a batch of its key is stored already (written before, by an
    // attempt whose answer was lost). Raises DatabaseError.
    bool add(const SentBatch& batch);
    // The account's batches that the gateway accepted, stamped at `since` or later.
    QList<LoggedBatch> acceptedSince(const QString& uid, const QString& since);
    // The numbers of one batch as stored ("," between them); empty for a batch that is gone.
    QString numbersOf(qint64 sid);
    void remove(qint64 sid);

    // The newest 10000 batches of the account, newest first.
    static ListStatement newest(const QString& uid);
    // The account's batches whose tag starts with `statusWord` (every batch for an empty word),
    // newest first.
    static ListStatement withStatus(const QString& uid, const QString& statusWord);
    // The account's batches stamped strictly inside the days whose text holds the key literally,
    // oldest first.
    static ListStatement
    search(const QString& uid, const QDate& firstDay, const QDate& lastDay, const QString& key);

private:
    Database& database_;
};

} // namespace parlumo
