/*
 * Builds the reply notice from the count and the senders: the count alone when there are none,
 * otherwise up to kNoticeSendersShown names, plus the total when there are more.
 */
#include "main_window/reply_notice.h"

namespace parlumo {

QString replyNoticeText(int count, const QStringList& senders) {
    QString text = QStringLiteral("收到 %1 条新回复").arg(count);
    if (senders.isEmpty())
        return text;
    text += QStringLiteral("，来自：") + senders.mid(0, kNoticeSendersShown).join(QStringLiteral("、"));
    if (senders.size() > kNoticeSendersShown)
        text += QStringLiteral(" 等 %1 人").arg(senders.size());
    return text;
}

} // namespace parlumo
