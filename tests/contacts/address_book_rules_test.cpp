/*
 * Tests the address book's rules without the screen: how a typed number is classed, and how
 * AddressBook builds its group, search, move and delete statements. The statement tests seed five
 * telbook rows across two accounts, "abc" and "xyz", then run each built statement and read back
 * only the mobno column through numbers(). The expected lists follow insertion order, so result
 * order is checked too. The last test checks the text of the delete-group question.
 */
#include "contacts/address_book_rules.h"

#include "database/database.h"
#include "tests/support/engines.h"
#include "tests/support/program_fixture.h"

#include <QSqlQuery>

namespace parlumo {
namespace {

// The cases fix the rule: a non-empty run of ASCII digits with at most one point, and that point
// neither first nor last. For example, "138.5" passes, while "13.8.5" fails on its second point
// and "." fails because its point is both first and last.
TEST(ContactNumberCheckTest, DigitsWithOneInnerPointPass) {
    const struct {
        const char* number;
        ContactNumberCheck expected;
    } cases[] = {
        {"", ContactNumberCheck::Empty},
        {"1", ContactNumberCheck::Accepted},
        {"13912345678", ContactNumberCheck::Accepted},
        {"138.5", ContactNumberCheck::Accepted},
        {"138a5", ContactNumberCheck::NotANumber},
        {".138", ContactNumberCheck::NotANumber},
        {"138.", ContactNumberCheck::NotANumber},
        {"13.8.5", ContactNumberCheck::NotANumber},
        {".", ContactNumberCheck::NotANumber},
        {" 138", ContactNumberCheck::NotANumber},
        {"１３８", ContactNumberCheck::NotANumber}, // full-width digits are not digits here
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkContactNumber(QString::fromUtf8(c.number)), c.expected) << c.number;
}

class ContactStatementsTest : public test::ProgramFolderTest {
protected:
    // The rows cover root contacts (tid 0) and groups 3 and 4, names holding the pattern
    // characters "_" and "%", a name with a quote, and a second account that shares the name 张三. A
    // statement that forgets the uid, escaping or quoting would then return an extra or missing
    // row.
    ContactStatementsTest() : db(databaseLocation()) {
        const struct {
            const char *uid, *mobno, *tname;
            int tid;
        } rows[] = {
            {"abc", "13900000001", "张三", 0},
            {"abc", "13800000139", "李四", 3},
            {"abc", "13700000002", "王_五%", 4},
            {"abc", "13600000003", "O'Neil", 3},
            {"xyz", "13900000009", "张三", 0},
        };
        for (const auto& r : rows)
            db.execute(SqlText("insert into telbook (uid,mobno,tname,tid) values (")
                           .value(QString::fromUtf8(r.uid))
                           .add(",")
                           .value(QString::fromUtf8(r.mobno))
                           .add(",")
                           .value(QString::fromUtf8(r.tname))
                           .add(",")
                           .value(r.tid)
                           .add(")"));
    }
    // The statement is asked only for mobno, and the values are kept in result order, which the
    // expected lists depend on.
    QStringList numbers(const ListStatement& list) {
        QSqlQuery rows = db.execute(list.select({QStringLiteral("mobno")}));
        QStringList values;
        while (rows.next())
            values << rows.value(QStringLiteral("mobno")).toString();
        return values;
    }

    Database db;
};

PARLUMO_ON_BOTH_ENGINES(ContactStatementsTest);
// The root lists every contact of the account; a group only those filed directly in it.
TEST_F(ContactStatementsTest, GroupListsTheAccountsContactsFiledInIt) {
    // " abc " still finds the account, so the uid is trimmed. Group 0 gives every contact of the
    // account, not only those with tid 0. Group 3 gives its two rows, and an unknown group gives
    // an empty list rather than an error.
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), " abc ", 0)),
              (QStringList{"13900000001", "13800000139", "13700000002", "13600000003"}));
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), "abc", 3)),
              (QStringList{"13800000139", "13600000003"}));
    EXPECT_TRUE(numbers(AddressBook::inGroup(db.dialect(), "abc", 9)).isEmpty());
}

TEST_F(ContactStatementsTest, SearchMatchesTheKeyLiterallyInAnyGroup) {
    const struct {
        bool byName;
        const char* key;
        QStringList expected;
    } cases[] = {
        {false, "139", {"13900000001", "13800000139"}},
        {true, " 张三 ", {"13900000001"}},
        {true, "_", {"13700000002"}},
        {true, "%", {"13700000002"}},
        {true, "'", {"13600000003"}},
        {true, "", {"13900000001", "13800000139", "13700000002", "13600000003"}},
    };
    // In the cases, "139" by number matches inside 13800000139 but not xyz's 13900000009. " 张三 "
    // is trimmed and stays within the account. "_" and "%" each match only the row that holds
    // them, so they are not wildcards. "'" finds O'Neil, and an empty key lists the whole account.
    for (const auto& c : cases)
        EXPECT_EQ(numbers(AddressBook::search(db.dialect(), "abc", c.byName, QString::fromUtf8(c.key))),
                  c.expected)
            << c.key;
}

TEST_F(ContactStatementsTest, MoveAndDeleteTouchOnlyWhatTheyName) {
    QSqlQuery first = db.execute(SqlText("select id from telbook where mobno='13900000001'"));
    ASSERT_TRUE(first.next());
    // Moved from the root into group 4, the contact lists ahead of 13700000002 because results
    // keep insertion order.
    AddressBook(db, "abc").moveToGroup(first.value(0).toLongLong(), 4);
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), "abc", 4)),
              (QStringList{"13900000001", "13700000002"}));

    AddressBook(db, "abc").removeGroupContents(3);
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), "abc", 0)),
              (QStringList{"13900000001", "13700000002"}));
    // Clearing xyz's root takes its only row and none of abc's two remaining rows.
    AddressBook(db, "xyz").removeGroupContents(0);
    EXPECT_TRUE(numbers(AddressBook::inGroup(db.dialect(), "xyz", 0)).isEmpty());
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), "abc", 0)).size(), 2);
}

TEST_F(ContactStatementsTest, DeleteContactTakesOnlyTheAccountsOwnRow) {
    QSqlQuery first = db.execute(SqlText("select id from telbook where mobno='13900000001'"));
    ASSERT_TRUE(first.next());
    const qint64 id = first.value(0).toLongLong();
    // The id alone is not enough: under another account the row stays, and under " abc " the uid
    // is trimmed before it is matched.
    AddressBook(db, "xyz").remove(id);
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), "abc", 0)).size(), 4);
    AddressBook(db, " abc ").remove(id);
    EXPECT_EQ(numbers(AddressBook::inGroup(db.dialect(), "abc", 0)),
              (QStringList{"13800000139", "13700000002", "13600000003"}));
}

TEST(DeleteGroupQuestionTest, NamesTheGroupInQuotes) {
    EXPECT_EQ(deleteGroupQuestion("客户"),
              "请注意！！将删除分类下全部内容。将不可恢复。您确认要删除\"客户\"吗?");
}

} // namespace
} // namespace parlumo
