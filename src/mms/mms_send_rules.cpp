/*
 * Turns an MMS draft into either what is sent or the first refusal, and maps the service's result
 * codes and an accepted send to messages and a task record. prepareMmsSend runs its checks in a
 * fixed order and computes the cost from the unit price. mmsTaskRecord later reuses that cost and
 * the joined numbers, so what is billed and recorded matches what was sent.
 */
#include "mms/mms_send_rules.h"

#include "numbers/file_bytes.h"
#include "numbers/number_list.h"
#include "service/replies.h"
#include "text/error.h"
#include "text/trim_controls.h"

#include <QFileInfo>

namespace parlumo {

namespace {

// Only these codes have a message; for any other code mmsResultMessage returns an empty string.
constexpr CodeMessage kMmsResults[] = {
    {codes::kLowBalance, u"余额不足以本次操作,请重新登录再试"},
    {codes::kNoUser, u"很抱歉！您尚未开通彩信服务，如需开通请与我们联系！祝您工作愉快！"},
    {codes::kWrongPassword, u"发送失败!密码验证失败，请重新登录 -03"},
    {codes::kBadParameters, u"参数不足"},
    {codes::kMaintenance, u"系统维护中..请稍侯再试！ -9"},
};

Decimal amount(const QString& text) {
    const std::optional<Decimal> value = Decimal::parse(text.trimmed());
    // An amount that does not parse raises Error instead of counting as zero.
    if (!value)
        throw Error(QStringLiteral("金额格式有误：%1").arg(text));
    return *value;
}

} // namespace

int textLimit(MmsMode mode) {
    return mode == MmsMode::Picture ? 500 : 1000;
}

std::variant<MmsRefusal, MmsSend> prepareMmsSend(const MmsDraft& draft) {
    // numberCount comes from the screen's count box, so a zero count refuses the send even when
    // numbers are typed.
    if (draft.numbersText.isEmpty() || draft.numberCount < 1)
        return MmsRefusal{QStringLiteral("接收彩信的手机号码为空。"), MmsField::Numbers};
    // The hint text left in the title box counts as no title.
    if (draft.title.isEmpty() || draft.title == kTitleHint)
        return MmsRefusal{QStringLiteral("请填写好彩信标题。"), MmsField::Title};
    if (draft.textLength > draft.textLimit)
        return MmsRefusal{QStringLiteral("内容超过长度。"), MmsField::Text};
    MmsSend send;
    // For example, a unit price of 0.30 with 10 numbers costs 3.00, and a balance of 2.50 is then
    // refused with no field to focus.
    send.cost = amount(draft.unitPrice) * draft.numberCount;
    if (amount(draft.balance) < send.cost)
        return MmsRefusal{QStringLiteral("您余额不足以本次操作,为了不影响您的工作请充值或减少发送量。")};

    send.numberCount = draft.numberCount;
    send.mobno = joinMemo(draft.numbersText, kTrimmedSenderJoin);
    send.title = trimControls(draft.title);
    send.content = trimControls(draft.text);
    send.pictureName = QFileInfo(draft.picturePath).fileName();
    if (draft.mode == MmsMode::Picture) {
        if (draft.picturePath.isEmpty())
            return MmsRefusal{QStringLiteral("没有选择彩信图片文件"), MmsField::PictureFile};
        // One byte past the limit is enough for the size check below. For example, a file of
        // 200000 bytes yields 100001 bytes and is refused.
        send.picture = readFileBytes(draft.picturePath, kMaxPictureBytes);
        if (send.picture.size() > kMaxPictureBytes)
            return MmsRefusal{QStringLiteral("彩信图片太大，建议在50K之内。"), MmsField::PictureFile};
    }
    return send;
}

QString mmsResultMessage(const QString& reply) {
    return messageForCode(kMmsResults, reply).value_or(QString());
}

MmsTask mmsTaskRecord(const QString& uid,
                      const QString& taskNumber,
                      const MmsSend& send,
                      const QString& operatorName) {
    // The status is always the fixed success text.
    return MmsTask{uid,
                   taskNumber,
                   send.numberCount,
                   send.mobno,
                   send.title,
                   send.content,
                   send.pictureName,
                   QStringLiteral("成功"),
                   send.cost.toString(),
                   operatorName};
}

} // namespace parlumo
