#pragma once

#include "text/error.h"

#include <QStringList>

#include <functional>

namespace parlumo {

// Splits a text into fields at a delimiter: leading blanks and control characters are skipped,
// a field starting with a double quote runs to the next lone quote (a doubled quote stands for
// one; an unclosed quote runs to the end), any other field ends at a blank, a control character
// or the delimiter, and a delimiter that ends the text adds one empty field. A NUL ends the text.
// Reply parsers and number lists share this rule.
QStringList SplitFields(QStringView text, QChar delimiter);

// The fields of SplitFields, in order, handed to `field` one at a time: a field without quotes is
// a view into `text`, so a long list is read without a string made for each of its fields.
void forEachField(QStringView text, QChar delimiter, const std::function<void(QStringView)>& field);

// How many fields SplitFields finds in the text with every `ignored` character taken out first,
// counted in one pass without building the fields or the shortened text.
qsizetype countFields(QStringView text, QChar delimiter, QChar ignored);

// The pass of countFields over one piece of a text after another: where the pass stands between
// two pieces, so that a long text is counted piece by piece and a changed piece alone recounted.
enum class FieldScan : quint8 { BeforeField, AfterField, InPlain, InQuoted, QuoteInQuoted };
inline constexpr int kFieldScans = 5;

struct FieldScanRun {
    FieldScan end = FieldScan::BeforeField;
    qsizetype fields = 0; // fields begun in the piece
    qsizetype nulAt = -1; // where a NUL ended the text, in the piece; the pass stopped there
};
FieldScanRun scanFields(QStringView piece, FieldScan start, QChar delimiter, QChar ignored);

// The count of a text whose pass ended in `end` with `fields` begun: `text` is the text up to
// its end or its NUL.
qsizetype finishFieldCount(QStringView text, FieldScan end, qsizetype fields, QChar delimiter, QChar ignored);

// Replies protect blanks inside fields by "^" before splitting and restore them in each field.
QString protectSpaces(QString text);
QString restoreSpaces(QString field);

// A reply with too few fields, or a field that cannot hold what its position means: the parse
// ends through the caller's error handling.
class FieldError : public Error {
public:
    using Error::Error;
};

// Field access by position; raises FieldError when the position does not exist.
const QString& fieldAt(const QStringList& fields, qsizetype index);

} // namespace parlumo
