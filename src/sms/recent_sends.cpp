#include "sms/recent_sends.h"

#include "core/unsaved_journal.h"
#include "database/conditions.h"
#include "database/database.h"
#include "records/sent_log.h"
#include "sms/logging.h"
#include "text/ignored_error.h"

#include <QHash>

namespace parlumo {

namespace {

QString loggedText(const QString& text) {
    return text.left(255);
}

// The number strings of the batches that carried each wanted text since then, as the batches
// joined them with ",". Only the batches' keys and texts are read first, through the sent log's
// index; the numbers of a batch are read only when its text is wanted.
QHash<QString, QStringList> sentBatches(Database& database,
                                        const UnsavedJournal* unsaved,
                                        const QString& uid,
                                        const QSet<QString>& texts,
                                        const QString& since) {
    QHash<QString, QStringList> batches;
    try {
        SentLog log(database);
        for (const LoggedBatch& batch : log.acceptedSince(uid, since))
            if (texts.contains(batch.text))
                batches[batch.text] << log.numbersOf(batch.sid);
    } catch (const DatabaseError& error) {
        ignoreError(smsLog(), "reading the sent log for numbers sent lately", error);
    }
    if (!unsaved)
        return batches;
    for (const SentBatch& batch : unsaved->batches()) {
        const QString text = loggedText(batch.text);
        if (batch.uid.trimmed() == uid.trimmed() && batch.tag == QStringLiteral("成功") &&
            batch.time >= since && texts.contains(text))
            batches[text] << batch.numbers;
    }
    return batches;
}

// The numbers of the batches, each as its batch holds it.
NumberSet batchNumbers(const QStringList& joinedLists) {
    qsizetype count = 0;
    for (const QString& joined : joinedLists)
        count += joined.count(QLatin1Char(',')) + 1;
    NumberSet numbers;
    numbers.reserve(count);
    for (const QString& joined : joinedLists)
        for (const QStringView number : QStringView(joined).tokenize(u','))
            numbers.insert(number);
    return numbers;
}

} // namespace

NumberSet recentlySentNumbers(Database& database,
                              const UnsavedJournal* unsaved,
                              const QString& uid,
                              const QList<SendGroup>& groups,
                              const QDateTime& now) {
    QSet<QString> texts;
    for (const SendGroup& group : groups)
        texts.insert(loggedText(group.text));
    const QHash<QString, QStringList> batches =
        sentBatches(database, unsaved, uid, texts, databaseTimestamp(now.addSecs(-kRecentSendSeconds)));
    NumberSet named;
    for (const SendGroup& group : groups) {
        const auto sent = batches.constFind(loggedText(group.text));
        if (sent == batches.cend())
            continue;
        const NumberSet numbers = batchNumbers(*sent);
        named.reserve(named.size() + qMin(group.list.size(), numbers.size()));
        for (qsizetype i = 0; i < group.list.size(); ++i) {
            const QStringView number = group.list[i].trimmed();
            if (numbers.contains(number))
                named.insert(number);
        }
    }
    return named;
}

} // namespace parlumo
