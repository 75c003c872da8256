/*
 * Checks RecordGrid and its RecordListModel against the send and telbook tables. Opening a
 * statement reads a first page and emits opened, then counts the rest in the background and emits
 * listed; only then are the totals in allmobno and selmobno filled. Ticks belong to rows, follow
 * their keys when the list is read again, and keep the order they were made in. Current-row moves,
 * in-place editing, drag flags, failed reads and the page-cache bound are covered as well, up to a
 * list just over a million rows. The fixture's single worker lets a test hold the background
 * count.
 */
#include "grids/record_grid.h"

#include "core/workers.h"
#include "database/database.h"
#include "tests/support/engines.h"
#include "tests/support/program_fixture.h"
#include "tests/support/record_lists.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <semaphore>
#include <thread>

namespace parlumo {
namespace {

// Warnings of the model tester, collected while a test runs.
QStringList modelWarnings;
// Keeps non-debug messages of the qt.modeltest category, where QAbstractItemModelTester reports in
// Warning mode; a null category counts as empty and is ignored.
void collectModelWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && QByteArray(context.category ? context.category : "") == "qt.modeltest")
        modelWarnings << message;
}

class RecordGridTest : public test::ProgramFolderTest {
protected:
    RecordGridTest() : database(databaseLocation()) {
        auto* layout = new QVBoxLayout(&screen);
        layout->addWidget(view);
        // The tests read allmobno and selmobno afterwards, so this call is what fills the two null
        // pointers.
        layout->addLayout(recordCountsRow(&screen, allmobno, selmobno, QStringLiteral("条")));
        layout->addWidget(selectAll);
        screen.resize(640, 400);
    }

    // With tickable set, a 选择 tick column comes before these three, making four columns; intime is
    // carried for reading only.
    static RecordListConfig sentConfig(bool tickable = true) {
        RecordListConfig config;
        config.columns = {{QStringLiteral("tag"), QStringLiteral("状态"), 5},
                          {QStringLiteral("num"), QStringLiteral("数量"), 4},
                          {QStringLiteral("msg"), QStringLiteral("短信内容"), 40}};
        config.keyField = QStringLiteral("sid");
        config.numbersField = QStringLiteral("mobno");
        config.carriedFields = {QStringLiteral("intime")};
        config.tickable = tickable;
        return config;
    }
    // Replaces any earlier grid: the new one is built first, then assigning it to the unique_ptr
    // destroys the old one, while the fixture's view and counters are reused.
    RecordGrid& make(RecordListConfig config = sentConfig()) {
        grid = std::make_unique<RecordGrid>(
            database,
            workers,
            std::move(config),
            RecordGridControls{view, allmobno, selmobno, selectAll, nullptr, nullptr, &messages},
            nullptr);
        return *grid;
    }

    // `count` rows of `send` listed once per contact of their number; `number` has two contacts,
    // so its row is listed twice under one key.
    void listSentRowsWithContacts(int count, const QString& number) {
        addRows(count);
        database.execute(SqlText(QStringLiteral("insert into telbook(mobno,tname,uid) values("))
                             .value(number)
                             .add(QStringLiteral(",'甲','a'),("))
                             .value(number)
                             .add(QStringLiteral(",'乙','a')")));
        RecordListConfig config;
        config.columns = {{QStringLiteral("mobno"), QStringLiteral("号码"), 12},
                          {QStringLiteral("tname"), QStringLiteral("姓名"), 8}};
        config.keyField = QStringLiteral("sid");
        config.numbersField = QStringLiteral("mobno");
        make(config);
        // With count 2 and number 13800000001 (key 2), ordering by sid desc then tname lists key 2
        // twice, 乙 then 甲 as the tests find, and key 1 once with no name.
        grid->open({SqlText(QStringLiteral("select send.sid,send.mobno,telbook.tname from send left join "
                                           "telbook on send.mobno=telbook.mobno")),
                    QStringLiteral("sid desc, tname")});
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
    }

