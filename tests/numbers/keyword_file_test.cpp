/*
 * Checks readForbiddenWords. It decodes a GBK file, trims each line and drops blank ones, and it
 * returns an empty list for a missing path or a folder. That failure is written to the
 * parlumo.numbers debug log, which the last test captures through a message handler that appends
 * to a list reached by a global pointer.
 */
#include "numbers/keyword_file.h"

#include "tests/support/folder_fixture.h"

#include <QDir>
#include <QLoggingCategory>

namespace parlumo {
namespace {

// While this is null, the handler drops every message, so capture takes effect only between the
// two assignments in the log test.
QStringList* captured = nullptr;

void capture(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (captured)
        *captured << QLatin1String(context.category) + QLatin1Char(' ') + text;
}

using KeywordFileTest = test::ProgramFolderTest;

TEST_F(KeywordFileTest, ReadsGbkWordsOneALineWithoutBlankLines) {
    // "违规" "  发票 " "" "赌博" "  " and "QQ", GBK, with every kind of line end.
    writeBytes("keyword.txt", "\xCE\xA5\xB9\xE6\r\n  \xB7\xA2\xC6\xB1 \r\n\r\n\xB6\xC4\xB2\xA9\n  \rQQ");
    EXPECT_EQ(
        readForbiddenWords(file("keyword.txt")),
        (QStringList{QString::fromUtf8("违规"), QString::fromUtf8("发票"), QString::fromUtf8("赌博"), "QQ"}));
    writeBytes("blank.txt", "\r\n \r\n");
    EXPECT_TRUE(readForbiddenWords(file("blank.txt")).isEmpty());
}

TEST_F(KeywordFileTest, AMissingOrUnreadableListHoldsNoWords) {
    EXPECT_TRUE(readForbiddenWords(file("keyword.txt")).isEmpty());
    ASSERT_TRUE(QDir(folder()).mkdir("folder.txt"));
    EXPECT_TRUE(readForbiddenWords(file("folder.txt")).isEmpty());
}

// A list that cannot be read sends unchecked; the debug log of parlumo.numbers says why.
TEST_F(KeywordFileTest, AnUnreadableListIsTracedInTheNumbersLog) {
    ASSERT_TRUE(QDir(folder()).mkdir("folder.txt"));
    QStringList lines;
    captured = &lines;
    // The previous handler and the default filter rules are restored before any assertion, so a
    // failed assertion cannot leave the capture running for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    QLoggingCategory::setFilterRules(QStringLiteral("parlumo.numbers.debug=true"));
    readForbiddenWords(file("folder.txt"));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    captured = nullptr;
    // Exactly one line is expected: the failure is logged once per call.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(
        QStringLiteral("parlumo.numbers reading the forbidden words (the text goes unchecked) failed")))
        << lines.first().toStdString();
}

} // namespace
} // namespace parlumo
