#pragma once

#include <QString>

namespace parlumo::bench {

// What one of the programs of BM_StoreReplies does, in a process of its own: "<database>,<answer>,…"
// stores the replies of each numbered answer of the reply box, in turn, into that database of the
// benchmark cluster, as the replies screen stores a fetched answer. Returns the process's exit
// code: 0 when every reply was stored.
int storeRepliesAsProgram(const QString& arguments);

} // namespace parlumo::bench
