#pragma once

#include <QString>
#include <QStringList>

namespace parlumo {

// The replies that ask for no further messages, unless the settings name others.
inline const QStringList kDefaultUnsubscribeWords{QStringLiteral("退订"),
                                                  QStringLiteral("TD"),
                                                  QStringLiteral("T"),
                                                  QStringLiteral("取消"),
                                                  QStringLiteral("N")};

// The words of a settings value: separated by "," (or "，"), blanks around them and empty ones
// dropped.
QStringList readUnsubscribeWords(const QString& value);

// A reply unsubscribes when its whole text, with every blank (full-width ones too) removed, is one
// of the words, letters compared without regard to case. A longer text that holds a word does not.
bool isUnsubscribeReply(const QString& text, const QStringList& words);

} // namespace parlumo
