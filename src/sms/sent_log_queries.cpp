/*
 * Sets out how the sent log is listed and read: the record list's columns, key and numbers field,
 * the words for status codes, and the numbers of one batch split into lines.
 */
#include "sms/sent_log_queries.h"

#include "numbers/number_list.h"
#include "records/sent_log.h"

namespace parlumo {

RecordListConfig sentLogList() {
    RecordListConfig config;
    config.columns = {{SentLog::columns::tag, QStringLiteral("状态"), 5},
                      {SentLog::columns::num, QStringLiteral("数量"), 4},
                      {SentLog::columns::intime, QStringLiteral("发送时间"), 18},
                      {SentLog::columns::operatorName, QStringLiteral("操作员"), 16, true},
                      {SentLog::columns::msg, QStringLiteral("短信内容"), 85}};
    config.keyField = SentLog::columns::sid;
    config.numbersField = SentLog::columns::mobno;
    return config;
}

// Codes become words by text replacement, "0" first: 0 gives "成功", -1 gives "失败", -2 gives "草稿".
QString statusWord(int code) {
    return QString::number(code)
        .replace(QStringLiteral("0"), QStringLiteral("成功"))
        .replace(QStringLiteral("-1"), QStringLiteral("失败"))
        .replace(QStringLiteral("-2"), QStringLiteral("草稿"));
}

bool isFailedBatch(const QString& tag) {
    // Matched by prefix, so a tag that starts with the failure word counts as failed.
    return tag.startsWith(statusWord(sent_status::kFailed));
}

// kAll has no word and gives an empty string.
QString statusWordOf(int code) {
    return code == sent_status::kAll ? QString() : statusWord(code);
}

QStringList numbersOfBatch(const QString& mobno) {
    // A copy is made because replace() changes the string it is called on. Commas become line
    // breaks so that memoLines splits the batch one number per line.
    return memoLines(QString(mobno).replace(QLatin1Char(','), QLatin1Char('\n')));
}

} // namespace parlumo
