// The spreadsheet reader on any file, opened as .xlsx, .xls and .csv in turn.

#include "sheets/spreadsheet_reader.h"
#include "fuzz/fuzz_input.h"
#include "text/trim_controls.h"

using namespace parlumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray contents = fuzz::bytes(data, size);
    // The same bytes are tried under each extension, and each try has its own catch, so an Error
    // from one format still lets the others run.
    for (const char* name : {"sheet.xlsx", "sheet.xls", "sheet.csv"}) {
        try {
            const SpreadsheetReader sheet = SpreadsheetReader::open(fuzz::scratchFile(name, contents));
            fuzz::require(sheet.usedRows() >= 0, "the used rows are counted from 0");
            // Only the first 20 rows and columns are read (rows and columns start at 1), which
            // bounds the work per input.
            for (int row = 1; row <= qMin(sheet.usedRows(), 20); ++row)
                for (int column = 1; column <= 20; ++column)
                    fuzz::require(sheet.cell(row, column) == trimControls(sheet.cell(row, column)),
                                  "a cell's text is trimmed");
        } catch (const Error&) {
        }
    }
    return 0;
}
