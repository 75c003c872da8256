/*
 * Checks how .xlsx sheets are read: each case writes a package of a workbook, its relationships,
 * shared strings and one sheet, opens it through SpreadsheetReader or walks it with XlsxSheetRows,
 * and compares the cells read. The fixture's package() builds the single-sheet package from a rows
 * fragment, and filledCells() with describe() turn a read sheet into one comparable string.
 * Further tests cover prefixed and UTF-16 sheets, damaged parts, streaming a large sheet within a
 * bounded window, and the limits on inflated sheet size, shared-string size and cell length.
 */
#include "sheets/spreadsheet_reader.h"
#include "sheets/xlsx_workbook.h"
#include "sheets/xml_scanner.h"

#include "tests/support/folder_fixture.h"
#include "tests/support/xlsx_parts.h"

#include <QFileInfo>

namespace parlumo {
namespace {

// One cell as filledCells reports it, row and column counted from 1.
struct Cell {
    int row;
    int column;
    QString text;
};

class XlsxWorkbookTest : public test::ProgramFolderTest {
protected:
    // A package of the given worksheet body (inside <sheetData>) and shared strings.
    QString package(const QByteArray& rows, const QByteArray& sharedStrings = kSharedStrings) {
        // Every call reuses this path, so the old package is removed before the new one is
        // written.
        const QString path = file("sheet.xlsx");
        QFile::remove(path);
        // The sheet part starts with a declaration, a CRLF and a default namespace ahead of the
        // rows, all of which the reader has to pass over.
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

    // Four items: 0 "zero"; 1 the runs "o" and "ne " joined, its phonetic text PH left out, read
    // as "one" once trimmed; 2 empty; 3 "<3>" from its entities.
    static constexpr const char* kSharedStrings =
        R"(<sst count="4"><si><t>zero</t></si><si><r><rPr><b/></rPr><t>o</t></r><r><t xml:space="preserve">ne </t></r>)"
        R"(<rPh sb="0" eb="1"><t>PH</t></rPh><phoneticPr fontId="1"/></si><si/><si><t>&lt;3&gt;</t></si></sst>)";
};

// Every filled cell of rows 1 to 12, columns 1 to 6.
QList<Cell> filledCells(const SpreadsheetReader& sheet) {
    QList<Cell> cells;
    // Only this 12 by 6 grid is scanned, so every case keeps its cells inside it.
    for (int row = 1; row <= 12; ++row)
        for (int column = 1; column <= 6; ++column)
            if (!sheet.cell(row, column).isEmpty())
                cells.append({row, column, sheet.cell(row, column)});
    return cells;
}

// Cells become one string so a mismatch prints the whole list; since filledCells goes row by row,
// then column by column, expected lists are written in that order too.
std::string describe(const QList<Cell>& cells) {
    QStringList parts;
    for (const Cell& cell : cells)
        parts << QStringLiteral("%1,%2=%3").arg(cell.row).arg(cell.column).arg(cell.text);
    return parts.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(XlsxWorkbookTest, ReadsTheCellsAsSpreadsheetProgramsWriteThem) {
    // A cell or row without a reference takes the next column or row; "b7" is read despite its
    // lower case, while "7" and "A~~~~~~~~~" count as no reference and land in columns 3 and 4. In
    // the first case " 0 " still names item 0, while -1 and 4 read empty.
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
        {"a cell written twice and a row written in two parts: the last text stays",
         R"(<row r="8"><c r="A8"><v>eight</v></c></row><row r="9"><c r="B9"><v>b</v></c><c r="A9"><v>first</v></c>)"
         R"(<c r="A9"><v>second</v></c><c r="A9"><v> </v></c></row><row r="9"><c r="C9"><v>c</v></c></row>)",
         {{8, 1, "eight"}, {9, 1, "second"}, {9, 2, "b"}, {9, 3, "c"}}},
        {"multi-line text keeps its line feeds",
         "<row r=\"10\"><c r=\"A10\" t=\"inlineStr\"><is><t>line 1\r\nline 2</t></is></c></row>",
         {{10, 1, "line 1\nline 2"}}},
    };
    for (const auto& c : cases) {
        // package() writes a fresh file for each case, so no case sees another's cells.
        const QList<Cell> cells = filledCells(SpreadsheetReader::open(package(c.rows)));
        EXPECT_EQ(describe(cells), describe(c.cells)) << c.name;
    }
}

TEST_F(XlsxWorkbookTest, ReadsASheetWithPrefixedElementsOrInAnotherEncoding) {
    const QByteArray prefixed =
        R"(<x:worksheet xmlns:x="m"><x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>p</x:t>)"
        R"(</x:is></x:c></x:row></x:sheetData></x:worksheet>)";
    const QString utf16Text = QString::fromUtf8(
        R"(<?xml version="1.0" encoding="UTF-16"?><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr">)"
        R"(<is><t>宽</t></is></c></row></sheetData></worksheet>)");
    // A byte order mark FF FE, then the string's UTF-16 code units as they lie in memory.
    const QByteArray utf16 =
        "\xff\xfe" + QByteArray(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    for (const auto& [sheet, text] : {std::pair{prefixed, QString("p")}, {utf16, QString::fromUtf8("宽")}}) {
        // Only the sheet part is written, with no workbook or relationships, and the sheet is
        // still expected at sheet1.xml.
        test::writePackage(file("other.xlsx"), {{"xl/worksheets/sheet1.xml", sheet}});
        EXPECT_EQ(SpreadsheetReader::open(file("other.xlsx")).cell(1, 1), text);
        QFile::remove(file("other.xlsx"));
    }
}

// A damaged part is reported as a damaged spreadsheet rather than read as empty or wrong cells.
TEST_F(XlsxWorkbookTest, RefusesDamagedSheetsAndSharedStrings) {
    // The last check reads this same row with the intact strings as "zero", so each refusal comes
    // from the damage alone.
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
        {"rows out of order",
         R"(<row r="9"><c r="A9"><v>9</v></c></row><row r="8"><c r="A8"><v>8</v></c></row>)",
         kSharedStrings},
        {"a cell of an earlier row",
         R"(<row r="9"><c r="A9"><v>9</v></c><c r="B8"><v>8</v></c></row>)",
         kSharedStrings},
    };
    for (const auto& c : cases)
        EXPECT_THROW(SpreadsheetReader::open(package(c.rows, c.sharedStrings)), SpreadsheetContentError)
            << c.name;
    EXPECT_EQ(SpreadsheetReader::open(package(goodRow)).cell(1, 1), "zero") << "the same package, undamaged";
}

// A sheet of `rows` rows, each a number in column A followed by `blanks` blanks, made as it is
// written: a sheet of any size is never held whole.
void writePaddedSheet(const QString& path, qint64 rows, qint64 blanks) {
    // One piece for the row, then the blanks split into pieces of at most kPiece: with blanks of
    // 2.5 kPiece, 1 + 3 = 4 pieces a row.
    const qint64 piecesPerRow = 1 + (blanks + XmlScanner::kPiece - 1) / XmlScanner::kPiece;
    test::GeneratedBytes sheet = test::sheetOfRows(rows * piecesPerRow, [=](qint64 piece) {
        // Pieces are numbered from 1: piece 1 is row 1's cells, pieces 2 to piecesPerRow its
        // blanks, then row 2 begins.
        const qint64 row = (piece - 1) / piecesPerRow + 1;
        const qint64 part = (piece - 1) % piecesPerRow;
        if (part == 0)
            return QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(row).toUtf8();
        // The last blank piece of a row takes what is left: with 2.5 kPiece of blanks, part 3 gets
        // 0.5 kPiece.
        return QByteArray(qMin(XmlScanner::kPiece, blanks - (part - 1) * XmlScanner::kPiece), ' ');
    });
    QFile::remove(path);
    test::writePackage(path, test::workbookNamingSheet1(), {"xl/worksheets/sheet1.xml", &sheet});
}

// The rows a sheet hands out, counted; -1 when it is refused as damaged.
qint64 rowsRead(const QString& path) {
    try {
        // The 1 asks for one column a row, as the 2 in the large-sheet test gives two cells per
        // row.
        XlsxSheetRows rows(path, 1);
        qint64 count = 0;
        // Reading runs to the end so that a limit reached only late in the sheet still throws.
        for (SheetRow row; rows.next(row);)
            ++count;
        return count;
    } catch (const SpreadsheetContentError&) {
        return -1;
    }
}

// A sheet is read as it inflates, a row at a time and in order, holding a window of it: 8 MB of
// sheet go through 128 KB at most.
TEST_F(XlsxWorkbookTest, ReadsALargeSheetRowByRowHoldingAWindowOfIt) {
    constexpr qint64 kRows = 100'000;
    // Each row has an inline string, a number and a third cell; asking for two columns hands out
    // the first two only.
    test::GeneratedBytes sheet = test::sheetOfRows(kRows, [](qint64 row) {
        return QStringLiteral(
                   R"(<row r="%1"><c r="A%1" t="inlineStr"><is><t>%2</t></is></c><c r="B%1"><v>%1</v>)"
                   R"(</c><c r="C%1"><v>not asked for</v></c></row>)")
            .arg(row)
            .arg(13800000000 + row)
            .toUtf8();
    });
    test::writePackage(
        file("large.xlsx"), test::workbookNamingSheet1(), {"xl/worksheets/sheet1.xml", &sheet});
    XlsxSheetRows rows(file("large.xlsx"), 2);
    qint64 count = 0;
    qint64 wrong = 0;
    int permille = 0;
    for (SheetRow row; rows.next(row);) {
        ++count;
        // Rows must come numbered 1, 2, 3 and on with both cells' text, and progress must never go
        // down.
        if (row.number != count ||
            row.cells != QStringList{QString::number(13800000000 + count), QString::number(count)} ||
            rows.permille() < permille)
            ++wrong;
        permille = rows.permille();
    }
    EXPECT_EQ(count, kRows);
    EXPECT_EQ(wrong, 0) << "rows out of order, with wrong cells, or progress going back";
    // After the last row progress is past 900, and once next() has reported the end it is exactly
    // 1000.
    EXPECT_GT(permille, 900);
    EXPECT_EQ(rows.permille(), 1000);
    // The largest buffer held stays within two pieces, however long the sheet.
    EXPECT_LE(rows.largestWindow(), 2 * XmlScanner::kPiece);
}

// A sheet may inflate to kSheetBytesFloor plus kSheetBytesPerRow a row read; a bomb of blanks is
// refused once past that, with the window it held no larger.
TEST_F(XlsxWorkbookTest, ASheetInflatingFarBeyondItsRowsIsRefused) {
    constexpr qint64 kMiB = 1 << 20;
    // The bound for a single row lies between 15 and 17 MiB of blanks; 300 rows of 60 KiB, 18 000
    // KiB in all, pass because each row read adds its own allowance.
    const struct {
        const char* name;
        qint64 rows;
        qint64 blanks;
        qint64 read;
    } cases[] = {
        {"one row, then 15 MiB of blanks", 1, 15 * kMiB, 1},
        {"one row, then 17 MiB of blanks", 1, 17 * kMiB, -1},
        {"a bomb: one row, then 128 MiB of blanks", 1, 128 * kMiB, -1},
        {"300 rows of 60 KiB each: 18 MiB that the rows hold", 300, 60 << 10, 300},
    };
    for (const auto& c : cases) {
        writePaddedSheet(file("padded.xlsx"), c.rows, c.blanks);
        EXPECT_EQ(rowsRead(file("padded.xlsx")), c.read) << c.name;
    }
    writePaddedSheet(file("bomb.xlsx"), 1, 128 * kMiB);
    // The constructor does not throw; the first next() does, so no row is handed out, and the
    // window held by then stays within two pieces.
    XlsxSheetRows refused(file("bomb.xlsx"), 1);
    SheetRow row;
    EXPECT_THROW(refused.next(row), SpreadsheetContentError);
    EXPECT_LE(refused.largestWindow(), 2 * XmlScanner::kPiece);
    // 128 MiB of spaces fit in under 1 MiB of file, so the refusal rests on the inflated size, not
    // the file's.
    EXPECT_LT(QFileInfo(file("bomb.xlsx")).size(), 1 << 20)
        << "a small file inflating a hundred times as large";
}

// The shared strings are held whole, so they may inflate to kSharedStringsFloor plus
// kSharedStringsRatio times their size in the file: real strings fit, a bomb of them does not.
TEST_F(XlsxWorkbookTest, SharedStringsFarLargerThanTheFileHoldsAreRefused) {
    // The strings go out a thousand a piece.
    const auto write = [&](qint64 strings, const std::function<QByteArray(qint64)>& text) {
        // Piece 0 opens the table, the last piece closes it, and piece i in between holds items (i
        // − 1)·1000 to i·1000 − 1: 500 000 strings make 502 pieces.
        constexpr qint64 kPerPiece = 1000;
        test::GeneratedBytes table(strings / kPerPiece + 2, [&](qint64 i) {
            if (i == 0)
                return QByteArray("<sst>");
            if (i == strings / kPerPiece + 1)
                return QByteArray("</sst>");
            QByteArray piece;
            for (qint64 item = (i - 1) * kPerPiece; item < i * kPerPiece; ++item)
                piece += "<si><t>" + text(item) + "</t></si>";
            return piece;
        });
        QFile::remove(file("shared.xlsx"));
        QList<QPair<QString, QByteArray>> parts = test::workbookNamingSheet1();
        // The one cell points at the last item, strings − 1, so the whole table must be read to
        // fill it.
        parts.append({"xl/worksheets/sheet1.xml",
                      QStringLiteral(R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>%1</v></c></row>)"
                                     R"(</sheetData></worksheet>)")
                          .arg(strings - 1)
                          .toUtf8()});
        test::writePackage(file("shared.xlsx"), parts, {"xl/sharedStrings.xml", &table});
        return file("shared.xlsx");
    };
    // 500 000 different numbers: 13 MB of XML, more than the floor, that compresses a few times.
    const QString real = write(500'000, [](qint64 i) { return QByteArray::number(13800000000 + i * 7919); });
    // 499 999 · 7919 is 3 959 492 081, past the int range, hence the long long literal; the cell
    // reads 17759492081.
    EXPECT_EQ(SpreadsheetReader::open(real).cell(1, 1), QString::number(13800000000 + 499'999LL * 7919));
    // Four million items of 17 bytes each, "<si><t>a</t></si>", make the 68 MB of table.
    const QString bomb = write(4'000'000, [](qint64) { return QByteArray("a"); });
    EXPECT_THROW(SpreadsheetReader::open(bomb), SpreadsheetContentError)
        << "68 MB of one string again and again";
}

// A cell holds at most 32 767 characters, kLongestCellText bytes of UTF-8: a text of that length
// is read, one byte more makes the sheet a damaged one, in the sheet or in its shared strings.
TEST_F(XlsxWorkbookTest, ACellTextLongerThanACellHoldsIsRefused) {
    // For ASCII text bytes and characters match, so the QString size is compared with the byte
    // count.
    const QByteArray longest(XlsxSheetRows::kLongestCellText, 'x');
    const auto inlineCell = [](const QByteArray& text) {
        return R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + text + "</t></is></c></row>";
    };
    EXPECT_EQ(SpreadsheetReader::open(package(inlineCell(longest))).cell(1, 1).size(), longest.size());
    EXPECT_THROW(SpreadsheetReader::open(package(inlineCell(longest + "x"))), SpreadsheetContentError);
    const QByteArray sharedCell = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    EXPECT_EQ(SpreadsheetReader::open(package(sharedCell, "<sst><si><t>" + longest + "</t></si></sst>"))
                  .cell(1, 1)
                  .size(),
              longest.size());
    // The limit applies to an item's joined runs: a second run of one "x" puts it one byte over.
    EXPECT_THROW(SpreadsheetReader::open(
                     package(sharedCell, "<sst><si><t>" + longest + "</t><r><t>x</t></r></si></sst>")),
                 SpreadsheetContentError);
}

} // namespace
} // namespace parlumo
