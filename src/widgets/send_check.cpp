/*
 * Builds and answers the check shown before sending to a list of numbers. wholeListCheck packages
 * the items, the balance count, a blank-and-valid rule and an optional per-number price into a
 * SendCheckRequest. confirmNumbers runs checkNumbers against the account's opt-out list. When
 * something needs attention, or the request's notes call for it, it shows a question box whose
 * text comes from sendCheckSummary. The answer becomes sending as is, sending the cleaned list
 * after writing it back into the memo, or cancelling.
 */
#include "widgets/send_check.h"

#include "core/account_state.h"
#include "core/check_settings.h"
#include "core/services.h"
#include "data/database.h"
#include "data/opt_out_list.h"
#include "text/decimal.h"
#include "toolkit/message_box.h"
#include "widgets/number_memo.h"

namespace parlumo {

namespace {

// ", 费用 N 元" for that many numbers, or nothing when the amount cannot be known.
QString costPart(const SendCheckRequest& request, long long numbers) {
    // The part is also dropped when the cost function itself returns an empty text, not only when
    // it is unset.
    const QString amount = request.cost ? request.cost(numbers) : QString();
    return amount.isEmpty() ? QString() : QStringLiteral("，费用 %1 元").arg(amount);
}

QSet<QString> optedOutNumbers(const Services& services) {
    try {
        return OptOutList(*services.database, services.account->get().uid).numbers();
    } catch (const DatabaseError&) {
        // An unreadable list only makes the check see no opted-out number.
        return {};
    }
}

} // namespace

SendCheckRequest wholeListCheck(const QStringList& items,
                                long long balanceCount,
                                bool (*valid)(const QString&),
                                const QString& unitPrice) {
    SendCheckRequest request;
    request.items = items;
    request.balanceCount = balanceCount;
    // The rule pairs a non-blank test on the trimmed item with the caller's own validity test.
    request.rule = NumberCheckRule{[](const QString& item) { return !item.trimmed().isEmpty(); }, valid};
    // A price that does not parse leaves cost unset, and every cost part in the summary
    // disappears; with a price of 0.05, 200 numbers cost the Decimal product 0.05 × 200.
    const std::optional<Decimal> price = Decimal::parse(unitPrice.trimmed());
    if (price)
        request.cost = [each = *price](long long numbers) { return (each * numbers).toString(); };
    return request;
}

QString sendCheckSummary(const NumberCheck& check, const SendCheckRequest& request) {
    const QString separator = QStringLiteral("、");
    QStringList lines{QStringLiteral("号码共 %1 个：").arg(check.numbers())};
    if (check.invalid > 0)
        lines << QStringLiteral("  · 位数不对或含字母的号码 %1 个，如：%2")
                     .arg(check.invalid)
                     .arg(check.invalidSample.join(separator));
    if (check.blank > 0)
        lines << QStringLiteral("  · 空白 %1 处").arg(check.blank);
    if (check.duplicates > 0)
        lines << QStringLiteral("  · 重复的号码 %1 个").arg(check.duplicates);
    if (check.optedOut > 0)
        lines << QStringLiteral("  · 退订名单里的号码 %1 个，如：%2")
                     .arg(check.optedOut)
                     .arg(check.optedOutSample.join(separator));
    lines << request.notes;
    lines << QString();
    // Without anything to clean the dialog's only way on is "发送".
    const QString asIs = check.needsAttention() ? QStringLiteral("按原样发送") : QStringLiteral("发送");
    const QString asIsCost = costPart(request, check.postedAsIs);
    // Priced on the caller's balance count, which need not equal the number of items posted.
    const QString balanceCost = costPart(request, request.balanceCount);
    // The balance check's figures go on a line of their own, so that no line is wider than the
    // message box and wraps.
    lines << QStringLiteral("%1：提交 %2 个号码%3%4")
                 .arg(asIs)
                 .arg(check.postedAsIs)
                 .arg(asIsCost)
                 .arg(balanceCost.isEmpty() ? QStringLiteral("。") : QStringLiteral("；"));
    // This line appears only when a price is known, matching the "；" that ended the line above.
    if (!balanceCost.isEmpty())
        lines << QStringLiteral("  余额按 %1 个号码检查%2。").arg(request.balanceCount).arg(balanceCost);
    // With nothing to clean there is no cleaned option, so the summary stops before that line.
    if (!check.needsAttention())
        return lines.join(QLatin1Char('\n'));
    lines << QStringLiteral("清理后发送：先从号码框删去以上号码，提交 %1 个号码%2。")
                 .arg(check.kept.size())
                 .arg(costPart(request, check.kept.size()));
    return lines.join(QLatin1Char('\n'));
}

NumbersAnswer
confirmNumbers(QWidget* screen, const Services& services, const SendCheckRequest& request, NumberMemo& memo) {
    if (!sendCheckEnabled(*services.settings))
        return NumbersAnswer::Send;
    // Reached only when the setting is on, so a disabled check never reads the opt-out list.
    const NumberCheck check = checkNumbers(request.items, request.rule, optedOutNumbers(services));
    // Nothing to clean and no note asking for the summary: sends without showing anything.
    if (!check.needsAttention() && !request.notesCallForSummary)
        return NumbersAnswer::Send;
    MessageRequest summary{kSendCheckCaption, sendCheckSummary(check, request), MessageIcon::Question};
    // Only the notes ask for the summary: there is nothing to clean.
    if (check.needsAttention()) {
        summary.buttons = {MessageButton::Yes, MessageButton::No, MessageButton::Cancel};
        summary.buttonTexts = {
            QStringLiteral("清理后发送"), QStringLiteral("按原样发送"), QStringLiteral("取消")};
    } else {
        // No means plain sending in both layouts, so the switch below handles them alike.
        summary.buttons = {MessageButton::No, MessageButton::Cancel};
        summary.buttonTexts = {QStringLiteral("发送"), QStringLiteral("取消")};
    }
    switch (services.messages->show(screen, summary)) {
    case MessageButton::Yes:
        // The memo holds the kept numbers before SendCleaned is returned, so whoever acts on that
        // answer finds the cleaned list already in place.
        memo.setNumbers(check.kept);
        return NumbersAnswer::SendCleaned;
    case MessageButton::No:
        return NumbersAnswer::Send;
    // Cancel and any other button value end here.
    default:
        return NumbersAnswer::Cancel;
    }
}

} // namespace parlumo
