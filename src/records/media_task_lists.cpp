/*
 * Stores accepted MMS, voice and fax tasks in their own tables, one insert per task, and builds
 * the listing statement for one kind of task over a span of days, choosing the table and its
 * ordering key through tableOf.
 */
#include "records/media_task_lists.h"

#include "database/conditions.h"
#include "database/database.h"
#include "text/trim_controls.h"

namespace parlumo {

namespace {

// left() keeps the first 50 characters of a longer number list; a shorter one is stored whole.
constexpr int kStoredFaxNumbersLength = 50;

struct ListTable {
    QString name;
    QString key;
};

// Any kind other than Mms or Voice, Fax included, falls through to Faxlist.
ListTable tableOf(MediaTaskKind kind) {
    switch (kind) {
    case MediaTaskKind::Mms:
        return {QStringLiteral("mms_list"), QStringLiteral("id")};
    case MediaTaskKind::Voice:
        return {QStringLiteral("vlist"), QStringLiteral("vid")};
    case MediaTaskKind::Fax:
        break;
    }
    return {QStringLiteral("Faxlist"), QStringLiteral("fid")};
}

} // namespace

// Only the account and task number are trimmed; the other texts are stored as given.
void MediaTaskLists::add(const MmsTask& task) {
    database_.execute(
        SqlText(QStringLiteral("insert into mms_list(uid,snum,mobcount,mobno,title,coutent,mmsfiles,"
                               "tag,cost,operator) values("))
            .valueList({task.uid.trimmed(),
                        task.taskNumber.trimmed(),
                        task.numberCount,
                        task.numbers,
                        task.title,
                        task.content,
                        task.pictureName,
                        task.tag,
                        task.cost,
                        task.operatorName})
            .add(QStringLiteral(")")));
}

// Every text but the operator loses surrounding blanks and control characters.
void MediaTaskLists::add(const VoiceTask& task) {
    database_.execute(
        SqlText(QStringLiteral(
                    "insert into vlist(uid,snum,mode,fcount,vno,tmoney,vtxt,vfile,tag,operator)values("))
            .valueList({trimControls(task.uid),
                        trimControls(task.snum),
                        trimControls(task.mode),
                        trimControls(task.fcount),
                        trimControls(task.vno),
                        QStringLiteral("0"),
                        trimControls(task.vtxt),
                        trimControls(task.vfile),
                        QStringLiteral("成功"),
                        task.operatorName})
            .add(QStringLiteral(")")));
}

// The charge and status go in as literals between the two bound lists, so the insert's column list
// must keep tmoney between fcount and faxno, and tag just before operator.
void MediaTaskLists::add(const FaxTask& task) {
    database_.execute(
        SqlText(QStringLiteral(
                    "insert into "
                    "Faxlist(uid,snum,fcount,tmoney,faxno,linkman,subject,faxfile,tag,operator)values("))
            .valueList({trimControls(task.uid), trimControls(task.snum), trimControls(task.fcount)})
            .add(QStringLiteral(",'0',"))
            .valueList({task.numberString.left(kStoredFaxNumbersLength),
                        trimControls(task.linkman),
                        trimControls(task.subject),
                        trimControls(task.faxfile)})
            .add(QStringLiteral(",'成功',"))
            .value(task.operatorName)
            .add(QStringLiteral(")")));
}

// For Voice this is a select from vlist paired with the order "vid desc", highest key first.
ListStatement
MediaTaskLists::inDays(MediaTaskKind kind, const QString& uid, const QDate& firstDay, const QDate& lastDay) {
    const ListTable table = tableOf(kind);
    return {SqlText(QStringLiteral("select * from ") + table.name + QStringLiteral(" where "))
                .add(accountCondition(uid))
                .add(QStringLiteral(" and "))
                .add(dateRangeCondition(firstDay, lastDay)),
            table.key + QStringLiteral(" desc")};
}

} // namespace parlumo
