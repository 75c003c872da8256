/*
 * Plans, posts and records an SMS send. planSend checks the inputs, address book, merged texts,
 * balance and forbidden words in that order, and hands back the groups. The job's run calls
 * runJob, which posts each group's batches through postGroup over one HttpSession and logs each
 * batch in the sent log. It then lowers the balance once through chargeAccepted. The counters
 * posts_, postedNumbers_ and acceptedBilled_ carry across groups, so post numbers and progress run
 * on from one group to the next. Any exception out of runJob, JobEnded included, still charges
 * accepted batches in run before ended() is emitted.
 */
#include "sms/send_job.h"

#include "core/account_state.h"
#include "core/unsaved_journal.h"
#include "database/conditions.h"
#include "database/database.h"
#include "numbers/number_check.h"
#include "numbers/number_list.h"
#include "records/sent_log.h"
#include "service/http.h"
#include "sms/logging.h"
#include "sms/merge_fields.h"
#include "sms/number_items.h"
#include "sms/send_groups.h"
#include "text/decimal.h"
#include "text/forbidden_words.h"
#include "text/ignored_error.h"
#include "text/url_encode.h"

#include <algorithm>

namespace parlumo {

namespace {

// Thrown from postGroup on a stop request or an abandoned post. Only run's catch-all stops it, and
// it carries nothing.
class JobEnded {};

// A price or balance that does not parse raises Error rather than counting as zero, so costOf and
// balanceCovers never price with a guessed value.
Decimal amount(const QString& text) {
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value)
        throw Error(QStringLiteral("not an amount: %1").arg(text));
    return *value;
}

// The last position that batch `index` covers.
qsizetype lastPosition(int total, int index) {
    // For total 12000, index 2 gives 9999 and index 3 gives 14999, which batchAt then cuts to the
    // list's size. For total 3000, any index gives 2999.
    return total > kBatchSize ? static_cast<qsizetype>(kBatchSize) * index - 1 : total - 1;
}

// The forbidden words of the content as typed and, with merge fields, of every merged text: a
// word in a contact's name or remark would have the gateway refuse a batch halfway through.
QStringList
forbiddenWordsIn(const QString& content, const QList<SendGroup>& groups, const QStringList& words) {
    // The typed content is always checked. The merged texts add their matches only when merge
    // fields exist, because a plain text's single group is the content itself.
    QList<WordMatch> matches = findForbiddenWords(content, words);
    if (holdsMergeField(content))
        for (const SendGroup& group : groups)
            matches += findForbiddenWords(group.text, words);
    return wordsFound(matches);
}

// The item without blanks around it. Blanks are rare: an item that starts and ends with a
// printable ASCII character is kept as it is without a look at its ends' other kinds of blank.
QStringView trimmedNumber(QStringView item) {
    // front() and back() need a non-empty item. batchAt calls this only for items that
    // smsBatchTakes accepts. Space and control characters are not counted as printable here.
    const auto printable = [](QChar c) { return c.unicode() > 32 && c.unicode() < 0x7F; };
    return printable(item.front()) && printable(item.back()) ? item : item.trimmed();
}

} // namespace

// The path is appended to the host as it stands; no slash is added or removed.
QString gatewayUrl(const QString& host) {
    return host + QStringLiteral("/sys_port/gateway/index.asp");
}

// Seconds are always written as ":00", so a time of 9:05 ends the field with "09:05:00".
QString scheduledTime(QDate day, QTime time) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00");
}

// At a unit price of 0.05, 1200 billed messages cost 60.
Decimal costOf(const AccountFields& account, long long billed) {
    return amount(account.dj) * billed;
}

// The balance and the price are parsed at each call, so either one failing to parse raises Error
// here.
bool balanceCovers(const AccountFields& account, long long billed) {
    return amount(account.money) >= costOf(account, billed);
}