    // Rows of `send` for account "a" (keys 1..count), in one transaction.
    void addRows(int count, const QString& uid = QStringLiteral("a")) {
        // One transaction for all inserts. Keys are 1..count only on an empty table; a second call
        // continues the numbering, so 600 rows of a and then 100 of b give b the keys 601..700.
        QSqlDatabase db = database.connection();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("insert into send(uid,mobno,num,msg,tag) values(?,?,1,?,'成功')"));
        for (int i = 0; i < count; ++i) {
            insert.addBindValue(uid);
            // i is padded to four digits: i = 7 gives 13800000007, for key 8.
            insert.addBindValue(QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("message %1").arg(i));
            insert.exec();
        }
        db.commit();
    }
    // `count` rows of `send` for account "a" written by one statement: key i holds "message i-1"
    // and the number 138 followed by i-1 in eight digits; `textChars` blanks pad the message.
    void addManyRows(int count, int textChars = 0) {
        // The recursive CTE yields i from 1 to count. Cutting the leading 1 off 100000000+i-1
        // leaves eight digits, so key 1 gets 13800000000 and key 1000001 gets 13801000000. The
        // message is cut at 255 characters.
        database.execute(
            SqlText(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<"))
                .value(count)
                .add(QStringLiteral(") insert into send(uid,mobno,num,msg,tag) select "
                                    "'a','138'||substr(cast(100000000+i-1 as text),2),1,"
                                    "substr('message '||(i-1)||"))
                .value(QString(textChars, QLatin1Char(' ')))
                .add(QStringLiteral(",1,255),'成功' from n")));
    }
    // Every row of the account, newest key first; the order clause is passed apart from the
    // select.
    static ListStatement newestOf(const QString& uid) {
        return {SqlText(QStringLiteral("select * from send where uid=")).value(uid),
                QStringLiteral("sid desc")};
    }
    // Opens the list and waits for its first page alone.
    void openFirstPage(const ListStatement& statement) {
        // The spy exists before open, so an opened signal emitted during open is not missed.
        QSignalSpy opened(&grid->model(), &RecordListModel::opened);
        grid->open(statement);
        ASSERT_TRUE(opened.wait(30000));
    }
    QList<qint64> keysOfRows(int first, int last) const {
        QList<qint64> keys;
        for (int row = first; row <= last; ++row)
            keys << grid->model().key(row);
        return keys;
    }
    // A click on the tick box of a row, where the style draws it.
    void clickTickBox(int row) {
        const QModelIndex index = grid->model().index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        // The box's rectangle comes from the view's style for a check indicator in the row's first
        // cell, so the click lands on it whichever style is active.
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }

    Database database;
    // One worker only: a job queued on it holds every later background read, which the
    // count-failure test relies on.
    Workers workers{1};
    QWidget screen;
    QTableView* view = new QTableView(&screen);
    QLineEdit* allmobno = nullptr;
    QLineEdit* selmobno = nullptr;
    QCheckBox* selectAll = new QCheckBox(QStringLiteral("全选"), &screen);
    test::RecordingMessageBoxes messages;
    std::unique_ptr<RecordGrid> grid;
};

