/*
 * Tests SpreadsheetReader::open on .xlsx packages that test::writePackage builds in the program
 * folder. The fixture's package() wraps the given row XML in a minimal workbook: one sheet related
 * to worksheets/sheet1.xml, plus a shared strings part. filledCells reads a fixed 12 by 6 grid,
 * and describe turns the cells into one string, so a mismatch shows every cell at once. The cases
 * cover shared and inline strings, plain values, missing references, repeated cells, line feeds,
 * and prefixed or UTF-16 sheets. Damaged parts must raise SpreadsheetContentError.
 */
#include "data/spreadsheet_reader.h"

#include "tests/support/program_fixture.h"
#include "tests/support/xlsx_parts.h"

namespace parlumo {
namespace {

// One cell, with a 1-based row and column as passed to SpreadsheetReader::cell.
struct Cell {
    int row;
    int column;
    QString text;
};

class XlsxWorkbookTest : public test::ProgramFolderTest {
protected:
    // A package of the given worksheet body (inside <sheetData>) and shared strings.
    QString package(const QByteArray& rows, const QByteArray& sharedStrings = kSharedStrings) {
        const QString path = file("sheet.xlsx");
        // Every case writes to the same path, so the previous package is removed first.
        QFile::remove(path);
        test::writePackage(
            path,
            {{"xl/workbook.xml", R"(<workbook><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
             {"xl/_rels/workbook.xml.rels",
              R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
             {"xl/sharedStrings.xml", sharedStrings},
             {"xl/worksheets/sheet1.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<worksheet xmlns=\"m\"><sheetData>" + rows +
                  "</sheetData></worksheet>"}});
        return path;
    }

    // Four entries. Index 0 is the plain text zero. Index 1 joins the runs o and "ne " and must
    // leave out the phonetic hint PH. Index 2 is empty. Index 3 holds the escaped <3>.
    static constexpr const char* kSharedStrings =
        R"(<sst count="4"><si><t>zero</t></si><si><r><rPr><b/></rPr><t>o</t></r><r><t xml:space="preserve">ne </t></r>)"
        R"(<rPh sb="0" eb="1"><t>PH</t></rPh><phoneticPr fontId="1"/></si><si/><si><t>&lt;3&gt;</t></si></sst>)";
};

// Every filled cell of rows 1 to 12, columns 1 to 6.
QList<Cell> filledCells(const SpreadsheetReader& sheet) {
    QList<Cell> cells;
    // Rows 1 to 12 and columns 1 to 6 cover every cell the cases write; anything outside goes
    // unchecked.
    for (int row = 1; row <= 12; ++row)
        for (int column = 1; column <= 6; ++column)
            if (!sheet.cell(row, column).isEmpty())
                cells.append({row, column, sheet.cell(row, column)});
    return cells;
}

std::string describe(const QList<Cell>& cells) {
    QStringList parts;
    for (const Cell& cell : cells)
        parts << QStringLiteral("%1,%2=%3").arg(cell.row).arg(cell.column).arg(cell.text);
    return parts.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(XlsxWorkbookTest, ReadsTheCellsAsSpreadsheetProgramsWriteThem) {
    // In row 1, the shared index " 0 " is trimmed to 0 and gives zero; -1 and 4 fall outside the
    // four entries, and index 2 is empty, so those cells stay empty. In row 4, a cell without a
    // reference takes the column after the previous one, and a row without one takes the next row
    // number, 5. The reference b7 is read as column 2. The references 7 and A~~~~~~~~~ continue as
    // columns 3 and 4 of row 7.
    const struct {
        const char* name;
        QByteArray rows;
        QList<Cell> cells;
    } cases[] = {
        {"shared strings: runs joined, phonetic hints left out, indexes out of range empty",
         R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>3</v></c><c r="C1" t="s"><v>4</v></c>)"
         R"(<c r="D1" t="s"><v>-1</v></c><c r="E1" t="s"><v> 0 </v></c><c r="F1" t="s"><v>2</v></c></row>)",
         {{1, 1, "one"}, {1, 2, "<3>"}, {1, 5, "zero"}}},
        {"inline strings with runs, entities, CDATA and a phonetic hint",
         R"(<row r="2"><c r="A2" t="inlineStr"><is><r><t>a&amp;</t></r><r><t><![CDATA[<b>]]></t></r>)"
         R"(<rPh><t>x</t></rPh></is></c><c r="B2" t="inlineStr"><is><t>&#x4E2D;&#25991;</t></is></c></row>)",
         {{2, 1, "a&<b>"}, {2, 2, QString::fromUtf8("中文")}}},
        {"values: numbers as written, formulas by their value, blanks trimmed",
         R"(<row r="3"><c r="A3"><v>13800138000</v></c><c r="B3"><f>A3*2</f><v>27600276000</v></c>)"
         R"(<c r="C3" t="b"><v>1</v></c><c r="D3" t="str"><v>  pad&#9;</v></c><c r="E3"/><c r="F3"><v/></c></row>)",
         {{3, 1, "13800138000"}, {3, 2, "27600276000"}, {3, 3, "1"}, {3, 4, "pad"}}},
        {"cells and rows without references follow the ones before them",
         R"(<row r="4"><c><v>a</v></c><c r="C4"><v>c</v></c><c><v>d</v></c></row><row><c><v>next</v></c></row>)"
         R"(<row r="7"><c r="b7"><v>lower case</v></c><c r="7"><v>no column</v></c>)"
         R"(<c r="A~~~~~~~~~"><v>no row</v></c></row>)",
         {{4, 1, "a"},
          {4, 3, "c"},
          {4, 4, "d"},
          {5, 1, "next"},
          {7, 2, "lower case"},
          {7, 3, "no column"},
          {7, 4, "no row"}}},
        {"rows out of order and a cell written twice: the last text stays",
         R"(<row r="9"><c r="A9"><v>first</v></c></row><row r="8"><c r="A8"><v>eight</v></c></row>)"
         R"(<row r="9"><c r="A9"><v>second</v></c><c r="B9"><v>b</v></c></row>)",
         {{8, 1, "eight"}, {9, 1, "second"}, {9, 2, "b"}}},
        {"multi-line text keeps its line feeds",
         "<row r=\"10\"><c r=\"A10\" t=\"inlineStr\"><is><t>line 1\r\nline 2</t></is></c></row>",
         {{10, 1, "line 1\nline 2"}}},
    };
    for (const auto& c : cases) {
        // Each case builds its own package from scratch, so no case sees another's rows.
        const QList<Cell> cells = filledCells(SpreadsheetReader::open(package(c.rows)));
        EXPECT_EQ(describe(cells), describe(c.cells)) << c.name;
    }
}

TEST_F(XlsxWorkbookTest, ReadsASheetWithPrefixedElementsOrInAnotherEncoding) {
    // Every element carries the x prefix bound to the sheet's namespace, and the cell must still
    // be found.
    const QByteArray prefixed =
        R"(<x:worksheet xmlns:x="m"><x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>p</x:t>)"
        R"(</x:is></x:c></x:row></x:sheetData></x:worksheet>)";
    const QString utf16Text = QString::fromUtf8(
        R"(<?xml version="1.0" encoding="UTF-16"?><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr">)"
        R"(<is><t>宽</t></is></c></row></sheetData></worksheet>)");
    // The bytes ff fe are the little-endian UTF-16 byte order mark, followed by the text's 16-bit
    // units.
    const QByteArray utf16 =
        "\xff\xfe" + QByteArray(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    for (const auto& [sheet, text] : {std::pair{prefixed, QString("p")}, {utf16, QString::fromUtf8("宽")}}) {
        // This package holds only the worksheet part, with no workbook, relationships or shared
        // strings, and cell 1,1 must still be read.
        test::writePackage(file("other.xlsx"), {{"xl/worksheets/sheet1.xml", sheet}});
        EXPECT_EQ(SpreadsheetReader::open(file("other.xlsx")).cell(1, 1), text);
        QFile::remove(file("other.xlsx"));
    }
}

// A damaged part is reported as a damaged spreadsheet rather than read as empty or wrong cells.
TEST_F(XlsxWorkbookTest, RefusesDamagedSheetsAndSharedStrings) {
    // Shared index 0 reads as zero, so the final check can show that the undamaged package opens.
    const QByteArray goodRow = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    const struct {
        const char* name;
        QByteArray rows;
        QByteArray sharedStrings;
    } cases[] = {
        {"shared strings cut short", goodRow, "<sst><si><t>zero</t></si><si><t>o"},
        {"shared strings with crossed tags", goodRow, "<sst><si><t>zero</si></t></sst>"},
        {"unknown entity in a value", R"(<row r="1"><c r="A1"><v>&nbsp;</v></c></row>)", kSharedStrings},
        {"element inside a value", R"(<row r="1"><c r="A1"><v>1<b/></v></c></row>)", kSharedStrings},
        {"text that is not UTF-8", "<row r=\"1\"><c r=\"A1\"><v>\xff</v></c></row>", kSharedStrings},
        {"unclosed row", R"(<row r="1"><c r="A1"><v>1</v></c>)", kSharedStrings},
    };
    for (const auto& c : cases)
        EXPECT_THROW(SpreadsheetReader::open(package(c.rows, c.sharedStrings)), SpreadsheetContentError)
            << c.name;
    EXPECT_EQ(SpreadsheetReader::open(package(goodRow)).cell(1, 1), "zero") << "the same package, undamaged";
}

} // namespace
} // namespace parlumo