QStringList sendNumberList(const QString& numbersText) {
    return splitNumberList(sendListText(numbersText));
}

// For 12000 numbers this gives 2 + 1 = 3 batches, for 10000 it gives 2, and for 0 it gives 0.
int batchCount(int total) {
    return total / kBatchSize + (total % kBatchSize != 0 ? 1 : 0);
}

// Codes are matched by prefix. Any other reply shows its first 10 characters after the generic
// line.
QString refusalLine(const QString& reply) {
    if (reply.startsWith(QLatin1String("-01")))
        return QStringLiteral("发送失败：余额不足以支付本次发送！错误码：-01！");
    if (reply.startsWith(QLatin1String("-02")) || reply.startsWith(QLatin1String("-03")))
        return QStringLiteral("发送失败：未知用户请尝试重新登录！错误码：-02或-03！");
    if (reply.startsWith(QLatin1String("-04")))
        return QStringLiteral("发送失败：请检查号码或内容格式存在问题！错误码：-04！");
    if (reply.startsWith(QLatin1String("-07")))
        return QStringLiteral("发送失败：短信内容里包含违规关键字，请检查！错误码：-07");
    return QStringLiteral("发送失败：未知错误！请检查下号码和内容，错误码：") + reply.left(10);
}

Batch batchAt(const NumberItems& list, int total, int index) {
    // For index 2 this is position 5000. With total 12000 the batch ends before min(10000, list
    // size).
    const qsizetype first = static_cast<qsizetype>(kBatchSize) * (index - 1);
    const qsizetype end = qMin(lastPosition(total, index) + 1, list.size());
    Batch batch;
    // An index past the list, or a list that is empty, gives an empty batch with count 0.
    if (first >= end)
        return batch;
    // A number taken has at most 12 characters, and a "," follows each.
    batch.numbers.resize((end - first) * 13);
    // Numbers are written straight into the preallocated buffer, so the string is not grown once
    // per number.
    QChar* const begin = batch.numbers.data();
    QChar* next = begin;
    for (qsizetype position = first; position < end; ++position) {
        const QStringView item = list[position];
        if (smsBatchTakes(item)) {
            const QStringView number = trimmedNumber(item);
            next = std::copy(number.cbegin(), number.cend(), next);
            *next++ = QLatin1Char(',');
            ++batch.count;
        }
    }
    // This drops the trailing ",". For two 11-character numbers, 24 characters are written and 23
    // are kept. With no numbers taken, the result is empty.
    batch.numbers.truncate(next - begin - (batch.count > 0 ? 1 : 0));
    return batch;
}

// This uses the same end as the last batch of batchAt. Total 0 gives batchCount 0 and lastPosition
// -1, so no numbers. Total 12000 reads up to min(size, 15000).
QStringList postableNumbers(const NumberItems& list, int total) {
    const qsizetype end = qMin(list.size(), lastPosition(total, batchCount(total)) + 1);
    QStringList numbers;
    for (qsizetype position = 0; position < end; ++position)
        if (smsBatchTakes(list[position]))
            numbers << list[position].trimmed().toString();
    return numbers;
}

// Every value except the time is trimmed before encoding, and the ac field is fixed.
QStringList gatewayFields(const QString& uid,
                          const QString& pwd,
                          const QString& numbers,
                          const QString& content,
                          const QString& time) {
    return {
        QStringLiteral("id=") + UrlEncode(uid.trimmed()),
        QStringLiteral("pwd=") + UrlEncode(pwd.trimmed()),
        QStringLiteral("to=") + UrlEncode(numbers.trimmed()),
        QStringLiteral("content=") + UrlEncode(content.trimmed()),
        QStringLiteral("time=") + UrlEncode(time),
        QStringLiteral("ac=plorix"),
    };
}

