/*
 * Cleans message text as the compose screen keeps it, moves the caret into the cleaned text, and
 * builds the billing caption and the long-message confirmation.
 */
#include "sms/message_rules.h"

#include "text/trim_controls.h"

namespace parlumo {

namespace {

QString dropLineBreaks(QString text) {
    // Line feeds and carriage returns are removed separately, so "\r\n", a lone "\r" and a lone
    // "\n" all vanish.
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

} // namespace

QString cleanMessageText(const QString& text) {
    QString cleaned = trimControls(text);
    cleaned.replace(QLatin1Char('\''), QLatin1Char('"'));
    return dropLineBreaks(cleaned);
}

int cleanedCaretPosition(const QString& text, int caret, int cleanedLength) {
    QString before = text.left(caret);
    qsizetype start = 0;
    // Skips the leading characters that trimming drops (code points up to 32, or white space);
    // trailing trimming is covered by the clamp to cleanedLength.
    while (start < before.size() && (before[start].unicode() <= 32 || before[start].isSpace()))
        ++start;
    return qMin(static_cast<int>(dropLineBreaks(before.mid(start)).size()), cleanedLength);
}

QString billingCaption(int charsPerSms) {
    if (charsPerSms >= kLongMessagePart)
        return QString();
    return QStringLiteral("个字计费，长短信按%1个字计费").arg(charsPerSms);
}

QString longMessageQuestion(int charsPerSms, long long total, long long parts) {
    // The last figure is total times parts; for example, 10 numbers in 2 parts each gives 20.
    return QStringLiteral("短信内容超过 %1 个字符，将按 %2 x %3 =%4条发送和计费。  确认继续发送吗？")
        .arg(charsPerSms)
        .arg(total)
        .arg(parts)
        .arg(total * parts);
}

} // namespace parlumo
