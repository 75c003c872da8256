/*
 * Stores one accepted MMS task as a row of mms_list.
 */
#include "data/mms_task_list.h"

#include "data/database.h"

namespace parlumo {

void MmsTaskList::add(const MmsTask& task) {
    // The values follow the column list in order, so both must change together. The uid and the
    // task number are trimmed, and the others go in as given.
    database_.execute(
        SqlText(QStringLiteral("insert into mms_list(uid,snum,mobcount,mobno,title,coutent,mmsfiles,"
                               "tag,cost) values("))
            .valueList({task.uid.trimmed(),
                        task.taskNumber.trimmed(),
                        task.numberCount,
                        task.numbers,
                        task.title,
                        task.content,
                        task.pictureName,
                        task.tag,
                        task.cost})
            .add(QStringLiteral(")")));
}

} // namespace parlumo
