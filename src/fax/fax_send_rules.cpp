/*
 * Holds the rules the fax send path relies on, kept apart from any widget: the cost of a number
 * list, the checks before a send, the memo turned into the comma list the service receives, the
 * message for a short result reply, and the name for a saved number list. None of these functions
 * keeps state, so they can be called in any order; the screen passes them control text and the
 * account's balance.
 */
#include "fax/fax_send_rules.h"

#include "service/replies.h"
#include "text/decimal.h"
#include "text/trim_controls.h"

namespace parlumo {

namespace {

// Pairs each result code the service may answer with the message shown for it; codes not listed
// give no message.
constexpr CodeMessage kFaxResults[] = {
    {codes::kLowBalance, u"余额不足以本次操作,请重新登录再试"},
    {codes::kNoUser, u"很抱歉！您尚未开通传真服务，如需开通请与我们联系！祝您工作愉快！"},
    {codes::kWrongPassword, u"发送失败!密码验证失败，请重新登录 -03"},
    {codes::kMaintenance, u"系统维护中..请稍侯再试！ -9"},
};

} // namespace

QString faxCost(int lines, const QString& unitPrice) {
    const std::optional<Decimal> price = Decimal::parse(unitPrice);
    // An unreadable price gives an empty cost, not zero, so checkFaxSend refuses it as an
    // unreadable cost.
    if (!price)
        return {};
    return (*price * lines).toString();
}

std::optional<FaxSendRefusal> checkFaxSend(const FaxSendInputs& inputs) {
    // The numbers are refused only when the memo is empty and the count is below 1.
    if (inputs.numbers.isEmpty() && inputs.count < 1)
        return FaxSendRefusal{QStringLiteral("接收传真号码为空。"), QStringLiteral("faxno")};
    const std::optional<Decimal> cost = Decimal::parse(inputs.cost);
    const std::optional<Decimal> balance = Decimal::parse(inputs.balance);
    // Only a cost above the balance is refused: with a cost of 5, a balance of 5 passes and 4.99
    // fails.
    if (!cost || !balance || *cost > *balance)
        return FaxSendRefusal{
            QStringLiteral("您余额不足以本次操作,为了不影响您的工作请充值或减少发送量。再重新发送。"),
            QString()};
    if (inputs.documentPath.isEmpty())
        return FaxSendRefusal{QStringLiteral("请先选择文件。支持Word、excel、PDF、图片、PPT"),
                              QStringLiteral("select_faxfile")};
    return std::nullopt;
}

QStringList faxNumberLines(const QString& memoText) {
    // Splitting on '\n' leaves the '\r' of Windows line ends, which is removed below, so "12
    // 34\r\n56" gives "1234" and "56".
    QStringList lines = trimControls(memoText).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line.remove(QLatin1Char(' '));
        line.remove(QLatin1Char('\r'));
    }
    return lines;
}

QString faxNumberString(const QString& memoText) {
    return faxNumberLines(memoText).join(QLatin1Char(','));
}

std::optional<QString> faxResultMessage(const QString& reply) {
    return messageForCode(kFaxResults, reply);
}

QString faxNumbersFileName(const QDateTime& now) {
    // The time is written without colons, which Windows does not allow in file names.
    return QStringLiteral("待发传真号码") + now.toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
           QStringLiteral(".TXT");
}

} // namespace parlumo
