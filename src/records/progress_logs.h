#pragma once

#include "database/list_statement.h"

#include <QString>

namespace parlumo {

class Database;

// One number's outcome of a voice or fax task, as the service reports it.
struct ProgressEntry {
    QString number;
    QString duration;
    QString cost;
    QString status;
};

// The per-number progress logs of the voice tasks (`vlog`) and the fax tasks (`faxlog`).
enum class ProgressLogKind { Voice, Fax };

class ProgressLogs {
public:
    explicit ProgressLogs(Database& database) : database_(database) {}

    // The columns of a logged number that the progress dialogs list, besides the number itself
    // (numberField).
    struct columns {
        static inline const QString id = QStringLiteral("id");
        static inline const QString flong = QStringLiteral("flong");
        static inline const QString tmoney = QStringLiteral("tmoney");
        static inline const QString tag = QStringLiteral("tag");
        static inline const QString intime = QStringLiteral("intime");
    };

    // Raises DatabaseError.
    void add(ProgressLogKind kind, const QString& snum, const ProgressEntry& entry);

    // The stored rows of one task, newest first.
    static ListStatement ofTask(ProgressLogKind kind, const QString& snum);
    // The field that holds the number in a log's rows.
    static QString numberField(ProgressLogKind kind);

private:
    Database& database_;
};

} // namespace parlumo