PARLUMO_ON_BOTH_ENGINES(RecordGridTest);
TEST_F(RecordGridTest, ModelKeepsTheItemModelRulesThroughEveryChange) {
    addRows(600);
    addRows(100, QStringLiteral("b"));
    make();
    modelWarnings.clear();
    // Routes messages to collectModelWarnings until the previous handler is reinstalled below.
    const QtMessageHandler previous = qInstallMessageHandler(collectModelWarnings);
    {
        // Warning mode reports broken model rules as messages instead of failing at once, so one
        // expectation at the end checks them all.
        QAbstractItemModelTester tester(&grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        grid->open(newestOf(QStringLiteral("a")));
        // The rows after the first page join when their keys are read; a list changed since its
        // first page was read is listed anew.
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        // openFirstPage returns while the rest is still being counted, and the added row changes
        // the list under it.
        openFirstPage(newestOf(QStringLiteral("a")));
        addRows(1);
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        grid->model().setTicked(3, true);
        grid->setAllTicked(true);
        grid->setAllTicked(false);
    }
    // Opened outside any tester, so the second tester starts on a model already listed.
    grid->open(newestOf(QStringLiteral("b")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    {
        QAbstractItemModelTester tester(&grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        grid->model().setTicked(3, true);
        grid->reopen();
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        // An account with no rows and a table that does not exist must both leave the model empty
        // without breaking its rules.
        grid->open(newestOf(QStringLiteral("nobody")));
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        grid->open({SqlText(QStringLiteral("select * from nowhere")), QStringLiteral("sid")});
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        grid->open(newestOf(QStringLiteral("b")));
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        grid->setAllTicked(true);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(modelWarnings, QStringList());
}

TEST_F(RecordGridTest, ALongListShowsItsFirstPageAtOnceAndTheRestOnceCounted) {
    addRows(1000);
    make();
    screen.show();
    QSignalSpy listed(&grid->model(), &RecordListModel::listed);
    grid->open(newestOf(QStringLiteral("a")));
    EXPECT_TRUE(grid->model().isListing());
    // Right after open, nothing is shown and there is no total yet.
    EXPECT_EQ(grid->model().rowCount(), 0);
    EXPECT_EQ(allmobno->text(), QString());
    QSignalSpy opened(&grid->model(), &RecordListModel::opened);
    ASSERT_TRUE(opened.wait(30000));
    EXPECT_TRUE(grid->model().isListing());
    // The first page alone, with no total yet; the newest key, 1000, is current.
    EXPECT_EQ(grid->model().rowCount(), RecordListModel::kPageRows);
    EXPECT_EQ(allmobno->text(), QString());
    EXPECT_EQ(grid->currentKey(), 1000);
    // Ticked while the rest is still being counted, row 1 (key 999) keeps its tick once all rows
    // join.
    grid->model().setTicked(1, true);

    ASSERT_TRUE(listed.wait(30000));
    EXPECT_FALSE(grid->model().isListing());
    EXPECT_EQ(grid->model().rowCount(), 1000);
    EXPECT_EQ(allmobno->text(), QStringLiteral("1000"));
    EXPECT_EQ(selmobno->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->currentKey(), 1000);
    EXPECT_EQ(grid->model().tickedKeys(), QList<qint64>{999});
    // readValue takes a row: row 999 is key 1, whose message is message 0.
    EXPECT_EQ(test::readValue(grid->model(), 999, QStringLiteral("msg")).toString(),
              QStringLiteral("message 0"));

    // A list of one page is listed whole at once.
    grid->open({SqlText(QStringLiteral("select * from send where sid<=256")), QStringLiteral("sid")});
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_FALSE(grid->model().isListing());
    EXPECT_EQ(allmobno->text(), QStringLiteral("256"));
    openFirstPage({SqlText(QStringLiteral("select * from send where sid<=257")), QStringLiteral("sid")});
    EXPECT_TRUE(grid->model().isListing());
    EXPECT_EQ(allmobno->text(), QString());
}

TEST_F(RecordGridTest, CountersFollowTicksAndSelectAll) {
    addRows(5);
    make();
    screen.show();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_EQ(allmobno->text(), QStringLiteral("5"));
    EXPECT_EQ(selmobno->text(), QStringLiteral("0"));

    // Rows 1 and 3 of five newest-first rows hold keys 4 and 2.
    clickTickBox(1);
    clickTickBox(3);
    EXPECT_EQ(selmobno->text(), QStringLiteral("2"));
    EXPECT_EQ(grid->model().tickedKeys(), (QList<qint64>{4, 2}));
    clickTickBox(1);
    EXPECT_EQ(selmobno->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->model().tickedKeys(), (QList<qint64>{2}));

    grid->setAllTicked(true);
    EXPECT_EQ(selmobno->text(), allmobno->text());
    grid->setAllTicked(false);
    EXPECT_EQ(selmobno->text(), QStringLiteral("0"));
    for (int row = 0; row < 5; ++row)
        EXPECT_FALSE(grid->model().isTicked(row));

    // A new query starts with nothing ticked and "全选" unticked.
    selectAll->setChecked(true);
    grid->setAllTicked(true);
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_FALSE(selectAll->isChecked());
    EXPECT_EQ(selmobno->text(), QStringLiteral("0"));
}

TEST_F(RecordGridTest, TicksBelongToRowsAndSurviveRunningTheQueryAgain) {
    addRows(4);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    grid->model().setTicked(0, true); // key 4
    grid->model().setTicked(2, true); // key 2
    grid->setCurrentRow(2);

    // A new newest row moves every row down one place; a ticked row goes.
    addRows(1);
    database.execute(SqlText(QStringLiteral("delete from send where sid=4")));
    // Reading again maps ticks and the current row by key. With key 5 first and key 4 gone, key 2
    // lands back on row 2.
    grid->reopen();
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_EQ(keysOfRows(0, 3), (QList<qint64>{5, 3, 2, 1}));
    EXPECT_EQ(grid->model().tickedKeys(), (QList<qint64>{2}));
    EXPECT_TRUE(grid->model().isTicked(2));
    EXPECT_FALSE(grid->model().isTicked(0));
    EXPECT_EQ(selmobno->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->currentKey(), 2);
    EXPECT_EQ(allmobno->text(), QStringLiteral("4"));
}

TEST_F(RecordGridTest, TickedValuesComeInTickOrderAlsoForRowsNotYetRead) {
    addRows(1000);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    // Row 5 is key 995 with 13800000994, and row 1 is key 999 with 13800000998. The reader returns
    // them in tick order, not row order.
    grid->model().setTicked(5, true);
    grid->model().setTicked(1, true);
    EXPECT_EQ(grid->model().tickedNumbersReader()(), (QStringList{"13800000994", "13800000998"}));

    grid->model().untickAll();
    // After tickAll the numbers run in row order, from key 1000 (13800000999) down to key 1
    // (13800000000).
    grid->model().tickAll();
    const QStringList all = grid->model().tickedNumbersReader()();
    ASSERT_EQ(all.size(), 1000);
    EXPECT_EQ(all.first(), QStringLiteral("13800000999"));
    EXPECT_EQ(all.last(), QStringLiteral("13800000000"));
}

TEST_F(RecordGridTest, PreviousAndNextMoveTheCurrentRowWithinTheList) {
    addRows(RecordListModel::kPageRows + 2);
    make();
    QSignalSpy changed(grid.get(), &RecordGrid::currentChanged);
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_EQ(changed.count(), 2); // the list empties, then its first row is current
    EXPECT_EQ(grid->currentRow(), 0);
    // previous on row 0 stays put.
    grid->previous();
    EXPECT_EQ(grid->currentRow(), 0);
    grid->next();
    EXPECT_EQ(grid->currentRow(), 1);
    // Row 1 is key kPageRows+1 = 257, whose message is message 256.
    EXPECT_EQ(grid->currentValue(QStringLiteral("msg")).toString(), QStringLiteral("message 256"));
    EXPECT_EQ(changed.count(), 3);

    // The last row of a page's next is the first row of the next page; the last row has no next.
    grid->setCurrentRow(RecordListModel::kPageRows - 1);
    grid->next();
    EXPECT_EQ(grid->currentRow(), RecordListModel::kPageRows);
    // The second next on the last row changes nothing.
    grid->next();
    grid->next();
    EXPECT_EQ(grid->currentRow(), RecordListModel::kPageRows + 1);
    EXPECT_EQ(grid->currentKey(), 1);
    grid->previous();
    EXPECT_EQ(grid->currentKey(), 2);
}

// Rows listed under one key (a reply once per contact of its number) are ticked each on its own;
// their values come once per ticked row, their key once.
TEST_F(RecordGridTest, RowsListedTwiceUnderOneKeyAreTickedRowByRow) {
    listSentRowsWithContacts(2, QStringLiteral("13800000001"));
    ASSERT_EQ(grid->totalRows(), 3);
    RecordListModel& model = grid->model();
    // Row 1 is key 2 with 甲; row 0, also key 2, stays unticked.
    model.setTicked(1, true);
    EXPECT_FALSE(model.isTicked(0));
    EXPECT_TRUE(model.isTicked(1));
    EXPECT_EQ(selmobno->text(), QStringLiteral("1"));
    EXPECT_EQ(model.tickedReader({QStringLiteral("tname")})(), QList<QStringList>{QStringList{"甲"}});
    model.setTicked(2, true);
    model.setTicked(0, true);
    EXPECT_EQ(selmobno->text(), QStringLiteral("3"));
    EXPECT_EQ(model.tickedReader({QStringLiteral("tname")})(),
              (QList<QStringList>{QStringList{"甲"}, QStringList{""}, QStringList{"乙"}}));
    EXPECT_EQ(model.tickedNumbersReader()(), (QStringList{"13800000001", "13800000000", "13800000001"}));
    // Each key appears once, although key 2 is ticked on two rows.
    EXPECT_EQ(model.tickedKeys(), (QList<qint64>{2, 1}));

    // Read again, each row keeps its own tick.
    model.setTicked(1, false);
    grid->reopen();
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_EQ(selmobno->text(), QStringLiteral("2"));
    EXPECT_TRUE(model.isTicked(0));
    EXPECT_FALSE(model.isTicked(1));
    EXPECT_TRUE(model.isTicked(2));
    grid->setAllTicked(true);
    EXPECT_EQ(selmobno->text(), QStringLiteral("3"));
}

TEST_F(RecordGridTest, AFailedStatementLeavesTheListEmpty) {
    addRows(3);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    grid->model().setTicked(0, true);
    // The column does not exist, so the statement fails, and the earlier rows and tick go with it.
    grid->open({SqlText(QStringLiteral("select * from send where nosuchcolumn=1")), QStringLiteral("sid")});
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    ASSERT_EQ(messages.shown.size(), 1);
    // The one message carries the database's error, which names the column.
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("nosuchcolumn")))
        << messages.shown[0].text.toStdString();
    EXPECT_EQ(grid->model().rowCount(), 0);
    EXPECT_EQ(allmobno->text(), QStringLiteral("0"));
    EXPECT_EQ(selmobno->text(), QStringLiteral("0"));
    EXPECT_FALSE(grid->hasCurrent());
}

// A list whose rows past its first page cannot be read says why and shows no count it does not
// have: it is emptied, as a failed statement leaves it. Read again quietly, it says nothing. The
// one worker is held from the first page on while the table goes away, so the count fails after
// the first page was read.
TEST_F(RecordGridTest, AListThatCannotBeCountedSaysWhyAndShowsNoFalseTotal) {
    addRows(RecordListModel::kPageRows + 1);
    make();
    const auto openWhileTheTableGoes = [this](const std::function<void()>& open) {
        // The semaphore starts at zero, so the worker job below blocks until it is released.
        std::binary_semaphore held{0};
        QSignalSpy opened(&grid->model(), &RecordListModel::opened);
        // On the first page the lone worker is given a blocking job, so the background count waits
        // behind it while the table is renamed.
        const QMetaObject::Connection hold =
            QObject::connect(&grid->model(), &RecordListModel::opened, [this, &held] {
                workers.run([&held] { held.acquire(); });
            });
        open();
        ASSERT_TRUE(opened.wait(30000));
        // Disconnected so that a later opened signal does not block the worker again.
        QObject::disconnect(hold);
        ASSERT_TRUE(grid->model().isListing());
        EXPECT_EQ(grid->model().rowCount(), RecordListModel::kPageRows);
        grid->model().setTicked(0, true);
        database.execute(SqlText(QStringLiteral("alter table send rename to send_gone")));
        held.release();
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        EXPECT_EQ(grid->model().rowCount(), 0);
        EXPECT_EQ(allmobno->text(), QStringLiteral("0"));
        EXPECT_EQ(selmobno->text(), QStringLiteral("0"));
        EXPECT_FALSE(grid->hasCurrent());
        // The table gets its name back, so the second run can read its first page.
        database.execute(SqlText(QStringLiteral("alter table send_gone rename to send")));
    };
    openWhileTheTableGoes([this] { grid->open(newestOf(QStringLiteral("a"))); });
    // The first failure is reported once, naming send in the error text.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("send")))
        << messages.shown[0].text.toStdString();

    openWhileTheTableGoes([this] { grid->reopenQuietly(); });
    // reopenQuietly fails the same way but shows no further message.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(RecordGridTest, AListWithoutTicksShowsOnlyItsColumns) {
    addRows(2);
    make(sentConfig(false));
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    const RecordListModel& model = grid->model();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("状态"));
    // Column 2 is msg, with no tick column ahead of it; row 0 is key 2, holding message 1.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("message 1"));
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
}

TEST_F(RecordGridTest, OnlyADraggableListOffersItsRowsToDrag) {
    addRows(1);
    for (const bool draggable : {false, true}) {
        RecordListConfig config = sentConfig();
        config.draggable = draggable;
        // make replaces the grid each time, so each setting starts fresh on the same view.
        make(config);
        grid->open(newestOf(QStringLiteral("a")));
        ASSERT_TRUE(test::waitUntilRead(grid->model()));
        const RecordListModel& model = grid->model();
        EXPECT_EQ(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsDragEnabled), draggable);
        EXPECT_EQ(view->dragEnabled(), draggable);
        EXPECT_EQ(view->dragDropMode(),
                  draggable ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    }
}

TEST_F(RecordGridTest, HeaderNamesTheTickColumnAndTheConfiguredCaptions) {
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    QStringList captions;
    for (int column = 0; column < grid->model().columnCount(); ++column)
        captions << grid->model().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"选择", "状态", "数量", "短信内容"}));
    // msg's configured width of 40 against tag's 5 gives a column more than four times wider.
    EXPECT_GT(view->columnWidth(3), view->columnWidth(1) * 4);
}

