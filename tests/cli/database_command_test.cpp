// parlumo-db run as a real process on real database files, and on the test cluster when the tests
// run there.
#include "database/database.h"
#include "database/schema.h"
#include "database/sql_dialect.h"
#include "database/transaction.h"
#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <map>

namespace parlumo {
namespace {

struct CommandResult {
    int exit = -1;
    QString out;
    QString err;
};

// Every row of every table (but the layout's record), by the table's name in lower case: each row
// its values in the order of the columns, each value with its kind, so that a number turned into
// text or an empty text turned into NULL shows.
using TableRows = std::map<QString, QStringList>;

QString cell(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: // the server's driver reads a bigint above zero so
        return QStringLiteral("n:") + value.toString();
    default:
        return QStringLiteral("t:") + value.toString();
    }
}

QStringList column(Database& db, const QString& statement, int field = 0) {
    Rows rows = db.read(SqlText(statement));
    QStringList values;
    while (rows.next())
        values << rows.value(field).toString();
    return values;
}

TableRows everyRow(const DatabaseLocation& location) {
    Database db(location);
    TableRows tables;
    for (const QString& table : column(db, db.dialect().tableNames())) {
        if (table == db.dialect().layoutTable())
            continue;
        const int width = static_cast<int>(column(db, db.dialect().columnsOf(table)).size());
        QStringList& rows = tables[table.toLower()];
        Rows read = db.read(SqlText(QStringLiteral("select * from %1 order by 1").arg(table)));
        while (read.next()) {
            QStringList values;
            for (int field = 0; field < width; ++field)
                values << cell(read.value(field));
            rows << values.join(QLatin1Char('|'));
        }
    }
    return tables;
}

// The contacts whose name holds `key`, found through the name's substring index.
int contactsNamed(const DatabaseLocation& location, const QString& key) {
    Database db(location);
    Rows rows = db.read(db.dialect().selectHolding(QStringLiteral("id"), kContactNameIndex, key));
    int count = 0;
    while (rows.next())
        ++count;
    return count;
}

// The tables whose key numbers the rows it is not given, that key, and the values of a new row.
struct NumberedKey {
    const char* table;
    const char* key;
    const char* row = "default values";
};
const NumberedKey kNumberedKeys[] = {
    {"telbook", "id"},
    {"mbsms", "id"},
    {"send", "sid"},
    {"backsms", "bid"},
    {"mms_list", "id"},
    {"vlist", "vid"},
    {"vlog", "id"},
    {"faxlog", "id"},
    {"Faxlist", "fid"},
    {"optout", "id"},
    {"outbox", "id", "(number, text) values ('13800000001', 'hi')"},
};

// The values that the outbox's checks take for its statuses and times, a row's by its turn.
const std::map<QString, QVariantList> kCheckedValues{
    {"status", {"queued", "held", "sent"}},
    {"not_before", {"2026-03-02 10:00:00", QVariant(), "2026-12-31 23:59:59"}},
    {"lease_until", {"2026-03-02 10:05:00", QVariant(), "2026-12-31 23:59:59"}},
    {"created_at", {"2026-03-02 09:00:00", "2026-03-02 09:00:01", "2026-03-02 09:00:02"}},
    {"changed_at", {"2026-03-02 09:00:00", "2026-03-02 09:10:00", "2026-03-02 09:20:00"}},
};

class DatabaseCommandTest : public test::ProgramFolderTest {
protected:
    CommandResult run(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(PARLUMO_DB_EXECUTABLE, arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        EXPECT_TRUE(process.waitForFinished(120000));
        return CommandResult{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                             QString::fromUtf8(process.readAllStandardOutput()),
                             QString::fromUtf8(process.readAllStandardError())};
    }

    // What names the database on parlumo-db's command line.
    static QString argument(const DatabaseLocation& location) { return location.describe(); }

    // A new file with rows in every table: the values of each column run through a text with
    // quotes, a line break and Chinese, NULL and an empty text (or a number, the largest group
    // number and NULL), a column that must hold a value through the text (or the numbers), a
    // checked one through values its check takes; the last key of each table is the largest it
    // takes on the server. `contacts` rows in the address book, three in every other table.
    void fillEveryTable(const QString& path, int contacts) {
        Database db(path);
        Transaction transaction(db);
        for (const QString& table : column(db, db.dialect().tableNames())) {
            const bool numbered =
                column(db, QStringLiteral("select sql from sqlite_master where name = '%1'").arg(table))
                    .constFirst()
                    .contains(QStringLiteral("AUTOINCREMENT"));
            const QStringList names = column(db, db.dialect().columnsOf(table), 1);
            const QStringList types = column(db, db.dialect().columnsOf(table), 2);
            const QStringList required = column(db, db.dialect().columnsOf(table), 3);
            const QStringList keys = column(db, db.dialect().columnsOf(table), 5);
            const int rows = table == QLatin1String("telbook") ? contacts : 3;
            for (int row = 0; row < rows; ++row) {
                QVariantList values;
                for (qsizetype at = 0; at < names.size(); ++at) {
                    if (keys[at] == QLatin1String("1"))
                        values << (row + 1 < rows ? qint64(row + 1)
                                   : numbered     ? 9007199254740993LL
                                                  : 2147483647LL);
                    else if (kCheckedValues.contains(names[at]))
                        values << kCheckedValues.at(names[at]).at(row % 3);
                    else if (types[at] == QLatin1String("INTEGER"))
                        values << QVariantList{qint64(row), 2147483647LL, QVariant()}.at(
                            required[at] == QLatin1String("1") ? row % 2 : row % 3);
                    else
                        values << QVariantList{QStringLiteral("“张三” 'O'Brien'\n\"%1\" 退订").arg(row),
                                               QVariant(),
                                               QString(QLatin1String(""))}
                                      .at(required[at] == QLatin1String("1") ? 0 : row % 3);
                }
                db.execute(SqlText(QStringLiteral("insert into %1 (%2) values (").arg(table, names.join(',')))
                               .valueList(values)
                               .add(QStringLiteral(")")));
            }
        }
        transaction.commit();
    }
};

PARLUMO_ON_BOTH_ENGINES(DatabaseCommandTest);
// A file into the database under test (a file, or a database of the cluster) and back into a new
// file: every row of every table, with its keys and group numbers; the address book's search
// finds the contacts through its index on both; new rows get the next keys.
TEST_F(DatabaseCommandTest, CopiesEveryRowThereAndBackAndTheKeysGoOn) {
    const QString source = file("source.db");
    // Two chunks of contacts and some: the last rows of a table come in an insert of their own.
    fillEveryTable(source, 250);
    const DatabaseLocation middle = databaseLocation();

    const CommandResult in = run({"copy", source, argument(middle)});
    ASSERT_EQ(in.exit, 0) << in.err.toStdString();
    EXPECT_EQ(in.err, "");
    EXPECT_TRUE(in.out.contains(QString::fromUtf8("telbook\t250 行\n"))) << in.out.toStdString();
    EXPECT_TRUE(in.out.endsWith(QString::fromUtf8("已复制 286 行：%1 → %2\n").arg(source, middle.describe())))
        << in.out.toStdString();
    const CommandResult out = run({"copy", argument(middle), file("back.db")});
    ASSERT_EQ(out.exit, 0) << out.err.toStdString();

    const TableRows original = everyRow(DatabaseLocation::file(source));
    ASSERT_EQ(original.size(), 13u);
    for (const auto& [table, rows] : original)
        EXPECT_FALSE(rows.isEmpty()) << table.toStdString();
    EXPECT_EQ(everyRow(middle), original);
    EXPECT_EQ(everyRow(DatabaseLocation::file(file("back.db"))), original);
    EXPECT_NO_THROW(Database(file("back.db")).verify());
    for (const DatabaseLocation& copy : {middle, DatabaseLocation::file(file("back.db"))})
        EXPECT_EQ(contactsNamed(copy, QString::fromUtf8("张三")), 84) << copy.describe().toStdString();

    Database database(middle);
    for (const auto& [table, key, row] : kNumberedKeys) {
        const qint64 largest = column(database, QStringLiteral("select max(%1) from %2").arg(key, table))
                                   .constFirst()
                                   .toLongLong();
        EXPECT_EQ(database.insert(SqlText(QStringLiteral("insert into %1 %2").arg(table, row))), largest + 1)
            << table;
    }
}

// A target with a row in any table is named with those tables, and keeps its rows alone.
TEST_F(DatabaseCommandTest, RefusesATargetThatHoldsRowsAndLeavesIt) {
    const QString source = file("source.db");
    fillEveryTable(source, 3);
    const DatabaseLocation target = databaseLocation();
    {
        Database db(target);
        db.execute(SqlText("insert into optout (uid, mobno) values ('demo', '13800000001')"));
        db.execute(SqlText("insert into mb (ID, PID, Caption, uid) values (7, 0, '常用', 'demo')"));
    }
    const TableRows before = everyRow(target);

    const CommandResult copy = run({"copy", source, argument(target)});
    EXPECT_EQ(copy.exit, 1);
    EXPECT_EQ(copy.out, "");
    EXPECT_TRUE(copy.err.contains(QString::fromUtf8("已有数据（表 mb、optout）"))) << copy.err.toStdString();
    EXPECT_EQ(everyRow(target), before);
}

// A copy that fails part-way, at a column the target's table lacks, leaves no file where a new one
// was to be, and nothing beside it; a target that was there keeps every byte.
TEST_F(DatabaseCommandTest, ACopyThatFailsLeavesNoNewFileAndAnExistingOneAsItWas) {
    const QString filled = file("source.db");
    fillEveryTable(filled, 3);
    const DatabaseLocation source = databaseLocation();
    ASSERT_EQ(run({"copy", filled, argument(source)}).exit, 0);
    Database(source).execute(SqlText("ALTER TABLE send ADD COLUMN extra TEXT"));
    ASSERT_TRUE(QDir(folder()).mkdir("new") && QDir(folder()).mkdir("existing"));
    const QString existing = file("existing/db.db");
    Database(existing).verify();
    const QByteArray before = readBytes("existing/db.db");

    for (const QString& target : {file("new/db.db"), existing}) {
        SCOPED_TRACE(target.toStdString());
        const CommandResult copy = run({"copy", argument(source), target});
        EXPECT_EQ(copy.exit, 1);
        EXPECT_TRUE(copy.err.contains(QString::fromUtf8("目标数据库的表 send 没有列 extra")))
            << copy.err.toStdString();
    }
    const auto filesIn = [this](const QString& name) {
        return QDir(file(name))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(filesIn("new"), QStringList());
    EXPECT_EQ(filesIn("existing"), QStringList{"db.db"});
    EXPECT_EQ(readBytes("existing/db.db"), before);
}

PARLUMO_FILE_ONLY_CASE(DatabaseCommandTest, WrongCommandLinesAndDatabasesThatCannotBeOpened);
TEST_F(DatabaseCommandTest, WrongCommandLinesAndDatabasesThatCannotBeOpened) {
    fillEveryTable(file("source.db"), 3);
    const struct {
        QStringList arguments;
        int exit;
        QString said; // on standard output for 0, standard error otherwise
    } cases[] = {
        {{"--help"}, 0, "parlumo-db copy FROM TO"},
        {{}, 2, "缺少命令。"},
        {{"move", file("source.db"), file("new.db")}, 2, "没有这个命令：move"},
        {{"copy", file("source.db")}, 2, "copy 须给出 FROM 和 TO 两个数据库。"},
        {{"copy", file("source.db"), file("new.db"), file("more.db")},
         2,
         "copy 须给出 FROM 和 TO 两个数据库。"},
        {{"copy", file("source.db"), "postgresql://parlumo:secret@127.0.0.1/team"}, 2, "TO：a password"},
        {{"copy", file("missing.db"), file("new.db")}, 1, "数据库文件 " + file("missing.db") + " 不存在"},
        {{"copy", file("source.db"), "postgresql://parlumo@127.0.0.1:1/team"},
         1,
         "无法打开数据库 postgresql://"},
        {{"copy", "postgresql://parlumo@127.0.0.1:1/team", file("new.db")},
         1,
         "无法打开数据库 postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandResult result = run(c.arguments);
        EXPECT_EQ(result.exit, c.exit);
        EXPECT_TRUE((c.exit == 0 ? result.out : result.err).contains(c.said))
            << result.out.toStdString() << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file("new.db")));
    }
}

// The source is read as of one moment. A writer holds the last table, `vlog`, locked until the copy
// waits for it, then adds a row to the first table, `backsms`, and one to `vlog` and commits: the
// copy read `backsms` before that commit, so it holds neither row; a copy reading each table as of
// its own moment would hold the new row of `vlog` alone.
using ServerDatabaseCommandTest = DatabaseCommandTest;

TEST_F(ServerDatabaseCommandTest, ReadsTheSourceAsOfOneMomentWhileAWriterCommits) {
    const DatabaseLocation source = databaseLocation();
    Database database(source);
    database.execute(SqlText("insert into backsms(uid,mobno,msg) select 'demo', '1380000'||g, 'reply' "
                             "from generate_series(1,100) g"));
    database.execute(
        SqlText("insert into vlog(snum,vno) select 'T1', '1380000'||g from generate_series(1,100) g"));
    Database writer(source);
    Transaction writing(writer);
    writer.execute(SqlText("LOCK TABLE vlog IN ACCESS EXCLUSIVE MODE"));

    QProcess copy;
    copy.start(PARLUMO_DB_EXECUTABLE, {"copy", argument(source), file("copy.db")});
    ASSERT_TRUE(copy.waitForStarted(10000));
    const auto copyWaits = [&database] {
        return database
            .read(SqlText("select 1 from pg_locks where not granted and relation = 'vlog'::regclass"))
            .next();
    };
    while (!copyWaits() && copy.state() == QProcess::Running)
        copy.waitForFinished(20);
    ASSERT_EQ(copy.state(), QProcess::Running) << copy.readAllStandardError().toStdString();
    writer.execute(SqlText("insert into backsms(uid,mobno,msg) values ('demo', '13900000000', 'late')"));
    writer.execute(SqlText("insert into vlog(snum,vno) values ('T1', '13900000000')"));
    writing.commit();
    ASSERT_TRUE(copy.waitForFinished(120000));
    ASSERT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();

    Database copied(file("copy.db"));
    for (const char* table : {"backsms", "vlog"}) {
        Rows count = copied.read(SqlText(QStringLiteral("select count(*) from %1").arg(table)));
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.value(0).toInt(), 100) << table;
    }
}

} // namespace
} // namespace parlumo
