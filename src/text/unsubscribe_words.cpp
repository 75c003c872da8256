/*
 * Reads the unsubscribe words from a settings value and tells whether a reply is exactly one of
 * them once every blank is removed from both sides.
 */
#include "text/unsubscribe_words.h"

#include <QRegularExpression>

namespace parlumo {

namespace {

QString withoutBlanks(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept;
}

} // namespace

QStringList readUnsubscribeWords(const QString& value) {
    static const QRegularExpression separators(QStringLiteral("[,，]"));
    QStringList words;
    for (const QString& part : value.split(separators, Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only zero-length parts; the trim also drops parts made of blanks
        // alone, as the middle one in "TD, ,N".
        const QString word = part.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

bool isUnsubscribeReply(const QString& text, const QStringList& words) {
    const QString reply = withoutBlanks(text);
    // A reply of blanks alone never matches, not even a word of blanks alone.
    if (reply.isEmpty())
        return false;
    for (const QString& word : words)
        if (reply.compare(withoutBlanks(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace parlumo