// An open list holds no snapshot of the file: writes of this thread after another thread's write
// go through, and the next query sees both.
TEST_F(RecordGridTest, AnOpenListHoldsBackNoWrite) {
    addRows(1000);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    std::thread other([this] {
        database.execute(
            SqlText(QStringLiteral("insert into send(uid,mobno,msg,tag) values('a','1','x','成功')")));
        // The thread releases its own connection before it ends.
        database.releaseThreadConnection();
    });
    other.join();
    // A write from this thread goes through while the list is open, right after the other thread's
    // write.
    EXPECT_NO_THROW(database.execute(
        SqlText(QStringLiteral("insert into send(uid,mobno,msg,tag) values('a','2','y','成功')"))));
    // The open list still counts 1000 until it is read again; then it sees both new rows, 1002 in
    // all.
    EXPECT_EQ(grid->totalRows(), 1000);
    grid->reopen();
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    EXPECT_EQ(grid->totalRows(), 1002);
}

TEST_F(RecordGridTest, ReadingALongListAgainMakesItsCurrentRowCurrentOnceCounted) {
    addRows(1000);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    // Row 800 of 1000 newest-first rows is key 200.
    grid->setCurrentRow(800);
    ASSERT_EQ(grid->currentKey(), 200);
    QSignalSpy listed(&grid->model(), &RecordListModel::listed);
    QSignalSpy opened(&grid->model(), &RecordListModel::opened);
    grid->reopen();
    EXPECT_EQ(grid->currentRow(), 800); // the rows shown stay until the new ones come
    ASSERT_TRUE(opened.wait(30000));
    // While the new first page is shown, the current row is 0.
    EXPECT_EQ(grid->currentRow(), 0);
    // listed may already have fired while waiting for opened, so its count is checked before
    // waiting.
    ASSERT_TRUE(listed.count() > 0 || listed.wait(30000));
    // Once counted, key 200 is found again and made current at row 800.
    EXPECT_EQ(grid->currentRow(), 800);
    EXPECT_EQ(grid->currentKey(), 200);
}

