#pragma once

#include "sms/number_items.h"

namespace parlumo::test {

// The items as strings, to compare with an expected list.
inline QStringList itemsOf(const NumberItems& items) {
    QStringList list;
    for (qsizetype i = 0; i < items.size(); ++i)
        list << items[i].toString();
    return list;
}

} // namespace parlumo::test