// refuse records the line and outcome and returns a copy of the plan. Groups and summary stay as
// far as they were filled.
SendPlan planSend(const SendJobInputs& in, const AccountFields& account, Database& database) {
    SendPlan plan;
    const auto refuse = [&plan](const QString& line, SendOutcome outcome) {
        plan.refusal = line;
        plan.outcome = outcome;
        return plan;
    };
    if (in.numbersText.isEmpty() || in.content.isEmpty())
        return refuse(QStringLiteral("发送失败：手机号码和短内容不能为空!"), SendOutcome::MissingInput);
    MergeContacts book;
    // Only a DatabaseError turns into a Stopped refusal; any other error thrown while reading
    // leaves planSend.
    try {
        if (holdsMergeField(in.content))
            book = readMergeContacts(database, account.uid);
    } catch (const DatabaseError& error) {
        return refuse(QStringLiteral("发送失败：无法读取名片夹：%1").arg(error.reason()), SendOutcome::Stopped);
    }
    plan.groups = sendGroups(in, account, book);
    // A merged text comes out empty when a contact lacks the name or remark that the fields draw
    // on.
    if (std::any_of(plan.groups.cbegin(), plan.groups.cend(), [](const SendGroup& g) { return g.text.isEmpty(); }))
        return refuse(QStringLiteral("发送失败：有号码在名片夹中没有姓名或备注，合并后的短信内容为空!"),
                      SendOutcome::MissingInput);
    // The balance is checked against the summed billing of the merged texts, not the screen's
    // count times parts.
    plan.summary = sendSummary(in, book, plan.groups);
    if (!balanceCovers(account, plan.summary.billed))
        return refuse(QStringLiteral("发送失败：您的余额不足以支付本次发送任务！"), SendOutcome::BalanceTooLow);
    plan.forbiddenWords = forbiddenWordsIn(in.content, plan.groups, in.forbiddenWords);
    if (!plan.forbiddenWords.isEmpty())
        return refuse(forbiddenWordsMessage(plan.forbiddenWords), SendOutcome::ForbiddenWords);
    return plan;
}

SendsmsThread::SendsmsThread(Workers& workers,
                             SendJobInputs inputs,
                             AccountState& account,
                             Database& database,
                             QObject* parent,
                             UnsavedJournal* unsaved)
    : WorkerJob(workers, parent), inputs_(std::move(inputs)), account_(account), database_(database),
      unsaved_(unsaved) {}

// abandoned_ is set before cancel(). A post that then fails with HttpError is taken as the user's
// stop (JobEnded), not logged as a network failure.
void SendsmsThread::abandon() {
    abandoned_ = true;
    cancel();
}

void SendsmsThread::run() {
    try {
        runJob();
    } catch (...) {
        // Every way out of the job, an unexpected error included, ends it through the same step;
        // batches the gateway accepted before are charged all the same.
        try {
            // This charges only when something was accepted and chargeAccepted has not already
            // run; charged_ is set on its first line, so a charge that throws partway is not
            // retried.
            if (acceptedBilled_ > 0 && !charged_)
                chargeAccepted();
        } catch (const Error& error) {
            // The amounts were read at the start; a balance changed since into no amount stays.
            ignoreError(smsLog(), "charging the accepted batches after the job stopped", error);
        }
    }
    // Emitted on every path, after any charge, so a receiver sees the lowered balance first.
    Q_EMIT ended();
}