// Rows stored in place stay listed as stored, even where the statement would no longer select
// them; a new row comes after every row of a list still being counted.
TEST_F(RecordGridTest, RowsEditedInPlaceOnALongListKeepTheirPlaceAndValues) {
    addRows(300);
    RecordListConfig config = sentConfig();
    config.editableFields = {QStringLiteral("msg")};
    // storeRow receives key 0 for a new row and returns the inserted key. Otherwise it sets uid to
    // b, so the statement for a no longer selects the row, and returns the same key.
    config.storeRow = [](Database& database, qint64 key, const QVariantMap& fields) {
        if (key == 0)
            return database.insert(SqlText(QStringLiteral("insert into send(uid,msg,tag) values('b',"))
                                       .value(fields.value(QStringLiteral("msg")))
                                       .add(QStringLiteral(",'成功')")));
        database.execute(SqlText(QStringLiteral("update send set uid='b', msg="))
                             .value(fields.value(QStringLiteral("msg")))
                             .add(QStringLiteral(" where sid="))
                             .value(key));
        return key;
    };
    make(config);
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    RecordListModel& model = grid->model();
    const int msg = model.columnOf(QStringLiteral("msg"));
    // All 300 rows are listed after the wait, so the new row goes at the end as row 300.
    const int added = model.appendNewRow({{QStringLiteral("tag"), QStringLiteral("成功")}});
    EXPECT_EQ(added, 300);
    EXPECT_FALSE(model.isListing());
    // Editing the new row's msg and then posting stores it through storeRow in the background.
    ASSERT_TRUE(model.setData(model.index(added, msg), QStringLiteral("new"), Qt::EditRole));
    model.post();
    // Nothing is edited or appended while the row is being stored.
    EXPECT_TRUE(model.isReading());
    EXPECT_FALSE(model.flags(model.index(299, msg)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(299, msg), QStringLiteral("refused"), Qt::EditRole));
    EXPECT_EQ(model.appendNewRow({}), -1);
    ASSERT_TRUE(test::waitUntilRead(model));
    EXPECT_TRUE(model.flags(model.index(299, msg)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.rowCount(), 301);
    EXPECT_EQ(allmobno->text(), QStringLiteral("301"));
    EXPECT_EQ(model.value(added, QStringLiteral("msg")).toString(), QStringLiteral("new"));
    // The insert gives the new row key 301, after keys 1..300.
    EXPECT_EQ(model.key(added), 301);

    ASSERT_TRUE(model.setData(model.index(299, msg), QStringLiteral("edited"), Qt::EditRole));
    // An edit marks its row as pending until it is posted.
    EXPECT_EQ(model.pendingRow(), 299);
    model.post();
    ASSERT_TRUE(test::waitUntilRead(model));
    // Row 299 now belongs to uid b but stays listed with its stored value.
    EXPECT_EQ(model.value(299, QStringLiteral("msg")).toString(), QStringLiteral("edited"));

    model.appendNewRow({});
    EXPECT_EQ(model.rowCount(), 302);
    // cancel removes the appended row that was never posted, and leaves the stored edit in place.
    model.cancel();
    EXPECT_EQ(model.rowCount(), 301);
    EXPECT_EQ(model.value(299, QStringLiteral("msg")).toString(), QStringLiteral("edited"));
}

// One row past a million, so counts and keys cross the million mark.
constexpr int kMillionRows = 1'000'001;

TEST_F(RecordGridTest, AMillionRowListReachesEveryRowAtOnce) {
    addManyRows(kMillionRows);
    make();
    screen.show();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    // Also waits for the listing to end, allowing 60 s for the million-row count.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !grid->model().isListing(); }, 60000));
    EXPECT_EQ(grid->model().rowCount(), kMillionRows);
    EXPECT_EQ(allmobno->text(), QStringLiteral("1000001"));
    const int last = kMillionRows - 1;

    view->setFocus();
    // Ctrl+End reaches the last row at once; it is key 1, the oldest, with message 0.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), last);
    EXPECT_EQ(grid->currentKey(), 1);
    EXPECT_EQ(test::readValue(grid->model(), last, QStringLiteral("msg")).toString(),
              QStringLiteral("message 0"));
    // Neither next nor the Down key moves past the last row.
    grid->next();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), last);
    grid->previous();
    EXPECT_EQ(grid->currentKey(), 2);
    EXPECT_EQ(test::readValue(grid->model(), last - 1, QStringLiteral("msg")).toString(),
              QStringLiteral("message 1"));

    // Ctrl+Home returns to the newest key, 1000001.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentKey(), kMillionRows);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QModelIndex bottom = view->indexAt(QPoint(10, view->viewport()->height() - 2));
    EXPECT_EQ(bottom.row(), last);
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    // Column 3 is msg, after the tick column.
    EXPECT_EQ(grid->model().data(grid->model().index(last, 3)).toString(), QStringLiteral("message 0"));
    EXPECT_LE(grid->model().cachedBytes(), RecordListModel::kCacheBytes);
}

