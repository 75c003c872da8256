/*
 * Builds the settings of the MMS records page and turns a record's stored numbers into the text
 * its detail box shows. mmsRecordsConfig fills one DateRangeRecordsConfig with the task kind, the
 * key field, the grid and export columns and the two buttons' names and labels. TForm14 applies
 * recordNumbersText to a clicked record's numbers field.
 */
#include "mms/mms_records.h"

#include "records/media_task_lists.h"
namespace parlumo {

DateRangeRecordsConfig mmsRecordsConfig() {
    DateRangeRecordsConfig c;
    c.kind = MediaTaskKind::Mms;
    c.keyField = MediaTaskLists::columns::id;
    // Each grid column gives a field, its heading and a number; only the operator column adds a
    // fourth value, true.
    c.columns = {{MediaTaskLists::columns::snum, QStringLiteral("编号"), 12},
                 {MediaTaskLists::columns::mobcount, QStringLiteral("数量"), 5},
                 {MediaTaskLists::columns::title, QStringLiteral("标题"), 16},
                 {MediaTaskLists::columns::mmsfiles, QStringLiteral("彩信文件"), 14},
                 {MediaTaskLists::columns::intime, QStringLiteral("发送时间"), 18},
                 {MediaTaskLists::columns::tag, QStringLiteral("状态"), 5},
                 {MediaTaskLists::columns::operatorName, QStringLiteral("操作员"), 16, true}};
    // The numbers and the content are not grid columns but ride along with each record, so the
    // export and the detail boxes can still read them.
    c.carriedFields = {MediaTaskLists::columns::mobno, MediaTaskLists::columns::coutent};
    c.exportColumns = {{QStringLiteral("编号"), MediaTaskLists::columns::snum},
                       {QStringLiteral("数量"), MediaTaskLists::columns::mobcount},
                       {QStringLiteral("标题"), MediaTaskLists::columns::title},
                       {QStringLiteral("彩信接收号码"), MediaTaskLists::columns::mobno},
                       {QStringLiteral("彩信内容"), MediaTaskLists::columns::coutent},
                       {QStringLiteral("彩信文件"), MediaTaskLists::columns::mmsfiles},
                       {QStringLiteral("发送时间"), MediaTaskLists::columns::intime},
                       {QStringLiteral("状态"), MediaTaskLists::columns::tag}};
    c.queryButton = {QStringLiteral("LbSpeedButton5"), QStringLiteral("查询")};
    c.exportButton = {QStringLiteral("LbSpeedButton6"), QStringLiteral("导出记录 *.xls")};
    c.gridCaption = QStringLiteral("点击下面查看号码");
    c.gridHint = QStringLiteral("点击一条记录，在下面查看它的接收号码和彩信内容");
    return c;
}

// Commas become line breaks, then spaces and carriage returns are dropped: "138 1, 139 2\r"
// becomes "1381\n1392".
QString recordNumbersText(const QString& mobno) {
    QString numbers = mobno;
    numbers.replace(QLatin1Char(','), QLatin1Char('\n'));
    numbers.remove(QLatin1Char(' '));
    numbers.remove(QLatin1Char('\r'));
    return numbers;
}

} // namespace parlumo
