#include "text/ignored_error.h"

#include "text/error.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace parlumo {
namespace {

Q_LOGGING_CATEGORY(testLog, "parlumo.test", QtInfoMsg)

QStringList* captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (captured)
        *captured << QStringLiteral("%1 %2 %3").arg(type).arg(QLatin1String(context.category), text);
}

// An ignored error is silent by default and, with its category's debug messages on, says what was
// being done and why it failed: our reason, or a standard exception's own text.
TEST(IgnoredError, IsLoggedAtDebugLevelInItsCategory) {
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    ignoreError(testLog(), "reading the list", Error(QStringLiteral("磁盘已满")));
    EXPECT_TRUE(lines.isEmpty());
    QLoggingCategory::setFilterRules(QStringLiteral("parlumo.test.debug=true"));
    ignoreError(testLog(), "reading the list", Error(QStringLiteral("磁盘已满")));
    ignoreError(testLog(), "a count", std::out_of_range("index 7"));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    captured = nullptr;
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("%1 parlumo.test reading the list failed, and the program goes on: 磁盘已满")
                      .arg(QtDebugMsg),
                  QStringLiteral("%1 parlumo.test a count failed, and the program goes on: index 7")
                      .arg(QtDebugMsg)}));
}

} // namespace
} // namespace parlumo
