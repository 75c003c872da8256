/*
 * Splits a library's reason at line breaks, turns other control characters into spaces, then joins
 * the trimmed non-empty lines with a separator chosen by the last character joined so far.
 */
#include "text/one_line.h"

#include <QStringList>

namespace parlumo {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

bool endsASentence(QChar c) {
    return QStringLiteral(".?!:;,。？！：；，").contains(c);
}

} // namespace

QString oneLine(const QString& text) {
    QStringList lines(1);
    for (const QChar c : text) {
        if (isLineBreak(c))
            lines.append(QString());
        else
            lines.last() += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(QLatin1Char(' ')) : c;
    }
    QString joined;
    for (const QString& line : std::as_const(lines)) {
        const QString words = line.trimmed();
        // A CRLF pair or a blank line leaves an empty entry, skipped here so that no separator is
        // doubled.
        if (words.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += endsASentence(joined.back()) ? QStringLiteral(" ") : QStringLiteral("; ");
        joined += words;
    }
    return joined;
}

} // namespace parlumo
