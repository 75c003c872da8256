/*
 * Pure rules used when placing a direct call. It builds the superphone request URL, trimming
 * control characters from each field, and rejects numbers shorter than ten characters. A balance
 * below 10, or one that cannot be parsed, is too low. It also tells a task number from an error
 * reply and advances the eleven-step countdown.
 */
#include "voice/direct_call_rules.h"

#include "service/query.h"
#include "text/decimal.h"
#include "text/excerpt.h"
#include "text/trim_controls.h"

namespace parlumo {

namespace {

constexpr int kShortestCallNumber = 10;
constexpr int kShortestTaskNumber = 4;
constexpr int kCountdownTicks = 11;
constexpr long long kCallMinimumBalance = 10;

} // namespace

QString superphoneUrl(const QString& host,
                      const QString& uid,
                      const QString& pwd,
                      const QString& fromTel,
                      const QString& toTel) {
    return QueryUrl(host, QStringLiteral("/voice_service/superphone.asp"))
        .add(QStringLiteral("id"), trimControls(uid))
        .add(QStringLiteral("pwd"), trimControls(pwd))
        .add(QStringLiteral("from_no"), trimControls(fromTel))
        .add(QStringLiteral("to_no"), trimControls(toTel))
        .text();
}

bool callNumbersTooShort(const QString& fromTel, const QString& toTel) {
    return trimControls(fromTel).size() < kShortestCallNumber ||
           trimControls(toTel).size() < kShortestCallNumber;
}

bool balanceTooLowForCalls(const QString& balance) {
    const std::optional<Decimal> money = Decimal::parse(balance);
    // A balance that does not parse counts as too low, just like one under 10.
    return !money || *money < Decimal::fromInteger(kCallMinimumBalance);
}

// A reply is a task number only when it has at least four characters, all ASCII letters or digits.
// For example, "AB12" passes, while "A1" (too short) and "错误" (not ASCII) fail.
bool isCallNumber(const QString& reply) {
    if (reply.size() < kShortestTaskNumber)
        return false;
    for (const QChar c : reply)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

QString callFailedMessage(const QString& reply) {
    return QStringLiteral("呼叫失败！错误码：") + excerpt(reply);
}

// Each tick adds one to onno and shows how many ticks are left. Starting from onno 0 gives 1 with
// the count 10, and from onno 10 gives 11 with the count 0. From 11 upward it returns a
// default-constructed tick.
CountdownTick countdownTick(int onno) {
    if (onno >= kCountdownTicks)
        return {};
    const int next = onno + 1;
    return {next, kCallingText + QString::number(kCountdownTicks - next)};
}

} // namespace parlumo
