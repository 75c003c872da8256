#include "contacts/import_rows.h"

#include "sheets/spreadsheet_reader.h"

namespace parlumo {

namespace {

constexpr int kFirstDataRow = 2;
constexpr qsizetype kShortestSmsNumber = 10;

} // namespace

std::optional<QStringList> importedNumbers(SheetRows& rows, NumberImport target, const ImportStep& step) {
    const qsizetype shortest = target == NumberImport::Sms ? kShortestSmsNumber : 1;
    QStringList numbers;
    for (SheetRow row; rows.next(row);) {
        if (row.number >= kFirstDataRow && row.cell(1).size() >= shortest)
            numbers.append(row.cell(1));
        if (!step(rows.permille()))
            return std::nullopt;
    }
    return numbers;
}

// Rows come in order and empty ones are left out, so a row that is not the one expected next
// means the expected one is empty.
bool importContacts(SheetRows& rows, const std::function<void(ContactRow)>& store, const ImportStep& step) {
    int expected = kFirstDataRow;
    for (SheetRow row; rows.next(row);) {
        if (row.number < kFirstDataRow)
            continue;
        if (row.number != expected || row.cell(1).isEmpty())
            break;
        store(ContactRow{row.cell(1), row.cell(2), row.cell(3), row.cell(4)});
        ++expected;
        if (!step(rows.permille()))
            return false;
    }
    return true;
}

} // namespace parlumo
