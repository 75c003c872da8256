/*
 * Rules of the voice task page: the memo's numbers become one sending string, spoken text is
 * checked for length, a service reply is mapped to a refusal message, and the balance after an
 * accepted task is worked out.
 */
#include "voice/voice_task_rules.h"

#include "numbers/number_list.h"
#include "service/replies.h"
#include "text/decimal.h"
#include "text/excerpt.h"
#include "text/gbk.h"
#include "text/trim_controls.h"

namespace parlumo {

namespace {

constexpr qsizetype kMinimumSpokenBytes = 5;

} // namespace

QString voiceNumberString(const QString& memoText) {
    return trimControls(joinMemo(memoText, kVoiceSenderJoin));
}

bool spokenTextTooShort(const QString& text) {
    // The length is counted in bytes of the toGbk encoding, not in characters; text of 4 bytes is
    // too short and 5 bytes passes.
    return toGbk(text).size() < kMinimumSpokenBytes;
}

// The three known codes get their own messages, and any other result code gets the plain failure;
// every message ends with the reply's excerpt as its code. A reply that is no result code gives
// nullopt, so the caller does not treat it as a refusal.
std::optional<VoiceMessage> voiceRefusal(const QString& reply) {
    const QString code = QStringLiteral("错误码：") + excerpt(reply);
    if (reply == codes::kWrongPassword)
        return VoiceMessage{QStringLiteral("发送提示"),
                            QStringLiteral("任务发送失败！账号或密码错误！请重新登录！") + code};
    if (reply == codes::kLowBalance)
        return VoiceMessage{QStringLiteral("登录提示"),
                            QStringLiteral("任务发送失败！您的余额不足以支持本次操作！") + code};
    if (reply == codes::kMaintenance)
        return VoiceMessage{QStringLiteral("登录提示"),
                            QStringLiteral("任务发送失败！系统维护中.请销侯再试。") + code};
    if (isResultCode(reply))
        return VoiceMessage{QStringLiteral("登录提示"), QStringLiteral("任务发送失败！") + code};
    return std::nullopt;
}

// If either text fails to parse, the balance comes back unchanged. For example, a balance of
// 10.00, a price of 0.12 and a count of 5 give 10.00 − 0.60 = 9.40.
QString balanceAfter(const QString& balance, const QString& price, long long count) {
    const std::optional<Decimal> money = Decimal::parse(balance);
    const std::optional<Decimal> each = Decimal::parse(price);
    if (!money || !each)
        return balance;
    return (*money - *each * count).toString();
}

} // namespace parlumo
