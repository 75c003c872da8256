#pragma once

#include "data/list_statement.h"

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
};

// The sent log, `send`: every statement that reads or writes it. The lists of the sent log
// screen read through the statements it hands out.
class SentLog {
public:
    explicit SentLog(Database& database) : database_(database) {}

    // Raises DatabaseError.
    void add(const SentBatch& batch);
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
