/*
 * Checks OptOutDialog against the services of a ProgramTest, with the account set to "demo" so
 * that OptOutList on the same database and account sees what the dialog saves. The list is read
 * and saved on the workers. While that runs, the memo is read-only and saving is disabled, and
 * test::waitUntilShown is awaited before each check of the result. Loading and export go through
 * the fake file dialog's queued answers, and export is awaited with test::waitForExchanges.
 */
#include "dialogs/opt_out_dialog.h"

#include "core/account_state.h"
#include "database/database.h"
#include "memo/number_memo_edit.h"
#include "records/opt_out_list.h"
#include "sheets/spreadsheet_reader.h"
#include "tests/support/controls.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/program_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace parlumo {
namespace {

class OptOutDialogTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The account must be set before any dialog is built, because the dialog reads the list
        // for the current account.
        services().account->change([](AccountFields& a) { a.uid = QStringLiteral("demo"); });
    }
    // Builds a new OptOutList on every call, so each check reads the stored list rather than a
    // held copy.
    OptOutList list() { return OptOutList(*services().database, "demo"); }
};

PARLUMO_ON_BOTH_ENGINES(OptOutDialogTest);
TEST_F(OptOutDialogTest, ShowsTheListAndSavingMakesItTheMemosNumbers) {
    list().add({"13800000001", "13800000002"});
    OptOutDialog dialog(services());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("退订名单"));
    // The memo waits for the stored list, which is read on the workers.
    EXPECT_TRUE(dialog.mob->isReadOnly());
    EXPECT_FALSE(dialog.btsave->isEnabled());
    test::waitUntilShown(&dialog);
    EXPECT_FALSE(dialog.mob->isReadOnly());
    EXPECT_TRUE(dialog.btsave->isEnabled());
    EXPECT_EQ(dialog.mob->toPlainText(), QStringLiteral("13800000001\n13800000002"));
    EXPECT_EQ(dialog.hm->text(), QStringLiteral("2"));

    dialog.show();
    QTest::keyClicks(dialog.inmob, "13900000003");
    dialog.btadd->click();
    // Adds a padded duplicate, a blank line and a non-number. The saved list is trimmed, drops
    // blanks and the repeat, keeps first-seen order and keeps "abc".
    dialog.mob->appendPlainText(" 13800000001 \n\nabc");
    dialog.btsave->click();
    EXPECT_TRUE(dialog.mob->isReadOnly());
    test::waitUntilShown(&dialog);
    EXPECT_FALSE(dialog.mob->isReadOnly());
    EXPECT_EQ(list().orderedNumbers(), (QStringList{"13800000001", "13800000002", "13900000003", "abc"}));
    EXPECT_EQ(dialog.mob->toPlainText(), QStringLiteral("13800000001\n13800000002\n13900000003\nabc"));
    // The message counts the four numbers actually saved.
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("退订名单已保存，共 4 个号码。"));

    dialog.btclear->click();
    // Saving an empty memo empties the stored list.
    dialog.btsave->click();
    test::waitUntilShown(&dialog);
    EXPECT_TRUE(list().orderedNumbers().isEmpty());
}

TEST_F(OptOutDialogTest, TheListMovesThroughTextFilesAndSpreadsheets) {
    // Three CRLF lines, one of them a repeat, so loading shows 3 and removing duplicates leaves 2.
    writeBytes("list.txt", "13800000001\r\n13800000002\r\n13800000001\r\n");
    OptOutDialog dialog(services());
    test::waitUntilShown(&dialog);
    // The answers are taken in order: the load picks list.txt, and the export writes out.xlsx.
    fileDialogs->answers = {file("list.txt"), file("out.xlsx")};
    dialog.btload->click();
    EXPECT_EQ(dialog.hm->text(), QStringLiteral("3"));
    dialog.btdedupe->click();
    dialog.btsave->click();
    test::waitUntilShown(&dialog);
    EXPECT_EQ(list().orderedNumbers(), (QStringList{"13800000001", "13800000002"}));
    dialog.btexport->click();
    test::waitForExchanges();
    ASSERT_TRUE(QFile::exists(file("out.xlsx")));
    const SpreadsheetReader sheet = SpreadsheetReader::open(file("out.xlsx"));
    // Three used rows are the header and the two numbers.
    EXPECT_EQ(sheet.usedRows(), 3);
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("手机号码"));
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("13800000002"));
}

} // namespace
} // namespace parlumo
