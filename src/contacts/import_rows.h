#pragma once

#include "records/contact_rows.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace parlumo {

class SheetRows;

// Which number memo an import fills.
enum class NumberImport {
    Sms,   // the send-SMS screen keeps values longer than 9 characters
    Voice, // the voice screen keeps every value
};

// Called after each row read with how much of the sheet has been read, in thousandths; false asks
// the import to stop there.
using ImportStep = std::function<bool(int permille)>;

// The columns each import reads.
inline constexpr int kNumberImportColumns = 1;
inline constexpr int kContactImportColumns = 4;

// Column 1 of rows 2 through the last used row (row 1 is the header), trimmed; empty cells and,
// for the send-SMS screen, values of 9 characters or fewer are skipped. Nothing when `step` stopped
// the import.
std::optional<QStringList> importedNumbers(SheetRows& rows, NumberImport target, const ImportStep& step);

// Columns 1 to 4 of rows 2, 3, … as contacts, up to the first row whose column 1 is empty, each
// handed to `store` as it is read. False when `step` stopped the import.
bool importContacts(SheetRows& rows, const std::function<void(ContactRow)>& store, const ImportStep& step);

} // namespace parlumo
