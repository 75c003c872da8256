/*
 * Counts how many messages a text is billed as per number, from the account's characters-per-SMS
 * setting.
 */
#include "text/sms_billing.h"

#include <QtGlobal>

namespace parlumo {

int charsPerSms(const QString& MaxSmsChars) {
    bool ok = false;
    const int n = MaxSmsChars.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 60;
}

int billingSize(int charsPerSms, int length) {
    // A text longer than one SMS bills in 67-character parts only when the figure exceeds 67:
    // figure 70 and length 100 give size 67 and two parts, while length 70 is one part of 70.
    return length > charsPerSms && charsPerSms > kLongMessagePart ? kLongMessagePart : charsPerSms;
}

int partsPerNumber(int length, int billingSize) {
    return length == 0 ? 0 : (length - 1) / billingSize + 1;
}

int partsAtRate(const QString& MaxSmsChars, int length) {
    return partsPerNumber(length, billingSize(charsPerSms(MaxSmsChars), length));
}

} // namespace parlumo