void SendsmsThread::runJob() {
    const SendJobInputs& in = inputs_;
    Q_EMIT begun();
    Q_EMIT lineAdded(QStringLiteral("正在始初化.."));
    // planSend can raise Error for a price that does not parse. run catches it, and the outcome
    // stays at its initial Stopped.
    const SendPlan plan = planSend(in, account_.get(), database_);
    if (plan.refused()) {
        Q_EMIT lineAdded(plan.refusal);
        outcome_ = plan.outcome;
        if (!plan.forbiddenWords.isEmpty())
            Q_EMIT forbiddenWordsFound(plan.forbiddenWords);
        return;
    }
    const QList<SendGroup>& groups = plan.groups;
    const SendSummary& summary = plan.summary;
    Q_EMIT lineAdded(QStringLiteral("正在发送...请勿退出软件..."));
    if (summary.billed >= kBatchSize)
        Q_EMIT lineAdded(QStringLiteral("  由于本次任务号码较多，请耐心等侯。请勿中途退出。"));

    // Summed before any post so that each progress report has the whole job's count as its total.
    for (const SendGroup& group : groups)
        numbersTotal_ += group.total;
    // Every batch goes over one kept-alive connection to the gateway.
    HttpSession gateway;
    for (const SendGroup& group : groups) {
        if (!postGroup(gateway, group)) {
            outcome_ = SendOutcome::Refused;
            return;
        }
        // Added only after a group finishes, so the next group's progress starts from this offset.
        postedNumbers_ += group.total;
    }

    // Reached only when every group went through; a batch failed on the network adds nothing to
    // acceptedBilled_.
    const Decimal cost = chargeAccepted();
    Q_EMIT lineAdded(
        QStringLiteral("成功发送 [%1] 条  消费 [%2] 元。").arg(acceptedBilled_).arg(cost.toString()));
    Q_EMIT lineAdded(QStringLiteral("任务完成。"));
    outcome_ = postFailed_ ? SendOutcome::NetworkFailure : SendOutcome::Sent;
    // Emitted with the whole numbers text even when some batches failed. Those numbers follow in
    // batchesFailed.
    Q_EMIT numbersSent(in.numbersText);
    if (!failedNumbers_.isEmpty())
        Q_EMIT batchesFailed(failedNumbers_);
}

bool SendsmsThread::postGroup(HttpSession& gateway, const SendGroup& group) {
    const int batches = batchCount(group.total);
    for (int i = 1; i <= batches; ++i) {
        // Checked before each batch, so a stop never interrupts a batch that has been answered but
        // not yet logged.
        if (stopRequested())
            throw JobEnded();
        const int post = ++posts_;
        // With 3000 numbers posted in earlier groups and a group of 12000, batch 2 reports 13000
        // and batch 3 reports 15000.
        const int posted = postedNumbers_ + qMin(kBatchSize * i, group.total);
        const Batch batch = batchAt(group.list, group.total, i);
        QString reply;
        try {
            reply = postBatch(gateway, batch.numbers, group.text);
        } catch (const HttpError& error) {
            // The user's abandon makes the post fail. It ends the job and is not logged as a
            // failed batch.
            if (abandoned_)
                throw JobEnded();
            Q_EMIT lineAdded(withCertificateProblem(
                QStringLiteral("第[ %1 ]次..[ %2 ]条。发送失败。请检查网络!").arg(post).arg(batch.count),
                error.certificateProblem()));
            postFailed_ = true;
            // Not charged: a failed batch costs nothing.
            logBatch(batch, group, QStringLiteral("失败"), QStringLiteral("0"));
            // An empty batch would otherwise add one empty string to the failed numbers.
            if (batch.count > 0)
                failedNumbers_ << batch.numbers.split(QLatin1Char(','));
            reportProgress(posted);
            pause();
            continue;
        }
        if (!reply.startsWith(QLatin1String("000"))) {
            Q_EMIT lineAdded(refusalLine(reply));
            return false;
        }
        // For example, 4998 numbers at 2 parts bill 9996 messages.
        const long long billed = static_cast<long long>(batch.count) * group.parts;
        // This is counted before the log write, so a log failure that ends the job still has run
        // charge this batch.
        acceptedBilled_ += billed;
        const QString acceptedLine = QStringLiteral("第[ %1 ]次..[ %2 ]条。提交成功!").arg(post).arg(billed);
        const SentBatch row = batchRow(batch, group, QStringLiteral("成功"), batchCost(billed));
        try {
            SentLog(database_).add(row);
        } catch (const DatabaseError& error) {
            // The batch went out and is charged: say so, and why it is missing from the log (or may
            // be, when the server's connection was lost as the row was written).
            Q_EMIT lineAdded(acceptedLine);
            reportProgress(posted);
            Q_EMIT lineAdded(keepUnlogged(row, post, error));
            throw;
        }
        // The database answers: rows kept while it was away can go in now.
        if (unsaved_)
            unsaved_->flushSoon();
        Q_EMIT lineAdded(acceptedLine);
        reportProgress(posted);
        pause();
    }
    return true;
}

