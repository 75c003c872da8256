/*
 * Checks oneLine against a table of named cases, and the name is printed with any case that fails.
 */
#include "text/one_line.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

TEST(OneLine, JoinsALibrarysLinesAndHintsIntoOne) {
    // In these cases a line break becomes one space, a break before a tab-indented line becomes ";
    // ", other control characters become spaces, and blanks at the ends are dropped.
    const struct {
        const char* name;
        QString text;
        QString line;
    } cases[] = {
        {"one line as it is", "SSL certificate problem: certificate has expired",
         "SSL certificate problem: certificate has expired"},
        {"empty", "", ""},
        // libpq's refused connection, with Qt's driver text after it.
        {"a tab-indented hint",
         "connection to server at \"127.0.0.1\", port 9 failed: Connection refused\n"
         "\tIs the server running on that host and accepting TCP/IP connections?\n QPSQL: Unable to connect",
         "connection to server at \"127.0.0.1\", port 9 failed: Connection refused; "
         "Is the server running on that host and accepting TCP/IP connections? QPSQL: Unable to connect"},
        {"after punctuation a space", "无法连接：\r\n拒绝。\r\n\r\n再试", "无法连接： 拒绝。 再试"},
        {"blank lines and breaks at the ends", "\n\r\n  a  \n\n", "a"},
        {"other control characters", "a\tb\x01" "c\x7f" "d", "a b c d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneLine(c.text), c.line) << c.name;
}

} // namespace
} // namespace parlumo
