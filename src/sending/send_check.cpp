/*
 * Runs the check a screen makes on its number list before sending and turns its outcome into a
 * NumbersAnswer. confirm hands the screen's request function and an opt-out reader to a
 * WindowExchange, whose worker checks the numbers with checkNumbers and builds a summary only when
 * the check needs attention or the notes call for one. Back on the window's thread, an error shows
 * its reason and cancels, a missing summary sends at once, and the dialog's button decides whether
 * to clean the memo, send as is, or cancel. wholeListCheck and sendCheckSummary supply the request
 * and the summary text used on that path.
 */
#include "sending/send_check.h"

#include "core/account_state.h"
#include "core/check_settings.h"
#include "core/services.h"
#include "database/database.h"
#include "exchange/window_exchange.h"
#include "records/opt_out_list.h"
#include "sending/logging.h"
#include "sending/number_memo.h"
#include "text/decimal.h"
#include "text/ignored_error.h"
#include "toolkit/message_box.h"

#include <QWidget>
#include <optional>
#include <variant>

namespace parlumo {

namespace {

// ", 费用 N 元" for that many numbers, or nothing when the amount cannot be known.
QString costPart(const SendCheckRequest& request, long long numbers) {
    // `cost` is unset when wholeListCheck could not parse a price; either that or an empty amount
    // leaves the sentence without a cost part.
    const QString amount = request.cost ? request.cost(numbers) : QString();
    return amount.isEmpty() ? QString() : QStringLiteral("，费用 %1 元").arg(amount);
}

// The account's opt-out list, read on the worker that checks the numbers.
class OptedOutNumbers {
public:
    // The database pointer and uid are taken when confirm builds the worker's task, so the worker
    // reads only these copies.
    explicit OptedOutNumbers(const Services& services)
        : database_(services.database), uid_(services.account->get().uid) {}

