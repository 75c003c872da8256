/*
 * Tests storing address-book rows into telbook on each engine. Rows take the given account and
 * group, and texts with quotes or SQL are kept as written. Null cells become empty text, and each
 * row gets a local time stamp. A batch of any size is stored whole and in order or, if one row
 * fails, not at all.
 */
#include "database/database.h"
#include "records/contact_rows.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace parlumo {
namespace {

class ContactRowsTest : public test::ProgramFolderTest {
protected:
    ContactRowsTest() : db(databaseLocation()) {}

    // Every contact as "mobno|tname|othertel|memo|uid|tid", NULL shown as "<null>", in key order.
    QStringList contacts() {
        QSqlQuery rows =
            db.execute(SqlText("select mobno,tname,othertel,memo,uid,tid from telbook order by id"));
        QStringList all;
        while (rows.next()) {
            QStringList fields;
            // Null is shown apart from empty text, so the expectations can tell the hand-made
            // contact with its null columns from the stored ones with empty cells.
            for (int i = 0; i < 6; ++i)
                fields << (rows.isNull(i) ? QStringLiteral("<null>") : rows.value(i).toString());
            all << fields.join('|');
        }
        return all;
    }

    Database db;
};

PARLUMO_ON_BOTH_ENGINES(ContactRowsTest);
TEST_F(ContactRowsTest, StoresEveryRowForTheAccountAndGroupWithHostileTextsIntact) {
    // A contact of another group, stored first, must keep its nulls and group. This shows the
    // helper only adds rows for group 7.
    db.execute(SqlText("insert into telbook (mobno,uid,tid) values ('13000000000','demo',3)"));
    const QList<ContactRow> rows{
        {"13800138000", "O'Brien", "010-6234'5678", "it's \"quoted\""},
        {"13900139000", "'); delete from telbook; --", "", ""},
        {"013912345678", QString(), QString(), QString::fromUtf8("备注")},
    };
    insertContactRows(db, "demo", 7, rows);
    EXPECT_EQ(contacts(),
              (QStringList{"13000000000|<null>|<null>|<null>|demo|3",
                           "13800138000|O'Brien|010-6234'5678|it's \"quoted\"|demo|7",
                           "13900139000|'); delete from telbook; --|||demo|7",
                           QString::fromUtf8("013912345678|||备注|demo|7")}));
    // Empty cells are stored as empty text, so that a "like '%%'" search still lists the contact.
    QSqlQuery named = db.execute(SqlText("select count(*) from telbook where tid=7 and tname like '%%'"));
    ASSERT_TRUE(named.next());
    EXPECT_EQ(named.value(0).toInt(), 3);
    QSqlQuery stamped = db.execute(SqlText("select intime from telbook where tid=7"));
    // The stamp is local time written as text to the second, with no zone and no fraction.
    static const QRegularExpression localTime(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)");
    while (stamped.next())
        EXPECT_TRUE(localTime.match(stamped.value(0).toString()).hasMatch())
            << stamped.value(0).toString().toStdString();
}

// Rows go to the table in statements of kContactsPerStatement rows: every count around that size
// stores each row once, in order, whole.
TEST_F(ContactRowsTest, EveryRowIsStoredInOrderWhateverTheCountAroundTheStatementSize) {
    const qsizetype k = kContactsPerStatement;
    // Counts one below, at and one above one and two statements cover a final partial statement of
    // a single row and the exact fits with none.
    for (const qsizetype count : {qsizetype(1), k - 1, k, k + 1, 2 * k, 2 * k + 1}) {
        db.execute(SqlText("delete from telbook"));
        QList<ContactRow> rows;
        QStringList expected;
        for (qsizetype i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            // Odd rows get a null memo, which the expected text shows as empty, not as <null>.
            rows.append({"138" + n, QString::fromUtf8("名") + n, "010-" + n, i % 2 ? QString() : "r" + n});
            expected << QStringLiteral("138%1|名%1|010-%1|%2|demo|4").arg(n, i % 2 ? QString() : "r" + n);
        }
        insertContactRows(db, "demo", 4, rows);
        EXPECT_EQ(contacts(), expected) << count << " rows";
    }
}

TEST_F(ContactRowsTest, OneRowReturnsItsKeyAndNoRowsStoreNothing) {
    const qint64 first = insertContactRow(db, "demo", 0, {"13800138000", "a", "b", "c"});
    const qint64 second = insertContactRow(db, "demo", 0, {"13800138001", "d", "e", "f"});
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    // An empty list is accepted and stores nothing, so the two rows inserted one by one remain.
    insertContactRows(db, "demo", 0, {});
    EXPECT_EQ(contacts().size(), 2);
}

// The refused row in the first statement, in a later one, and in the last, shorter one.
TEST_F(ContactRowsTest, AFailingRowLeavesNoneOfTheRowsStored) {
    // The database itself refuses a name of 'refused', so the failure arises inside a statement
    // the helper sent.
    test::refuseWrites(db, "insert", "telbook", "new.tname = 'refused'", "refused");
    const qsizetype count = 2 * kContactsPerStatement + 5;
    // Of 2k+5 rows, the refused one is the third row of the first statement, the second of the
    // second, or the last row of the short final statement.
    for (const qsizetype refused : {qsizetype(2), kContactsPerStatement + 1, count - 1}) {
        QList<ContactRow> rows;
        for (qsizetype i = 0; i < count; ++i)
            rows.append({QStringLiteral("138%1").arg(i), i == refused ? "refused" : "n", "", ""});
        EXPECT_THROW(insertContactRows(db, "demo", 0, rows), DatabaseError) << refused;
        EXPECT_TRUE(contacts().isEmpty()) << refused;
    }
    // The connection is usable afterwards and no transaction is left open.
    insertContactRows(db, "demo", 0, {{"13800000001", "n", "", ""}, {"13800000002", "n", "", ""}});
    EXPECT_EQ(contacts().size(), 2);
}

} // namespace
} // namespace parlumo
