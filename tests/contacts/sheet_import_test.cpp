// An import of a spreadsheet on the workers: what it keeps when it reads to the end, when it is
// cancelled half way, and the progress it reports meanwhile.
#include "contacts/sheet_import.h"
#include "database/database.h"
#include "sheets/spreadsheet_writer.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"

#include <QSignalSpy>
#include <QSqlQuery>

namespace parlumo {
namespace {

// 5000 data rows under one header row, enough for the import to report progress more than five
// times.
constexpr int kRows = 5000;

// Row 2 gives "13800000002". The 64-bit constant keeps the sum from overflowing an int.
QString number(int row) {
    return QString::number(13800000000LL + row);
}

class SheetImportTest : public test::ProgramFolderTest {
protected:
    SheetImportTest() : database(databaseLocation()) {
        // One contact exists before any import, so a count of 1 afterwards means the import left
        // nothing behind.
        database.execute(SqlText("insert into telbook (mobno,uid,tid) values ('10000','demo',0)"));
        SpreadsheetWriter sheet(file("book.xlsx"), {"手机号码", "姓名"});
        // Data fills rows 2 to kRows + 1 under the header in row 1, so the last number is
        // number(kRows + 1).
        for (int row = 2; row <= kRows + 1; ++row)
            sheet.appendRow(std::array{number(row), QStringLiteral("n%1").arg(row)});
        // Committed in the constructor, so every test reads the workbook as it is written here.
        sheet.commit();
    }

    int contacts() {
        QSqlQuery count = database.execute(SqlText("select count(*) from telbook"));
        // Gives -1 when the query yields no row, and -1 matches no real count.
        return count.next() ? count.value(0).toInt() : -1;
    }

    struct Ended {
        SheetImport::Outcome outcome;
        QStringList numbers;
        QList<int> progress;
    };

    // Runs the import to its end. With `cancelAt`, the import is cancelled on its worker when it
    // reports that much progress or more: half way through the rows, whatever the machine's speed.
    Ended run(SheetImport& import, int cancelAt = -1) {
        Ended ended{};
        // A direct connection runs the lambda on the thread that emits progressed, so the cancel
        // happens inside the running import.
        QObject::connect(
            &import,
            &SheetImport::progressed,
            &import,
            [&import, cancelAt](int permille) {
                // With the default cancelAt of -1, nothing is cancelled.
                if (cancelAt >= 0 && permille >= cancelAt)
                    import.cancel();
            },
            Qt::DirectConnection);
        // Records each reported value in the order the signals arrive.
        QObject::connect(
            &import, &SheetImport::progressed, &import, [&](int permille) { ended.progress << permille; });
        // The spy is made before start so that an early end is still caught.
        QSignalSpy end(&import, &SheetImport::ended);
        import.start();
        EXPECT_TRUE(end.wait(60000));
        // The ended signal carries the outcome first and the list of numbers second.
        ended.outcome = end.at(0).at(0).value<SheetImport::Outcome>();
        ended.numbers = end.at(0).at(1).toStringList();
        return ended;
    }

    Database database;
    Workers workers{2};
};

PARLUMO_ON_BOTH_ENGINES(SheetImportTest);
TEST_F(SheetImportTest, ContactsGoInOneTransactionThatACancelRollsBack) {
    // The pair gives the uid and tid of the stored rows, checked below as "demo" and "3".
    Job<SheetImport> cancelled(workers, file("book.xlsx"), database, {"demo", 3});
    EXPECT_EQ(run(cancelled, 500).outcome, SheetImport::Outcome::Cancelled);
    // Only the row inserted by the constructor remains.
    EXPECT_EQ(contacts(), 1) << "half the rows were stored before the cancel, none is kept";

    Job<SheetImport> whole(workers, file("book.xlsx"), database, {"demo", 3});
    const Ended ended = run(whole);
    EXPECT_EQ(ended.outcome, SheetImport::Outcome::Imported);
    // 5001 rows: the constructor's row plus 5000 imported rows.
    EXPECT_EQ(contacts(), kRows + 1);
    QSqlQuery last =
        database.execute(SqlText("select mobno,tname,uid,tid from telbook order by id desc limit 1"));
    ASSERT_TRUE(last.next());
    EXPECT_EQ(QStringList({last.value(0).toString(),
                           last.value(1).toString(),
                           last.value(2).toString(),
                           last.value(3).toString()}),
              QStringList({number(kRows + 1), QStringLiteral("n%1").arg(kRows + 1), "demo", "3"}));
    // Progress is in permille. It never goes back, and it ends at 990 or more, which is 99% or
    // more.
    EXPECT_TRUE(std::is_sorted(ended.progress.begin(), ended.progress.end()));
    EXPECT_GT(ended.progress.size(), 5) << "progress as the sheet inflates, a piece of it at a time";
    EXPECT_GE(ended.progress.last(), 990);
}

TEST_F(SheetImportTest, NumbersAreHandedOverOnlyWhenEveryRowWasRead) {
    // A number import, which hands its numbers over in the ended signal.
    Job<SheetImport> cancelled(workers, file("book.xlsx"), NumberImport::Sms);
    const Ended stopped = run(cancelled, 500);
    EXPECT_EQ(stopped.outcome, SheetImport::Outcome::Cancelled);
    EXPECT_TRUE(stopped.numbers.isEmpty());

    Job<SheetImport> whole(workers, file("book.xlsx"), NumberImport::Sms);
    const Ended ended = run(whole);
    EXPECT_EQ(ended.outcome, SheetImport::Outcome::Imported);
    // All 5000 numbers have 11 characters, so all of them pass the Sms rule of ten or more. The
    // header is skipped, so the first is number(2).
    ASSERT_EQ(ended.numbers.size(), kRows);
    EXPECT_EQ(ended.numbers.first(), number(2));
    EXPECT_EQ(ended.numbers.last(), number(kRows + 1));
    // Reading numbers stores no contact.
    EXPECT_EQ(contacts(), 1);
}

} // namespace
} // namespace parlumo
