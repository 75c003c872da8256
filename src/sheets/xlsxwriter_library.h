#pragma once

#include <xlsxwriter.h>

namespace parlumo {

// The functions of libxlsxwriter that the spreadsheet writer calls. The library is opened by the
// first export rather than when the program starts: it and the libraries it needs (minizip and
// OpenSSL's crypto library) were a tenth of the time to the login screen, which exports nothing.
struct XlsxWriterLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_font_name) format_set_font_name;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_border) format_set_border;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::lxw_strerror) lxw_strerror;
};

// Opens libxlsxwriter once for the process; raises Error when it cannot be opened.
const XlsxWriterLibrary& xlsxWriterLibrary();

} // namespace parlumo
