/*
 * Runs the outbox drain as rounds, each returning how long run waits before the next. A round
 * honours quiet hours, logs in when needed, claims due rows, sets aside bad, opted-out or
 * forbidden-word rows and posts the rest as one batch. Each database change commits on its own,
 * the posting mark before the post. loggedIn_, balanceShort_, quiet_ and retry_ carry state
 * between rounds.
 */
#include "outbox/outbox_drain.h"

#include "core/clock.h"
#include "database/database.h"
#include "database/transaction.h"
#include "login/login_reply.h"
#include "numbers/keyword_file.h"
#include "numbers/number_check.h"
#include "records/opt_out_list.h"
#include "records/outbox.h"
#include "records/sent_log.h"
#include "service/http.h"
#include "sms/logging.h"
#include "sms/send_job.h"
#include "text/decimal.h"
#include "text/forbidden_words.h"
#include "text/sms_billing.h"
#include "text/split_fields.h"

#include <algorithm>
#include <utility>

namespace parlumo {

namespace {

using std::chrono::milliseconds;

// The reason stored on rows smsBatchTakes refuses, when the text holds no forbidden word.
const QString kNotANumber = QStringLiteral("号码无效：不是 10 到 12 位的手机号码");

milliseconds until(const QDateTime& from, const QDateTime& to) {
    // At least 1 ms: an end already reached or passed still gives a positive pause, which run
    // treats as a wait.
    return milliseconds(std::max<qint64>(from.msecsTo(to), 1));
}

// The gateway's answer that the account is unknown: the session is gone.
bool sessionGone(const QString& reply) {
    // Tested in post after the "-01" case; a match clears loggedIn_, so the next round logs in
    // again.
    return reply.startsWith(QLatin1String("-02")) || reply.startsWith(QLatin1String("-03"));
}

} // namespace

OutboxDrain::OutboxDrain(DrainSettings settings, Database& database, Clock& clock)
    : settings_(std::move(settings)), database_(database), clock_(clock), account_(QString()) {}

void OutboxDrain::logIn() {
    const QString reply =
        HttpGetReply(httpLoginUrl(settings_.host, settings_.uid, settings_.pwd), settings_.caFile);
    QString refusal;
    try {
        // An unreadable reply counts as an unreachable service, so round backs off; a refusal
        // raises LoginRefused, which round does not catch.
        refusal = readHttpLogin(reply, account_, settings_.uid, settings_.pwd);
    } catch (const FieldError&) {
        throw HttpError(httpConnectionMessage());
    }
    if (!refusal.isNull())
        throw LoginRefused(refusal);
    loggedIn_ = true;
    qCInfo(smsLog).noquote() << "logged in as" << settings_.uid << "with a balance of"
                             << account_.get().money;
}

milliseconds OutboxDrain::round() {
    const QDateTime now = clock_.now();
    // Checked before login or claim, so nothing touches the service or the outbox then; the end
    // time is logged once per quiet stretch.
    if (settings_.quietHours && settings_.quietHours->holds(now.time())) {
        const QDateTime end = settings_.quietHours->endAfter(now);
        if (!std::exchange(quiet_, true))
            qCInfo(smsLog).noquote() << "quiet hours: nothing is sent until" << end.toString(Qt::ISODate);
        return until(now, end);
    }
    quiet_ = false;
    if (!loggedIn_) {
        try {
            logIn();
        } catch (const HttpError& error) {
            qCWarning(smsLog).noquote() << "the service cannot be reached to log in:" << error.reason();
            // Nothing is claimed yet: the empty list requeues nothing, only the backoff grows.
            return retryLater({});
        }
    }
    OutboxClaim claim;
    {
        // Committed alone before any check or post, so the claimed rows stay under their lease if
        // a later step raises.
        Transaction transaction(database_, Transaction::WorkBeforeError::Undone, Transaction::Lock::Claim);
        claim = Outbox(database_).claim(settings_.owner, now, settings_.lease);
        transaction.commit();
    }
    if (claim.recipients.isEmpty())
        return settings_.poll;
    const QList<OutboxRecipient> postable = checkRows(claim);
    // When every claimed row was rejected or held, zero lets the next round claim again at once.
    return postable.isEmpty() ? milliseconds(0) : post(claim.text, postable);
}

QList<OutboxRecipient> OutboxDrain::checkRows(const OutboxClaim& claim) {
    const QStringList words =
        wordsFound(findForbiddenWords(claim.text, readForbiddenWords(settings_.keywordFile)));
    const QSet<QString> optedOut = OptOutList(database_, settings_.uid).numbers();
    QList<qint64> rejected, held;
    QList<OutboxRecipient> postable;
    for (const OutboxRecipient& recipient : claim.recipients) {
        // The trimmed number is matched against the opt-out list and is the one posted.
        const QString number = recipient.number.trimmed();
        if (!smsBatchTakes(recipient.number))
            rejected << recipient.id;
        else if (optedOut.contains(number))
            held << recipient.id;
        else
            postable.append({recipient.id, number});
    }
    const QDateTime now = clock_.now();
    Transaction transaction(database_);
    Outbox outbox(database_);
    // A forbidden word rejects every row, the postable ones too, all with its message; postable is
    // emptied, so round returns zero.
    if (!words.isEmpty()) {
        for (const OutboxRecipient& recipient : std::exchange(postable, {}))
            rejected << recipient.id;
        outbox.reject(settings_.owner, rejected, forbiddenWordsMessage(words), now);
    } else
        outbox.reject(settings_.owner, rejected, kNotANumber, now);
    outbox.hold(settings_.owner, held, kOptOutMark, now);
    transaction.commit();
    if (!rejected.isEmpty() || !held.isEmpty())
        qCInfo(smsLog).noquote() << rejected.size() << "rows rejected," << held.size() << "held as opted out";
    return postable;
}

milliseconds OutboxDrain::post(const QString& text, const QList<OutboxRecipient>& recipients) {
    const AccountFields account = account_.get();
    const int length = static_cast<int>(text.size());
    const int parts = partsPerNumber(length, billingSize(charsPerSms(account.MaxSmsChars), length));
    // Each recipient pays the same parts: 3 recipients at 2 parts bill 6.
    const long long billed = static_cast<long long>(recipients.size()) * parts;
    QList<qint64> ids;
    for (const OutboxRecipient& recipient : recipients)
        ids << recipient.id;
    // Checked before anything is marked posting, so a short balance only requeues.
    if (!balanceCovers(account, billed))
        return waitForBalance(ids,
                              QStringLiteral("the balance %1 is less than %2")
                                  .arg(account.money, costOf(account, billed).toString()));

    const QString batch = newBatchKey();
    QSet<qint64> taken;
    {
        Transaction transaction(database_);
        // Committed before the post; only the ids markPosting returns, those this owner still
        // holds, are taken.
        for (const qint64 id :
             Outbox(database_).markPosting(settings_.owner, ids, batch, clock_.now(), settings_.lease))
            taken.insert(id);
        transaction.commit();
    }
    // A row whose lease ran out meanwhile may be another sender's now: only the rows still held go.
    ids.clear();
    QStringList numbers;
    for (const OutboxRecipient& recipient : recipients)
        if (taken.contains(recipient.id)) {
            ids << recipient.id;
            numbers << recipient.number;
        }
    if (ids.isEmpty())
        return milliseconds(0);
    const QString joined = numbers.join(QLatin1Char(','));
    QString reply;
    try {
        reply = HttpPostForm(gatewayUrl(settings_.host),
                             settings_.caFile,
                             gatewayFields(settings_.uid, settings_.pwd, joined, text, QString()),
                             limits::kGateway);
    } catch (const HttpError& error) {
        // Only an error known to have sent nothing requeues with backoff; any other may have
        // reached the service, so the rows are held as unknown and never posted again.
        if (error.nothingSent()) {
            qCWarning(smsLog).noquote()
                << "the gateway cannot be reached, the batch waits:" << error.reason();
            return retryLater(ids);
        }
        Transaction transaction(database_);
        Outbox(database_).markOutcomeUnknown(settings_.owner, ids, clock_.now());
        transaction.commit();
        qCWarning(smsLog).noquote() << "batch" << batch << "of" << ids.size()
                                    << "rows got no answer; held until a person decides:" << error.reason();
        return milliseconds(0);
    }
    // A "-01" reply is treated as a balance that cannot pay; the next login reads the balance
    // again.
    if (reply.startsWith(QLatin1String("-01")))
        return waitForBalance(ids, refusalLine(reply));
    if (sessionGone(reply)) {
        qCInfo(smsLog) << "the service forgot the session; logging in again";
        loggedIn_ = false;
        return retryLater(ids);
    }
    const QDateTime now = clock_.now();
    Transaction transaction(database_);
    Outbox outbox(database_);
    if (reply.startsWith(QLatin1String("000"))) {
        // The cost counts only the numbers actually posted, possibly fewer than the recipients
        // after lapsed leases.
        const Decimal cost = costOf(account, static_cast<long long>(numbers.size()) * parts);
        SentLog(database_).add(SentBatch{settings_.uid,
                                         joined,
                                         static_cast<int>(numbers.size()),
                                         text,
                                         QStringLiteral("成功"),
                                         parts,
                                         cost.toString(),
                                         settings_.operatorName,
                                         batch,
                                         QString()});
        // The log row and the sent status commit together; the cached balance drops only
        // afterwards.
        outbox.markSent(settings_.owner, ids, now);
        transaction.commit();
        account_.change(
            [&cost](AccountFields& a) { a.money = (*Decimal::parse(a.money) - cost).toString(); });
        qCInfo(smsLog).noquote() << "batch" << batch << "sent:" << ids.size() << "numbers, cost"
                                 << cost.toString();
    } else {
        outbox.markRefused(settings_.owner, ids, refusalLine(reply), now);
        transaction.commit();
        qCWarning(smsLog).noquote() << "batch" << batch << "refused:" << refusalLine(reply);
    }
    // Any gateway answer, sent or refused, clears the balance warning and resets the backoff to 5
    // s.
    balanceShort_ = false;
    retry_ = kFirstRetry;
    return milliseconds(0);
}

milliseconds OutboxDrain::waitForBalance(const QList<qint64>& ids, const QString& why) {
    requeue(ids);
    // Logged only when the flag was clear, so one payment wait logs once until a batch goes again.
    if (!std::exchange(balanceShort_, true))
        qCWarning(smsLog).noquote() << "the next batch waits for a payment:" << why;
    // The balance is read again by the next login.
    loggedIn_ = false;
    return settings_.poll;
}

milliseconds OutboxDrain::retryLater(const QList<qint64>& ids) {
    requeue(ids);
    const milliseconds pause = retry_;
    // Returns the current pause, then doubles the next up to the cap: 5, 10, 20, 40, 80, 160, then
    // 300 s.
    retry_ = std::min(retry_ * 2, kLongestRetry);
    return pause;
}

void OutboxDrain::requeue(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return;
    Transaction transaction(database_);
    Outbox(database_).requeue(settings_.owner, ids, clock_.now());
    transaction.commit();
}

void OutboxDrain::run(const std::atomic<bool>& stopping, bool untilIdle) {
    while (!stopping) {
        const milliseconds pause = round();
        // Zero starts the next round at once; a positive pause ends the run under untilIdle, or
        // when clock_.sleep returns false.
        if (pause > milliseconds(0) && (untilIdle || !clock_.sleep(pause, stopping)))
            return;
    }
}

} // namespace parlumo