TEST_F(RecordGridTest, TicksAndTotalsStayExactOverAMillionRows) {
    addManyRows(kMillionRows);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    grid->setAllTicked(true);
    EXPECT_EQ(selmobno->text(), QStringLiteral("1000001"));
    // Row kMillionRows-1 is key 1 and row 5 is key 999996; unticking both leaves 999999.
    grid->model().setTicked(kMillionRows - 1, false);
    grid->model().setTicked(5, false);
    EXPECT_EQ(selmobno->text(), QStringLiteral("999999"));
    // Ticking key 1 again puts it last in tick order, giving one million numbers.
    grid->model().setTicked(kMillionRows - 1, true);
    const QStringList numbers = grid->model().tickedNumbersReader()();
    ASSERT_EQ(numbers.size(), 1000000);
    EXPECT_EQ(numbers.first(), QStringLiteral("13801000000"));
    // Row 4 is key 999997 with 13800999996. Row 5 was unticked, so index 5 is row 6, key 999995
    // with 13800999994.
    EXPECT_EQ(numbers[4], QStringLiteral("13800999996"));
    EXPECT_EQ(numbers[5], QStringLiteral("13800999994"));
    // Ticked again, the last row comes last.
    EXPECT_EQ(numbers.last(), QStringLiteral("13800000000"));
}

