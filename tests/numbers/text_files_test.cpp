/*
 * Checks the program's line files through the folder fixture. Reading splits GBK text at CRLF, LF
 * or a lone CR, and keeps empty lines and a last line with no break. Writing replaces the file
 * with GBK lines, each ended by CRLF. Failures throw Error.
 */
#include "numbers/text_files.h"

#include "tests/support/folder_fixture.h"
#include "text/error.h"

namespace parlumo {
namespace {

using TextFilesTest = test::ProgramFolderTest;

TEST_F(TextFilesTest, ReadsGbkLinesEndedByAnyLineBreak) {
    writeBytes("n.txt", "13800000001\r\n13800000002\n13800000003\r\xD6\xD0\xCE\xC4\r\n\r\nlast");
    EXPECT_EQ(
        readTextLines(file("n.txt")),
        (QStringList{"13800000001", "13800000002", "13800000003", QString::fromUtf8("中文"), "", "last"}));
    writeBytes("empty.txt", "");
    EXPECT_TRUE(readTextLines(file("empty.txt")).isEmpty());
}

TEST_F(TextFilesTest, WritesGbkWithCrLfReplacingAFile) {
    writeBytes("out.txt", "old old old old");
    // The empty third line still gets its CRLF, and none of the longer old content survives.
    writeTextLines(file("out.txt"), {"13800000001", QString::fromUtf8("中文"), ""});
    EXPECT_EQ(readBytes("out.txt"), QByteArray("13800000001\r\n\xD6\xD0\xCE\xC4\r\n\r\n"));
}

TEST_F(TextFilesTest, FailuresCarryTheSystemsReason) {
    try {
        readTextLines(file("absent.txt"));
        FAIL();
    } catch (const Error& error) {
        EXPECT_FALSE(error.reason().isEmpty());
    }
    EXPECT_THROW(writeTextLines(file("no/such/dir.txt"), {"x"}), Error);
}

} // namespace
} // namespace parlumo
