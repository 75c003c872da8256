/*
 * Loads libxlsxwriter at run time and fills an XlsxWriterLibrary with its functions, each looked
 * up by its own name. xlsxWriterLibrary keeps the table in a function-local static, so the lookups
 * run once per process.
 */
#include "sheets/xlsxwriter_library.h"

#include "text/runtime_library.h"

namespace parlumo {

namespace {

// Every field of the table is set from the symbol of the same name, and the table is returned by
// value to become the static below.
XlsxWriterLibrary open() {
    const RuntimeLibrary library("libxlsxwriter.so.4");
    XlsxWriterLibrary lxw{};
    library.find("workbook_new_opt", lxw.workbook_new_opt);
    library.find("workbook_add_worksheet", lxw.workbook_add_worksheet);
    library.find("workbook_add_format", lxw.workbook_add_format);
    library.find("workbook_close", lxw.workbook_close);
    library.find("format_set_font_name", lxw.format_set_font_name);
    library.find("format_set_font_size", lxw.format_set_font_size);
    library.find("format_set_border", lxw.format_set_border);
    library.find("worksheet_set_column", lxw.worksheet_set_column);
    library.find("worksheet_write_blank", lxw.worksheet_write_blank);
    library.find("worksheet_write_string", lxw.worksheet_write_string);
    library.find("lxw_strerror", lxw.lxw_strerror);
    return lxw;
}

} // namespace

const XlsxWriterLibrary& xlsxWriterLibrary() {
    // Opened once, by whichever thread comes first; a failure is tried again by the next export.
    static const XlsxWriterLibrary library = open();
    return library;
}

} // namespace parlumo
