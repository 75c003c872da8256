#pragma once

#include "grids/record_list_model.h"

#include <QString>

namespace parlumo {

// The columns of the sent log's list and how its rows are known.
RecordListConfig sentLogList();

// Status codes of the sent log's tree nodes.
namespace sent_status {
inline constexpr int kAll = 800;
inline constexpr int kAccepted = 0;
inline constexpr int kFailed = -1;
inline constexpr int kDraft = -2;
} // namespace sent_status

// The status word of a code: in its decimal text "0" becomes "成功", then "-1" "失败", then
// "-2" "草稿".
QString statusWord(int code);

// A batch whose tag classes it as failed on the network ("失败").
bool isFailedBatch(const QString& tag);

// The status word that a tree node's code selects the batches by; empty for every batch.
QString statusWordOf(int code);

// A batch's numbers, one a line: every "," becomes a line break.
QStringList numbersOfBatch(const QString& mobno);

} // namespace parlumo
