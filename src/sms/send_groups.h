#pragma once

#include "sms/merge_fields.h"
#include "sms/number_items.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace parlumo {

struct AccountFields;
struct SendJobInputs;
class Database;

// One text of a send job and the numbers it goes to, batched by the job's batch rule.
struct SendGroup {
    QString text;
    NumberItems list; // the numbers by position, 5000 positions a batch
    int total = 0;    // the count the batch rule reads
    int parts = 0;    // billed messages per number

    long long billed() const { return static_cast<long long>(total) * parts; }
};

// The groups a job posts. A text without merge fields is one group exactly as the job always
// sent it: the whole number list, the screen's count and parts. A text with merge fields makes
// one group per distinct merged text, of the numbers the batch rule would post (positions it
// covers, 10 to 12 characters), each billed by its own length at the account's characters per
// SMS.
QList<SendGroup>
sendGroups(const SendJobInputs& inputs, const AccountFields& account, const MergeContacts& book);
// The same with the account's address book read from the database, once, and only for a text
// with merge fields. Raises DatabaseError.
QList<SendGroup> sendGroups(const SendJobInputs& inputs, const AccountFields& account, Database& database);

// What a send will post and bill, for the check before sending. For a text with merge fields the
// compose screen's own figures (characters, parts) stay those of the text as typed, as the book is
// not read at each keystroke; these are the figures the job checks the balance against and bills.
struct SendSummary {
    int texts = 0;        // distinct texts, one post or more each
    long long billed = 0; // the sum of numbers x parts of each text
    int outsideBook = 0;  // posted numbers of a merged text that the address book lacks
};
SendSummary sendSummary(const QList<SendGroup>& groups);
// The summary of the groups that the inputs make with the book, numbers outside the book counted.
SendSummary sendSummary(const SendJobInputs& inputs, const MergeContacts& book, const QList<SendGroup>& groups);

} // namespace parlumo