    QSet<QString> read() const {
        try {
            return OptOutList(*database_, uid_).numbers();
        } catch (const DatabaseError& error) {
            // An unreadable list only makes the check see no opted-out number.
            ignoreError(sendingLog(), "reading the opt-out list for the check before sending", error);
            return {};
        }
    }

private:
    Database* database_;
    QString uid_;
};

// What the worker found: the check, and the summary when it asks for the user's word.
struct CheckedNumbers {
    NumberCheck check;
    // Empty when every number passed and the notes do not call for a summary, or when
    // `sendRefuses` skipped the check; the window then sends without asking.
    std::optional<MessageRequest> summary;
};

// The summary as the check dialog asks it: with something to clean, "清理后发送" comes first.
MessageRequest summaryRequest(const NumberCheck& check, const SendCheckRequest& request) {
    MessageRequest summary{kSendCheckCaption, sendCheckSummary(check, request), MessageIcon::Question};
    // Only the notes ask for the summary: there is nothing to clean.
    if (check.needsAttention()) {
        // confirm maps Yes to SendCleaned, No to Send, and any other button to Cancel, so "按原样发送"
        // and the plain "发送" below both sit on No.
        summary.buttons = {MessageButton::Yes, MessageButton::No, MessageButton::Cancel};
        summary.buttonTexts = {
            QStringLiteral("清理后发送"), QStringLiteral("按原样发送"), QStringLiteral("取消")};
    } else {
        // Yes is left out because there is nothing to clean, so cleaning cannot be chosen.
        summary.buttons = {MessageButton::No, MessageButton::Cancel};
        summary.buttonTexts = {QStringLiteral("发送"), QStringLiteral("取消")};
    }
    return summary;
}

} // namespace

SendCheckRequest wholeListCheck(const QStringList& items,
                                long long balanceCount,
                                bool (*valid)(const QString&),
                                const QString& unitPrice) {
    SendCheckRequest request;
    request.items = items;
    request.balanceCount = balanceCount;
    // The first test treats an item as present only when something other than whitespace is left,
    // so "  " fails it; `valid` judges the items that pass.
    request.rule = NumberCheckRule{[](const QString& item) { return !item.trimmed().isEmpty(); }, valid};
    // A price that does not parse, such as an empty field, leaves `cost` unset, and the summary
    // then shows no amounts.
    const std::optional<Decimal> price = Decimal::parse(unitPrice.trimmed());
    if (price)
        request.cost = [each = *price](long long numbers) { return (each * numbers).toString(); };
    return request;
}

QString sendCheckSummary(const NumberCheck& check, const SendCheckRequest& request) {
    const QString separator = QStringLiteral("、");
    QStringList lines{QStringLiteral("号码共 %1 个：").arg(check.numbers())};
    // A category gets a line only when its count is above zero, so a clean check lists just the
    // total.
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
    if (check.sentRecently > 0)
        lines << QStringLiteral("  · 24小时内已发送过相同内容的号码 %1 个，如：%2")
                     .arg(check.sentRecently)
                     .arg(check.sentRecentlySample.join(separator));
    // The screen's notes follow the categories, and an empty line sets them apart from the sending
    // choices.
    lines << request.notes;
    lines << QString();
    // Without anything to clean the dialog's only way on is "发送".
    const QString asIs = check.needsAttention() ? QStringLiteral("按原样发送") : QStringLiteral("发送");
    const QString asIsCost = costPart(request, check.postedAsIs);
    const QString balanceCost = costPart(request, request.balanceCount);
    // The balance check's figures go on a line of their own, so that no line is wider than the
    // message box and wraps.
    lines << QStringLiteral("%1：提交 %2 个号码%3%4")
                 .arg(asIs)
                 .arg(check.postedAsIs)
                 .arg(asIsCost)
                 .arg(balanceCost.isEmpty() ? QStringLiteral("。") : QStringLiteral("；"));
    if (!balanceCost.isEmpty())
        lines << QStringLiteral("  余额按 %1 个号码检查%2。").arg(request.balanceCount).arg(balanceCost);
    // A check with nothing to clean offers no cleaning, so it gets no cleaning line.
    if (!check.needsAttention())
        return lines.join(QLatin1Char('\n'));
    // The count and cost here use the numbers left after cleaning, `kept`, which confirm writes to
    // the memo when Yes is chosen.
    lines << QStringLiteral("清理后发送：先从号码框删去以上号码，提交 %1 个号码%2。")
                 .arg(check.kept.size())
                 .arg(costPart(request, check.kept.size()));
    return lines.join(QLatin1Char('\n'));
}

SendCheck::SendCheck(QWidget* screen, const Services& services, NumberMemo& memo)
    : QObject(screen), screen_(screen), services_(services), memo_(memo),
      exchange_(new WindowExchange(screen, *services.workers)) {}

bool SendCheck::running() const {
    return exchange_->running();
}

void SendCheck::confirm(Request request, Then then) {
    // With the check switched off, `then` runs before confirm returns and no worker is used.
    if (!sendCheckEnabled(*services_.settings)) {
        then(NumbersAnswer::Send);
        return;
    }
    exchange_->run(
        [request = std::move(request), optedOut = OptedOutNumbers(services_)] {
            // An Error raised while building the request or checking reaches the window's side as
            // the Error alternative.
            return resultOrError<Error>([&] {
                CheckedNumbers checked;
                const SendCheckRequest asked = request();
                // A default CheckedNumbers has no summary, so the window answers Send and the send
                // refuses on its own without any list being cleaned.
                if (asked.sendRefuses)
                    return checked;
                // The opt-out list is read only here, after `sendRefuses`, so a refused send never
                // reads the database.
                checked.check = checkNumbers(asked.items, asked.rule, optedOut.read(), asked.sentRecently);
                if (checked.check.needsAttention() || asked.notesCallForSummary)
                    checked.summary = summaryRequest(checked.check, asked);
                return checked;
            });
        },
        [this, then](const std::variant<CheckedNumbers, Error>& result) {
            if (const auto* error = std::get_if<Error>(&result)) {
                services_.messages->showMessage(screen_, error->reason());
                then(NumbersAnswer::Cancel);
                return;
            }
            const CheckedNumbers& checked = std::get<CheckedNumbers>(result);
            if (!checked.summary) {
                then(NumbersAnswer::Send);
                return;
            }
            switch (services_.messages->show(screen_, *checked.summary)) {
            case MessageButton::Yes:
                // The memo is cleaned before `then` runs, so the send already sees the kept
                // numbers.
                memo_.setNumbers(checked.check.kept);
                then(NumbersAnswer::SendCleaned);
                return;
            case MessageButton::No:
                then(NumbersAnswer::Send);
                return;
            default:
                then(NumbersAnswer::Cancel);
            }
        });
}

} // namespace parlumo
