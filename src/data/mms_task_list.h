#pragma once

#include <QString>

namespace parlumo {

class Database;

// One MMS task the service accepted, as its list keeps it.
struct MmsTask {
    QString uid;
    QString taskNumber;
    int numberCount = 0;
    QString numbers; // joined by ","
    QString title;
    QString content;
    QString pictureName;
    QString tag;
    QString cost; // what the task was charged
};

// The MMS task list, `mms_list`.
class MmsTaskList {
public:
    explicit MmsTaskList(Database& database) : database_(database) {}

    // Raises DatabaseError.
    void add(const MmsTask& task);

private:
    Database& database_;
};

} // namespace parlumo
