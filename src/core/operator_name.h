#pragma once

#include <QString>

namespace parlumo {

// Who sends from this computer, as the records of a send name them ("操作员"): the operating
// system's user and the computer's host name, "user@host". Read once per process.
const QString& localOperator();

} // namespace parlumo
