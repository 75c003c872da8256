#include "sms/number_items.h"

#include "data/number_list.h"

#include <utility>

namespace parlumo {

namespace {

bool isSeparatorBlank(char16_t c) {
    return c >= 1 && c <= 32;
}

// Views of the fields of a text without quotes, by the delimited-list rule with "," as separator:
// fields end at a blank, a control character or ","; blanks between fields are skipped; a ","
// that ends the text adds one empty field; a NUL ends the text.
QList<QStringView> unquotedFields(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.first(nul);
    QList<QStringView> fields;
    fields.reserve(text.size() / 12 + 1);
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at != end && isSeparatorBlank(*at))
        ++at;
    while (at != end) {
        const char16_t* const start = at;
        while (at != end && *at > 32 && *at != u',')
            ++at;
        fields.emplaceBack(start, at);
        while (at != end && isSeparatorBlank(*at))
            ++at;
        if (at != end && *at == u',') {
            if (++at == end)
                fields.emplaceBack();
            while (at != end && isSeparatorBlank(*at))
                ++at;
        }
    }
    return fields;
}

} // namespace

QString sendListText(const QString& numbersText) {
    QString text = numbersText;
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\''));
    return text;
}

NumberItems::NumberItems(QStringList numbers) : fields_(std::move(numbers)) {
    items_.reserve(fields_.size());
    for (const QString& field : std::as_const(fields_))
        items_.append(field);
}

NumberItems NumberItems::fromText(const QString& numbersText) {
    NumberItems items;
    items.text_ = sendListText(numbersText);
    // Quoted fields may stand for other characters than they hold: the list rule itself reads
    // them.
    if (items.text_.contains(QLatin1Char('"')))
        return NumberItems(splitNumberList(std::exchange(items.text_, QString())));
    items.items_ = unquotedFields(items.text_);
    return items;
}

} // namespace parlumo
