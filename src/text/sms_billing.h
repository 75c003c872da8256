#pragma once

#include <QString>

namespace parlumo {

// The characters of one part of a long message, whatever the account's figure above it.
inline constexpr int kLongMessagePart = 67;

// The account's characters per SMS as a number; "0", an empty or an unreadable figure reads as 60.
int charsPerSms(const QString& MaxSmsChars);

// The characters billed as one message for a text of `length` characters.
int billingSize(int charsPerSms, int length);

// Billed messages per number: 0 for an empty text, else the length divided by the size, rounded up.
int partsPerNumber(int length, int billingSize);

// Billed messages per number of a text of `length` characters at the account's figure.
int partsAtRate(const QString& MaxSmsChars, int length);

} // namespace parlumo
