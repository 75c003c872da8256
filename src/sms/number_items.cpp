/*
 * Builds a send's number list as views into characters the object keeps. fromText strips blanks
 * and quotes, stores the cleaned text, and takes each item from forEachNumber. Items that point
 * inside that text are kept as views; any other item is first copied into fields_.
 */
#include "sms/number_items.h"

#include "numbers/number_list.h"

#include <functional>

namespace parlumo {

QString sendListText(const QString& numbersText) {
    QString text = numbersText;
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\''));
    return text;
}

NumberItems::NumberItems(QStringList numbers) : fields_(std::move(numbers)) {
    // Each view points into a string held in fields_, which lives as long as the object.
    items_.reserve(fields_.size());
    for (const QString& field : std::as_const(fields_))
        items_.append(field);
}

NumberItems NumberItems::fromText(const QString& numbersText) {
    NumberItems items;
    items.text_ = sendListText(numbersText);
    const QChar* const begin = items.text_.constData();
    const QChar* const end = begin + items.text_.size();
    // The reserve assumes about one item per 12 characters; it only sizes the list and never
    // limits it.
    items.items_.reserve(items.text_.size() / 12 + 1);
    forEachNumber(items.text_, [&items, begin, end](QStringView item) {
        // A quoted item is handed over in a string of its own, which goes after the call.
        const std::less_equal<const QChar*> notAfter;
        if (item.isEmpty() || (notAfter(begin, item.data()) && notAfter(item.data() + item.size(), end))) {
            items.items_.append(item);
        } else {
            items.fields_.append(item.toString());
            // The view is taken from the stored copy, whose characters stay put when fields_
            // grows.
            items.items_.append(items.fields_.constLast());
        }
    });
    return items;
}

} // namespace parlumo