// Rows deleted meanwhile leave the ticks and the totals when the list is read again.
TEST_F(RecordGridTest, RowsDeletedFromAMillionTickedLeaveTheTicksWhenReadAgain) {
    addManyRows(kMillionRows);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    grid->setAllTicked(true);
    grid->model().setTicked(kMillionRows - 1, false);
    grid->model().setTicked(5, false);
    grid->model().setTicked(kMillionRows - 1, true);
    // Both deleted keys were ticked: 1000001 is row 0, and 500000 lies midway.
    database.execute(SqlText(QStringLiteral("delete from send where sid in (1000001, 500000)")));
    grid->reopen();
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    // 1000001 rows minus 2, and 1000000 ticks minus 2.
    EXPECT_EQ(allmobno->text(), QStringLiteral("999999"));
    EXPECT_EQ(selmobno->text(), QStringLiteral("999998"));
    EXPECT_EQ(grid->model().tickedKeys().size(), 999998);
    // Key 1, ticked last, stays last.
    EXPECT_EQ(grid->model().tickedKeys().last(), 1);
}

// Rows of about 700 bytes: the kept pages reach their bound well before the end of the list.
TEST_F(RecordGridTest, ScrollingThroughTheListKeepsItsPagesBoundedAndTheirTicks) {
    const int rows = 100000;
    // 240 blanks pad each message.
    addManyRows(rows, 240);
    make();
    grid->open(newestOf(QStringLiteral("a")));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    grid->model().setTicked(0, true);
    const RecordListModel& model = grid->model();
    // Reads one cell of every page in turn, pulling each page through the cache.
    for (int row = 0; row < rows; row += RecordListModel::kPageRows)
        ASSERT_TRUE(test::readData(model, row, 3).toString().startsWith(QStringLiteral("message ")));
    EXPECT_LE(model.cachedBytes(), RecordListModel::kCacheBytes);
    // At most the bound, and within two pages of 1024-byte rows below it, so pages are dropped
    // only as the bound requires.
    EXPECT_GT(model.cachedBytes(), RecordListModel::kCacheBytes - 2 * RecordListModel::kPageRows * 1024);

    // The first page, long gone, is read again with its tick.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole), Qt::Checked);
    // Row 0 was dropped from the cache: its tick is kept apart from the page, while its fields
    // show kReading until read again.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), RecordListModel::kReading);
    // Read again, row 0 is key 100000 with message 99999 and its padding.
    EXPECT_TRUE(test::readData(model, 0, 3).toString().startsWith(QStringLiteral("message 99999 ")));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole), Qt::Unchecked);
}

