#include "sheets/spreadsheet_reader.h"

#include "tests/support/folder_fixture.h"
#include "tests/support/xlsx_parts.h"

#include <QFile>
#include <QtEndian>

namespace parlumo {
namespace {

using SpreadsheetTest = test::ProgramFolderTest;

// Cells set out of order, looked up in between, and set twice read as the last text set.
TEST(SpreadsheetReaderTest, CellsSetInAnyOrderReadAsTheLastTextSet) {
    SpreadsheetReader sheet;
    sheet.setCell(3, 2, "c");
    sheet.setCell(1, 1, " a ");
    EXPECT_EQ(sheet.cell(1, 1), "a");
    EXPECT_EQ(sheet.cell(3, 2), "c");
    sheet.setCell(1, 1, "again");
    sheet.setCell(2, 5, "b");
    sheet.setCell(3, 2, " ");
    sheet.setCell(2, 5, "b2");
    EXPECT_EQ(sheet.cell(1, 1), "again");
    EXPECT_EQ(sheet.cell(2, 5), "b2");
    EXPECT_EQ(sheet.cell(3, 2), "c") << "an empty text sets nothing";
    EXPECT_EQ(sheet.cell(2, 4), QString());
    EXPECT_EQ(sheet.cell(4, 1), QString());
    EXPECT_EQ(sheet.usedRows(), 3);
}

TEST_F(SpreadsheetTest, ReaderReadsCsvAndRefusesWhatIsNoSpreadsheet) {
    writeBytes("list.csv",
               "\xEF\xBB\xBF"
               "name,number\r\n\"Li, Lei\",13800000001\r\n,\r\n\"say \"\"hi\"\"\", 139 \r\n");
    const SpreadsheetReader csv = SpreadsheetReader::open(file("list.csv"));
    EXPECT_EQ(csv.usedRows(), 4);
    EXPECT_EQ(csv.cell(2, 1), QStringLiteral("Li, Lei"));
    EXPECT_EQ(csv.cell(4, 1), QStringLiteral("say \"hi\""));
    EXPECT_EQ(csv.cell(4, 2), QStringLiteral("139"));
    EXPECT_EQ(csv.cell(3, 1), QString());
    writeBytes("broken.xlsx", "not a zip at all");
    EXPECT_THROW(SpreadsheetReader::open(file("broken.xlsx")), Error);
    EXPECT_THROW(SpreadsheetReader::open(file("absent.xlsx")), Error);
    writeBytes("broken.xls", "not a workbook");
    EXPECT_THROW(SpreadsheetReader::open(file("broken.xls")), Error);
}

// Workbooks that spreadsheet programs wrote, read cell by cell.
TEST_F(SpreadsheetTest, ReaderReadsWorkbooksOfOtherPrograms) {
    const SpreadsheetReader merged = SpreadsheetReader::open(test::spreadsheetFixture("MergeCell.xlsx"));
    EXPECT_EQ(merged.usedRows(), 12);
    EXPECT_EQ(merged.cell(1, 1), "A1");
    EXPECT_EQ(merged.cell(1, 2), QString());
    EXPECT_EQ(merged.cell(3, 1), QString());
    EXPECT_EQ(merged.cell(3, 2), "B3");
    EXPECT_EQ(merged.cell(12, 4), "D12");
    EXPECT_EQ(merged.cell(12, 5), QString());

    const SpreadsheetReader shared = SpreadsheetReader::open(test::spreadsheetFixture("SharedStrings.xlsx"));
    EXPECT_EQ(shared.usedRows(), 1);
    EXPECT_EQ(shared.cell(1, 1), "A");

    const SpreadsheetReader ragged = SpreadsheetReader::open(test::spreadsheetFixture("ragged.xls"));
    EXPECT_EQ(ragged.usedRows(), 5);
    const QStringList rows{"a b c", "d e", "f", "g h I j", "k   l"};
    for (int r = 1; r <= 5; ++r) {
        QStringList cells;
        for (int c = 1; c <= 4; ++c)
            cells << ragged.cell(r, c);
        EXPECT_EQ(cells.join(' ').trimmed(), rows[r - 1]) << r;
    }

    // Numbers stored as floating point (and in RK form) read as their digits whatever their date,
    // time, percent or currency format, as .xlsx cells do; the first of its four sheets is read,
    // not the sheet that holds an embedded chart.
    const SpreadsheetReader formats = SpreadsheetReader::open(test::spreadsheetFixture("Formate.xls"));
    EXPECT_EQ(formats.usedRows(), 10);
    const QStringList names{
        "Huber", "Äcker", "Öcker", "Morgen", "Mittag", "Abends", "gut", "schlecht", "viel", "wenig"};
    const QStringList numbers{"2741",
                              "38406",
                              "32266",
                              "0.273611111111111",
                              "0.538888888888889",
                              "0.741122685185185",
                              "0.974",
                              "0.124",
                              "1000.3",
                              "1.2"};
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(formats.cell(r, 1), names[r - 1]) << r;
        EXPECT_EQ(formats.cell(r, 2), numbers[r - 1]) << r;
        EXPECT_EQ(formats.cell(r, 3), QString()) << r;
    }
}

// Damaged copies of a real .xls file raise the reader's error for an unreadable sheet, never a
// crash or an endless loop. Offsets are those of Formate.xls: 512-byte sectors, the allocation
// table in sector 0, the Workbook stream in sectors 2 to 14, the directory in sector 18.
TEST_F(SpreadsheetTest, ReaderRefusesDamagedXlsFiles) {
    QFile fixture(test::spreadsheetFixture("Formate.xls"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray original = fixture.readAll();
    const auto fatEntry = [](int sector) { return 512 + 4 * sector; };
    const auto workbookByte = [](int offset) { return 3 * 512 + offset; };
    const struct {
        const char* name;
        qsizetype cutAt;
        qsizetype patchAt;
        quint32 value;
    } cases[] = {
        {"header cut short", 100, -1, 0},
        {"directory cut off", 600, -1, 0},
        {"workbook cut off", 5000, -1, 0},
        {"workbook chain in a circle", -1, fatEntry(5), 3},
        {"workbook chain past the end", -1, fatEntry(3), 0x00FFFFFF},
        {"directory chain in a circle", -1, fatEntry(18), 18},
        {"huge allocation table", -1, 0x2C, 0xFFFFFFFF},
        {"stream longer than the file", -1, 19 * 512 + 128 + 120, 0x00100000},
        {"stream longer than its chain", -1, 19 * 512 + 128 + 120, 8000},
        {"first sheet beyond the workbook", -1, workbookByte(0x766), 0x7FFFFFFF},
        {"record longer than the workbook", -1, workbookByte(0xAB2), 0xFFFF00FD},
        {"shared string longer than its record", -1, workbookByte(0x846 + 12), 0x0000FFFF},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.cutAt >= 0 ? original.left(c.cutAt) : original;
        if (c.patchAt >= 0)
            qToLittleEndian(c.value, bytes.data() + c.patchAt);
        writeBytes("damaged.xls", bytes);
        EXPECT_THROW(SpreadsheetReader::open(file("damaged.xls")), SpreadsheetContentError) << c.name;
    }
}

// Numbers stay the digits the sheet shows, text keeps leading zeros and every digit, and the used
// rows run to the last filled row even when the sheet starts further down.
TEST_F(SpreadsheetTest, ReaderKeepsNumbersAsDigitsAndCountsToTheLastFilledRow) {
    test::writeWorkbook(file("low.xlsx"),
                        {{3, 1, 13800138000.0},
                         {4, 1, "013912345678"},
                         {5, 1, "86138001380001234567"},
                         {6, 2, 2741.0},
                         {9, 1, " 13700137000 "}});
    const SpreadsheetReader sheet = SpreadsheetReader::open(file("low.xlsx"));
    EXPECT_EQ(sheet.usedRows(), 9);
    EXPECT_EQ(sheet.cell(3, 1), "13800138000");
    EXPECT_EQ(sheet.cell(4, 1), "013912345678");
    EXPECT_EQ(sheet.cell(5, 1), "86138001380001234567");
    EXPECT_EQ(sheet.cell(6, 2), "2741");
    EXPECT_EQ(sheet.cell(9, 1), "13700137000");
    EXPECT_EQ(sheet.cell(1, 1), QString());
}

// Cell references are read within the bounds of a sheet: the last column and row are cells, a
// column past the last and references no sheet has are left out, and nothing overflows; a row past
// the last one, numbered or following it, makes the sheet a damaged one.
TEST_F(SpreadsheetTest, CellReferencesAreReadWithinTheBoundsOfASheet) {
    const QByteArray workbook = R"(<workbook><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
    const QByteArray relations =
        R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
    const auto write = [&](const char* name, const QByteArray& lastRows) {
        test::writePackage(file(name),
                           {{"xl/workbook.xml", workbook},
                            {"xl/_rels/workbook.xml.rels", relations},
                            {"xl/worksheets/sheet1.xml",
                             R"(<worksheet><sheetData>
        <row r="1"><c r="XFD1"><v>last column</v></c><c r="XFE1"><v>past it</v></c>
                   <c r="ZZZZZZZZZZZZZZ1"><v>too many letters</v></c><c r="Ä1"><v>not a column</v></c></row>)" +
                                 lastRows + "</sheetData></worksheet>"}});
        return file(name);
    };
    const SpreadsheetReader read = SpreadsheetReader::open(write(
        "bounds.xlsx",
        R"(<row r="1048575"><c r="A1048575"><v>one before</v></c></row><row><c r="A1048577"><v>last row</v></c></row>)"));
    EXPECT_EQ(read.cell(1, 16384), QStringLiteral("last column"));
    EXPECT_EQ(read.cell(1, 16385), QString());
    EXPECT_EQ(read.cell(1048575, 1), QStringLiteral("one before"));
    EXPECT_EQ(read.cell(1048576, 1), QStringLiteral("last row"))
        << "a reference past the sheet follows its row";
    EXPECT_EQ(read.usedRows(), 1048576);
    for (const QByteArray& past : {QByteArray(R"(<row r="1048577"><c><v>past it</v></c></row>)"),
                                   QByteArray(R"(<row r="1048576"/><row><c><v>past it</v></c></row>)"),
                                   QByteArray(R"(<row r="2147483647"/>)")}) {
        EXPECT_THROW(SpreadsheetReader::open(write("past.xlsx", past)), SpreadsheetContentError)
            << past.data();
        QFile::remove(file("past.xlsx"));
    }
}

// A file that is a spreadsheet but whose sheet cannot be read is told apart from a file that is
// missing or no spreadsheet at all.
TEST_F(SpreadsheetTest, ReaderTellsADamagedSheetFromAFileThatIsNoSpreadsheet) {
    const QByteArray workbook = R"(<workbook><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
    const QByteArray relations =
        R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
    test::writePackage(file("cut.xlsx"),
                       {{"xl/workbook.xml", workbook},
                        {"xl/_rels/workbook.xml.rels", relations},
                        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1"}});
    test::writePackage(file("nosheet.xlsx"), {{"word/document.xml", "<document/>"}});
    test::writePackage(file("unlisted.xlsx"),
                       {{"xl/workbook.xml", "<workbook><sheets/></workbook>"},
                        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}});
    EXPECT_THROW(SpreadsheetReader::open(file("cut.xlsx")), SpreadsheetContentError);
    EXPECT_THROW(SpreadsheetReader::open(file("nosheet.xlsx")), SpreadsheetContentError);
    EXPECT_THROW(SpreadsheetReader::open(file("unlisted.xlsx")), SpreadsheetContentError);

    writeBytes("text.xlsx", "13800138000\n");
    for (const char* name : {"text.xlsx", "absent.xlsx"}) {
        try {
            SpreadsheetReader::open(file(name));
            ADD_FAILURE() << name << " opened";
        } catch (const SpreadsheetContentError&) {
            ADD_FAILURE() << name << " taken for a damaged spreadsheet";
        } catch (const Error& error) {
            EXPECT_TRUE(error.reason().contains(file(name))) << error.reason().toStdString();
        }
    }
}

} // namespace
} // namespace parlumo
