#include "text/split_fields.h"

#include <cstring>

namespace parlumo {

namespace {

bool isSeparatorBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QStringView untilNul(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.first(nul);
}

class Cursor {
public:
    explicit Cursor(QStringView text) : text_(untilNul(text)) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar current() const { return text_[pos_]; }
    bool isLast() const { return pos_ + 1 == text_.size(); }
    void step() { ++pos_; }
    void skipBlanks() {
        while (!atEnd() && isSeparatorBlank(current()))
            ++pos_;
    }

    // The cursor stands on the opening quote.
    QString readQuoted() {
        QString field;
        ++pos_;
        while (!atEnd()) {
            if (current() == QLatin1Char('"')) {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return field;
            }
            field += current();
            ++pos_;
        }
        return field;
    }

    QStringView readPlain(QChar delimiter) {
        const qsizetype start = pos_;
        while (!atEnd() && !isSeparatorBlank(current()) && current() != delimiter)
            ++pos_;
        return text_.sliced(start, pos_ - start);
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// Moves `at` past the characters that only continue a field without quotes (above the blanks,
// not the delimiter), four UTF-16 units at a time: a lane below 33, or equal to the delimiter
// (zero once XORed with it), sets its top bit in the word tested.
const char16_t* skipPlainRun(const char16_t* at, const char16_t* end, char16_t delimiter) {
    constexpr quint64 kOnes = 0x0001000100010001ULL;
    constexpr quint64 kTops = 0x8000800080008000ULL;
    const quint64 delimiters = kOnes * delimiter;
    while (end - at >= 4) {
        quint64 units;
        std::memcpy(&units, at, sizeof units);
        const quint64 others = units ^ delimiters;
        if ((((units - kOnes * 33) & ~units) | ((others - kOnes) & ~others)) & kTops)
            break;
        at += 4;
    }
    while (at != end && *at > 32 && *at != delimiter)
        ++at;
    return at;
}

} // namespace

void forEachField(QStringView text, QChar delimiter, const std::function<void(QStringView)>& field) {
    Cursor cursor(text);
    cursor.skipBlanks();
    while (!cursor.atEnd()) {
        if (cursor.current() == QLatin1Char('"'))
            field(cursor.readQuoted());
        else
            field(cursor.readPlain(delimiter));
        cursor.skipBlanks();
        if (!cursor.atEnd() && cursor.current() == delimiter) {
            if (cursor.isLast())
                field(QStringView());
            cursor.step();
            cursor.skipBlanks();
        }
    }
}

QStringList SplitFields(QStringView text, QChar delimiter) {
    QStringList fields;
    forEachField(text, delimiter, [&fields](QStringView f) { fields << f.toString(); });
    return fields;
}

namespace {

// The rule's own order decides between a character that is several things at once: an ignored
// character is never anything else, and a blank never a delimiter. A delimiter that cannot act is
// taken as NUL, which ends the text before it could be a delimiter.
char16_t activeDelimiter(QChar delimiter, QChar ignored) {
    return delimiter == ignored || isSeparatorBlank(delimiter) ? u'\0' : delimiter.unicode();
}

} // namespace

FieldScanRun scanFields(QStringView piece, FieldScan start, QChar delimiter, QChar ignored) {
    const char16_t skip = ignored.unicode();
    const char16_t delimiterUnit = activeDelimiter(delimiter, ignored);
    const auto isDelimiter = [delimiterUnit](char16_t c) { return c == delimiterUnit; };
    // Before a field: at the start or after a delimiter. After a field: blanks may follow it.
    using State = FieldScan;
    State state = start;
    qsizetype fields = 0;
    const char16_t* const begin = piece.utf16();
    const char16_t* at = begin;
    const char16_t* end = at + piece.size();
    while (at != end) {
        const char16_t c = *at++;
        if (c == u'\0') // a NUL ends the text
            return {state, fields, at - 1 - begin};
        if (c == skip)
            continue;
        switch (state) {
        case State::InQuoted:
            if (c == u'"')
                state = State::QuoteInQuoted;
            continue;
        case State::QuoteInQuoted:
            if (c == u'"') { // a doubled quote
                state = State::InQuoted;
                continue;
            }
            state = State::AfterField; // the field has ended; `c` follows it
            break;
        case State::InPlain:
            if (isSeparatorBlank(c))
                state = State::AfterField;
            else if (isDelimiter(c))
                state = State::BeforeField;
            else // the rest of the field, but for ignored characters among blanks
                at = skipPlainRun(at, end, delimiterUnit);
            continue;
        case State::BeforeField:
        case State::AfterField:
            break;
        }
        if (isSeparatorBlank(c))
            continue;
        if (state == State::AfterField && isDelimiter(c)) {
            state = State::BeforeField;
            continue;
        }
        ++fields;
        if (c == u'"')
            state = State::InQuoted;
        else if (isDelimiter(c)) // an empty field, then its delimiter
            state = State::BeforeField;
        else
            state = State::InPlain;
    }
    return {state, fields, -1};
}

qsizetype
finishFieldCount(QStringView text, FieldScan end, qsizetype fields, QChar delimiter, QChar ignored) {
    // A delimiter that ends the text (but for ignored characters) adds one empty field.
    const char16_t skip = ignored.unicode();
    const char16_t* const begin = text.utf16();
    const char16_t* back = begin + text.size();
    while (back != begin && back[-1] == skip)
        --back;
    if (end == FieldScan::BeforeField && back != begin && back[-1] == activeDelimiter(delimiter, ignored))
        ++fields;
    return fields;
}

qsizetype countFields(QStringView text, QChar delimiter, QChar ignored) {
    const FieldScanRun run = scanFields(text, FieldScan::BeforeField, delimiter, ignored);
    const QStringView counted = run.nulAt < 0 ? text : text.first(run.nulAt);
    return finishFieldCount(counted, run.end, run.fields, delimiter, ignored);
}

QString protectSpaces(QString text) {
    return text.replace(QLatin1Char(' '), QLatin1Char('^'));
}

QString restoreSpaces(QString field) {
    return field.replace(QLatin1Char('^'), QLatin1Char(' '));
}

const QString& fieldAt(const QStringList& fields, qsizetype index) {
    if (index < 0 || index >= fields.size())
        throw FieldError(
            QStringLiteral("reply field %1 is missing (%2 fields)").arg(index).arg(fields.size()));
    return fields[index];
}

} // namespace parlumo
