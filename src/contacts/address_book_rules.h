#pragma once

#include "records/address_book.h"
#include "grids/record_list_model.h"

#include <QString>

namespace parlumo {

// What Enter in the contact list makes of the current row's number.
enum class ContactNumberCheck {
    Empty,      // "输入有误!"
    NotANumber, // "手机号码请输入数字"
    Accepted,
};

// Digits with at most one "." that neither starts nor ends the text (138.5 passes, .138 does not).
ContactNumberCheck checkContactNumber(const QString& mobno);

// The columns of the contact list, edited in place and dragged onto groups; the screen adds how
// a row is stored.
RecordListConfig contactList();

// The question before a group and its contents are deleted.
QString deleteGroupQuestion(const QString& caption);

} // namespace parlumo
