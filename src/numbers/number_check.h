#pragma once

#include "numbers/number_set.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace parlumo {

// How one screen's send treats the items of its number list.
struct NumberCheckRule {
    // The screen's own rule posts the item as it stands (a wrong one may still be posted and billed).
    std::function<bool(const QString& item)> posted;
    // The item, trimmed, is a number the service can deliver to.
    std::function<bool(const QString& number)> valid;
};

// An item of the send job's list that its batches post: 10 to 12 characters, whatever they are.
bool smsBatchTakes(QStringView item);
// 10 to 12 digits once trimmed.
bool isMobileNumber(const QString& number);
// 10 to 20 characters once trimmed, digits and "-" only (a mobile, or an area code and a number).
bool isPhoneNumber(const QString& number);
// A fax line once trimmed: a phone number, alone or followed by "," and an extension of 1 to 6 digits.
bool isFaxNumber(const QString& line);

inline constexpr int kCheckSampleSize = 5;

// What a send would do with a number list, item by item in list order: an item is blank, or
// invalid, or a repeat of an earlier valid number, or on the opt-out list, or sent the same text
// lately, or kept.
struct NumberCheck {
    int listed = 0;
    int postedAsIs = 0; // items the screen's rule would post as the list stands
    int blank = 0;
    int invalid = 0;
    QStringList invalidSample; // the first few invalid items, as they stand
    int duplicates = 0;
    int optedOut = 0;
    QStringList optedOutSample; // the first few opted-out numbers, trimmed
    int sentRecently = 0;
    QStringList sentRecentlySample; // the first few numbers sent the same text lately, trimmed
    QStringList kept;           // trimmed, each once, in list order

    // The items that are numbers, right or wrong: all but the blank ones.
    int numbers() const { return listed - blank; }
    // Something would be lost or billed for nothing; blank items alone cost nothing.
    bool needsAttention() const { return invalid > 0 || duplicates > 0 || optedOut > 0 || sentRecently > 0; }
};

// `sentRecently`: the numbers that received the same text lately (see recentlySentNumbers).
NumberCheck checkNumbers(const QStringList& items,
                         const NumberCheckRule& rule,
                         const QSet<QString>& optedOut,
                         const NumberSet& sentRecently = {});

} // namespace parlumo
