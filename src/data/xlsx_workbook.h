#pragma once

#include <QString>

namespace parlumo {

class SpreadsheetReader;

// Reads the cells of the first worksheet of an .xlsx package into the sheet: numbers as the
// digits written, shared and inline strings with their rich-text runs joined and phonetic hints
// left out. Raises Error when the file is no zip package, SpreadsheetContentError when the package
// has no worksheet or a part that cannot be read.
void readXlsxWorkbook(const QString& path, SpreadsheetReader& sheet);

} // namespace parlumo
