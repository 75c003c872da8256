#pragma once

#include <QString>
#include <QStringList>

namespace parlumo {

inline constexpr int kNoticeSendersShown = 3;

// "收到 N 条新回复，来自：A、B、C 等 M 人": the first senders by name or number, and how many
// there are in all when more than those shown.
QString replyNoticeText(int count, const QStringList& senders);

} // namespace parlumo