// The cost is worked out inside change() from the account's current price and balance. With a
// balance of 100, a price of 0.05 and 1200 billed, the new balance is 40. A value that does not
// parse raises Error out of the callback.
Decimal SendsmsThread::chargeAccepted() {
    charged_ = true;
    QString balanceText;
    Decimal cost;
    account_.change([&](AccountFields& a) {
        cost = costOf(a, acceptedBilled_);
        a.money = (amount(a.money) - cost).toString();
        balanceText = a.money;
    });
    Q_EMIT balanceLowered(balanceText);
    return cost;
}

// The account is read at each post, so the current uid and pwd are sent. &abandoned_ lets the
// user's stop drop the post in flight.
QString SendsmsThread::postBatch(HttpSession& gateway, const QString& numbers, const QString& content) {
    const AccountFields account = account_.get();
    return HttpPostForm(gateway,
                        inputs_.gatewayUrl,
                        inputs_.caFile,
                        gatewayFields(account.uid, account.pwd, numbers, content, inputs_.time),
                        limits::kGateway,
                        &abandoned_);
}

void SendsmsThread::reportProgress(int posted) {
    Q_EMIT progressed(posted, numbersTotal_);
}

// Each row has a key of its own, so that it is stored once however often it is written.
SentBatch SendsmsThread::batchRow(const Batch& batch,
                                  const SendGroup& group,
                                  const QString& tag,
                                  const QString& cost) const {
    return SentBatch{account_.get().uid,
                     batch.numbers,
                     batch.count,
                     group.text,
                     tag,
                     group.parts,
                     cost,
                     inputs_.operatorName,
                     newBatchKey(),
                     QString()};
}

void SendsmsThread::logBatch(const Batch& batch,
                             const SendGroup& group,
                             const QString& tag,
                             const QString& cost) {
    SentLog(database_).add(batchRow(batch, group, tag, cost));
}

QString SendsmsThread::keepUnlogged(SentBatch row, int post, const DatabaseError& error) {
    // The wording differs when the database error leaves it unknown whether the row was stored.
    const QString line = (error.outcomeUnknown() ? QStringLiteral("第[ %1 ]次提交成功，但发送记录可能未保存：%2")
                                                 : QStringLiteral("第[ %1 ]次提交成功，但发送记录未能保存：%2"))
                             .arg(post)
                             .arg(error.reason());
    // Stamped now, when the batch was accepted, not when the database takes it.
    row.time = databaseTimestamp(clock().now());
    // Without a journal, or when it does not take the row, only the error line is returned.
    if (!unsaved_ || !unsaved_->keep(row))
        return line;
    return line + QStringLiteral("（记录已暂存，数据库恢复后自动补存）");
}

// What an accepted batch costs at the account's SMS price; empty when the price is no amount
// (the charge at the end of the job says so).
QString SendsmsThread::batchCost(long long billed) const {
    // A price that does not parse leaves the row's cost empty instead of failing the batch that
    // was already accepted.
    try {
        return costOf(account_.get(), billed).toString();
    } catch (const Error& error) {
        ignoreError(smsLog(), "pricing a batch for the sent log", error);
        return QString();
    }
}

void SendsmsThread::pause() {
    clock().sleep(inputs_.pause, stopRequested());
}

} // namespace parlumo
