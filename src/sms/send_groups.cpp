/*
 * Turns a send job into groups of one text and its numbers, and sums what those groups bill. A
 * text without merge fields stays one group with the screen's count and parts. Otherwise only the
 * numbers the batches would post are merged against the address book, and each distinct merged
 * text becomes a group whose parts follow its own merged length. sendSummary adds up the groups
 * and, for merged texts, counts posted numbers the book lacks.
 */
#include "sms/send_groups.h"

#include "core/account_state.h"
#include "sms/merge_fields.h"
#include "sms/message_rules.h"
#include "sms/send_job.h"
#include "text/trim_controls.h"

namespace parlumo {

QList<SendGroup>
sendGroups(const SendJobInputs& inputs, const AccountFields& account, const MergeContacts& book) {
    const NumberItems list = NumberItems::fromText(inputs.numbersText);
    if (!holdsMergeField(inputs.content))
        return {SendGroup{inputs.content, list, inputs.total, inputs.parts}};
    const int charsPerText = charsPerSms(account.MaxSmsChars);
    QList<SendGroup> groups;
    // Merging only the postable numbers makes each group's total the count actually posted, not
    // the screen's figure.
    const QList<MergeGroup> merged = mergeGroups(inputs.content, postableNumbers(list, inputs.total), book);
    for (const MergeGroup& group : merged) {
        const int length = static_cast<int>(group.text.size());
        // The parts come from the merged text's length. A longer merged text can therefore bill
        // more parts per number than the text as typed.
        groups.append(SendGroup{group.text,
                                NumberItems(group.numbers),
                                static_cast<int>(group.numbers.size()),
                                partsPerNumber(length, billingSize(charsPerText, length))});
    }
    return groups;
}

// A plain text gets an empty book, which the other overload never reads because it returns before
// merging.
QList<SendGroup> sendGroups(const SendJobInputs& inputs, const AccountFields& account, Database& database) {
    return sendGroups(inputs,
                      account,
                      holdsMergeField(inputs.content) ? readMergeContacts(database, account.uid)
                                                      : MergeContacts());
}

SendSummary sendSummary(const QList<SendGroup>& groups) {
    SendSummary summary;
    summary.texts = static_cast<int>(groups.size());
    for (const SendGroup& group : groups)
        summary.billed += group.billed();
    return summary;
}

SendSummary sendSummary(const SendJobInputs& inputs, const MergeContacts& book, const QList<SendGroup>& groups) {
    SendSummary summary = sendSummary(groups);
    // For a plain text no number is checked against the book, so outsideBook stays 0.
    if (!holdsMergeField(inputs.content))
        return summary;
    // These numbers get the fields' empty values: a greeting without a name, say.
    for (const QString& number : postableNumbers(NumberItems::fromText(inputs.numbersText), inputs.total))
        if (!book.contains(trimControls(number)))
            ++summary.outsideBook;
    return summary;
}

} // namespace parlumo
