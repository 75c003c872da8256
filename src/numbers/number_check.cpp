/*
 * Decides whether an item is a valid number of a given kind, and sorts a list into kept numbers
 * and the reasons others would be dropped. The validators trim first, then check length and
 * characters. checkNumbers applies a screen's rule to each item once, in list order. Each item
 * falls under exactly one outcome, and its posted-as-is count is kept apart from that.
 */
#include "numbers/number_check.h"

namespace parlumo {

namespace {

// Both bounds are inclusive.
bool lengthBetween(QStringView text, qsizetype least, qsizetype most) {
    return text.size() >= least && text.size() <= most;
}

bool allOf(const QString& text, bool (*accepted)(QChar)) {
    for (const QChar c : text)
        if (!accepted(c))
            return false;
    return true;
}

bool isAsciiDigit(QChar c) {
    // Only the ASCII digits 0 to 9 count, so digits of other scripts are refused.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isPhoneCharacter(QChar c) {
    return isAsciiDigit(c) || c == QLatin1Char('-');
}

} // namespace

bool smsBatchTakes(QStringView item) {
    return lengthBetween(item, 10, 12);
}

bool isMobileNumber(const QString& number) {
    const QString trimmed = number.trimmed();
    return lengthBetween(trimmed, 10, 12) && allOf(trimmed, isAsciiDigit);
}

bool isPhoneNumber(const QString& number) {
    const QString trimmed = number.trimmed();
    return lengthBetween(trimmed, 10, 20) && allOf(trimmed, isPhoneCharacter);
}

bool isFaxNumber(const QString& line) {
    const QString trimmed = line.trimmed();
    // Only the first comma splits the line. For example, "0101234567,89" is a 10-digit number with
    // extension 89, while "0101234567, 89" fails because the extension is not trimmed.
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma < 0)
        return isPhoneNumber(trimmed);
    const QString extension = trimmed.mid(comma + 1);
    return isPhoneNumber(trimmed.left(comma)) && lengthBetween(extension, 1, 6) &&
           allOf(extension, isAsciiDigit);
}

NumberCheck checkNumbers(const QStringList& items,
                         const NumberCheckRule& rule,
                         const QSet<QString>& optedOut,
                         const NumberSet& sentRecently) {
    NumberCheck check;
    check.listed = static_cast<int>(items.size());
    QSet<QString> seen;
    seen.reserve(items.size());
    for (const QString& item : items) {
        // posted sees the item untrimmed and is counted apart from the outcome below, so an item
        // can be both posted and invalid.
        if (rule.posted(item))
            ++check.postedAsIs;
        const QString number = item.trimmed();
        if (number.isEmpty()) {
            ++check.blank;
        } else if (!rule.valid(number)) {
            ++check.invalid;
            // Samples stop at kCheckSampleSize (5) items while the counts go on.
            if (check.invalidSample.size() < kCheckSampleSize)
                check.invalidSample << item;
        } else if (seen.contains(number)) {
            ++check.duplicates;
        } else {
            seen.insert(number);
            if (optedOut.contains(number)) {
                ++check.optedOut;
                if (check.optedOutSample.size() < kCheckSampleSize)
                    check.optedOutSample << number;
            } else if (sentRecently.contains(number)) {
                ++check.sentRecently;
                if (check.sentRecentlySample.size() < kCheckSampleSize)
                    check.sentRecentlySample << number;
            } else {
                check.kept << number;
            }
        }
    }
    return check;
}

} // namespace parlumo
