#pragma once

#include "numbers/number_check.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace parlumo {

class NumberMemo;
class WindowExchange;
struct Services;

// What one screen's send hands to the check before it starts.
struct SendCheckRequest {
    QStringList items;          // the number list as the screen's send reads it
    long long balanceCount = 0; // how many numbers the screen's balance check bills
    NumberCheckRule rule;
    // Numbers that received the same text lately: cleaning leaves them out too.
    NumberSet sentRecently;
    // The amount for that many numbers as the screen bills them; empty when it cannot be known.
    std::function<QString(long long numbers)> cost;
    // Further lines of the summary; with `notesCallForSummary` they show it on their own.
    QStringList notes;
    bool notesCallForSummary = false;
    // The send refuses these inputs itself (no numbers or text, a balance that cannot pay): the
    // numbers are not checked, so that a list is never cleaned for a send that is then refused.
    bool sendRefuses = false;
};

// The request of a screen that posts all of its items (numbers, or fax lines with their extension)
// and bills each at one unit price.
SendCheckRequest wholeListCheck(const QStringList& items,
                                long long balanceCount,
                                bool (*valid)(const QString&),
                                const QString& unitPrice);

// The summary of a check that needs the user's word, as the check dialog shows it.
QString sendCheckSummary(const NumberCheck& check, const SendCheckRequest& request);

inline const QString kSendCheckCaption = QStringLiteral("发送前检查");

// What the check before sending leaves the send to do.
enum class NumbersAnswer {
    Send,        // the numbers as they stand
    SendCleaned, // the memo was cleaned: what depends on its numbers must be checked again
    Cancel,
};

// The check before sending of one screen. When the check is switched off the send goes on at
// once. Otherwise the numbers are checked on the program's workers while the screen takes no
// input (a list of a million numbers takes a second), and when they are all fine the send goes
// on without a word; else the summary offers to remove the blank, invalid, repeated, opted-out
// and lately sent numbers from the memo first, to send as is, or to cancel.
class SendCheck : public QObject {
    Q_OBJECT
public:
    // Made on a worker, from copies of the screen's inputs taken at the click.
    using Request = std::function<SendCheckRequest()>;
    using Then = std::function<void(NumbersAnswer)>;

    SendCheck(QWidget* screen, const Services& services, NumberMemo& memo);

    // `then` runs on the window's thread with what the send is to do.
    void confirm(Request request, Then then);
    bool running() const;

private:
    QWidget* screen_;
    const Services& services_;
    NumberMemo& memo_;
    WindowExchange* exchange_;
};

} // namespace parlumo