// Rows sharing a key across a page's end each show their own row, and are ticked on their own.
TEST_F(RecordGridTest, RowsSharingAKeyAcrossAPageEndKeepTheirOwnFields) {
    listSentRowsWithContacts(RecordListModel::kPageRows, QStringLiteral("13800000000"));
    ASSERT_TRUE(test::waitUntilRead(grid->model()));
    const int end = RecordListModel::kPageRows;
    ASSERT_EQ(grid->totalRows(), end + 1);
    // The page's last row and the next page's first row both belong to key 1, the only key with
    // two contacts.
    EXPECT_EQ(keysOfRows(end - 1, end), (QList<qint64>{1, 1}));
    EXPECT_EQ(grid->model().value(end - 1, QStringLiteral("tname")).toString(), QStringLiteral("乙"));
    // Row end lies on the next page and is read through readValue.
    EXPECT_EQ(test::readValue(grid->model(), end, QStringLiteral("tname")).toString(), QStringLiteral("甲"));
    grid->model().setTicked(end, true);
    EXPECT_FALSE(grid->model().isTicked(end - 1));
    EXPECT_TRUE(grid->model().isTicked(end));
    EXPECT_EQ(selmobno->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->model().tickedReader({QStringLiteral("tname")})(), QList<QStringList>{QStringList{"甲"}});
}

} // namespace
} // namespace parlumo
