#include "bench/number_fixtures.h"

#include <algorithm>

namespace parlumo::bench {

QStringList mobileNumbers(int count) {
    // 7919 is prime to 95000 and to 950000, so the first `distinct` positions give distinct
    // numbers: up to 100 000 numbers, 95000 of them, and 95 in 100 of a longer list.
    const long long distinct = std::max(95'000LL, count * 95LL / 100);
    const long long step = 10'007LL * 95'000 / distinct;
    QStringList numbers;
    numbers.reserve(count);
    for (long long i = 0; i < count; ++i)
        numbers << QString::number(13'000'000'000LL + (i * 7919 % distinct) * step);
    return numbers;
}

QString memoOfNumbers(int count) {
    return mobileNumbers(count).join(QLatin1Char('\n'));
}

MessageButton LastMessage::show(QWidget*, const MessageRequest& request) {
    text = request.text;
    return request.buttons.isEmpty() ? MessageButton::Ok : request.buttons.first();
}

} // namespace parlumo::bench
