// The address book's search by name and by number: literal matching on either side of the length
// from which the substring indexes answer, the same rows as reading the whole table, and the
// indexes kept in step with every change of the contacts.
#include "database/conditions.h"
#include "database/database.h"
#include "database/sql_dialect.h"
#include "records/address_book.h"
#include "records/contact_rows.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"

#include <iterator>
#include <utility>

namespace parlumo {
namespace {

const QString kAccount = QStringLiteral("abc");

class ContactSearchTest : public test::ProgramFolderTest {
protected:
    ContactSearchTest() : database(databaseLocation()) {}

    qint64 add(const QString& mobno, const QString& tname, const QString& uid = kAccount, qint64 tid = 0) {
        return insertContactRow(database, uid, tid, {mobno, tname, QString(), QString()});
    }

    // The names (or numbers) of the contacts that the address book's search lists, in its order.
    QStringList searched(bool byName, const QString& key) {
        return values(AddressBook::search(database.dialect(), kAccount, byName, key).select({column(byName)}),
                      byName);
    }
    // The same search as a plain reading of the whole table.
    QStringList scanned(bool byName, const QString& key) {
        return values(SqlText(QStringLiteral("select tname, mobno from telbook where "))
                          .add(accountCondition(kAccount))
                          .add(QStringLiteral(" and "))
                          .add(containsCondition(column(byName), key.trimmed()))
                          .add(QStringLiteral(" order by id")),
                      byName);
    }

    // The keys of the contacts whose column the substring index gives for a key of three
    // characters or more, in any account.
    QList<qint64> indexed(bool byName, const QString& key) {
        return keys(SqlText(QStringLiteral("select rowid from telbook_%1_substrings where "
                                           "telbook_%1_substrings match ")
                                .arg(column(byName)))
                        .value(QLatin1Char('"') + key + QLatin1Char('"'))
                        .add(QStringLiteral(" order by rowid")));
    }
    // The keys of the contacts whose column holds the key, in any account, read from the table.
    QList<qint64> stored(bool byName, const QString& key) {
        return keys(SqlText(QStringLiteral("select id from telbook where "))
                        .add(containsCondition(column(byName), key))
                        .add(QStringLiteral(" order by id")));
    }

    static QString column(bool byName) { return byName ? QStringLiteral("tname") : QStringLiteral("mobno"); }

    Database database;

private:
    QStringList values(const SqlText& statement, bool byName) {
        Rows rows = database.read(statement);
        QStringList result;
        while (rows.next())
            result << rows.value(column(byName)).toString();
        return result;
    }
    QList<qint64> keys(const SqlText& statement) {
        Rows rows = database.read(statement);
        QList<qint64> result;
        while (rows.next())
            result << rows.value(0).toLongLong();
        return result;
    }
};

// Names and numbers holding what a key may hold literally: the wildcards of "like", quotes, a
// backslash, letters of either case (ASCII and not), Chinese, and characters beyond 16 bits.
class LiteralSearchTest : public ContactSearchTest {
protected:
    LiteralSearchTest() {
        for (const auto& [mobno, tname] : kRows)
            add(QString::fromUtf8(mobno), QString::fromUtf8(tname));
        add(QStringLiteral("13800138000"), QStringLiteral("张三丰"), QStringLiteral("xyz"));
        database.execute(
            SqlText(QStringLiteral("insert into telbook (mobno, uid) values ('13999999999', 'abc')")));
    }
    static constexpr std::pair<const char*, const char*> kRows[] = {
        {"13800138000", "张三丰"},
        {"13900001111", "王_五%"},
        {"010-6234'5678", "O'Neil"},
        {"137%50_00", "50%折扣客户"},
        {"13600000001", "a_b_c"},
        {"13600000002", "a%b%c"},
        {"13600000003", "axbxc"},
        {"13600000004", "McDonald"},
        {"13600000005", "MCDONALD"},
        {"13600000006", "Élise"},
        {"13600000007", "élise"},
        {"13600000008", "say \"hi\""},
        {"13600000009", "back\\slash"},
        {"13600000010", "😀😀😀"},
        {"13600000011", "李小龙 Bruce"},
    };
};

PARLUMO_ON_BOTH_ENGINES(LiteralSearchTest);
TEST_F(LiteralSearchTest, KeysOfOneToFourCharactersMatchLiterallyAsAPlainScan) {
    const struct {
        bool byName;
        const char* key;
        QStringList expected;
    } cases[] = {
        {true, "%", {"王_五%", "50%折扣客户", "a%b%c"}},
        {true, "五%", {"王_五%"}},
        {true, "_五%", {"王_五%"}},
        {true, "王_五%", {"王_五%"}},
        {true, "_", {"王_五%", "a_b_c"}},
        {true, "a_", {"a_b_c"}},
        {true, "a_b", {"a_b_c"}},
        {true, "a_b_", {"a_b_c"}},
        {true, "a%b", {"a%b%c"}},
        {true, "'", {"O'Neil"}},
        {true, "o'", {"O'Neil"}},
        {true, "o'n", {"O'Neil"}},
        {true, "'NEI", {"O'Neil"}},
        {true, "m", {"McDonald", "MCDONALD"}},
        {true, "mC", {"McDonald", "MCDONALD"}},
        {true, "mcD", {"McDonald", "MCDONALD"}},
        {true, "DONA", {"McDonald", "MCDONALD"}},
        // Letters beyond ASCII keep their case, as "like" does.
        {true, "É", {"Élise"}},
        {true, "ÉL", {"Élise"}},
        {true, "éLI", {"élise"}},
        {true, "ÉLIS", {"Élise"}},
        {true, "张", {"张三丰"}},
        {true, "张三", {"张三丰"}},
        {true, " 张三丰 ", {"张三丰"}},
        {true, "三丰x", {}},
        {true, "小龙 B", {"李小龙 Bruce"}},
        {true, "\"", {"say \"hi\""}},
        {true, "\"h", {"say \"hi\""}},
        {true, "\"hi", {"say \"hi\""}},
        {true, "\"hi\"", {"say \"hi\""}},
        {true, "k\\s", {"back\\slash"}},
        // Two characters of four UTF-16 units, then three.
        {true, "😀😀", {"😀😀😀"}},
        {true, "😀😀😀", {"😀😀😀"}},
        {false, "-", {"010-6234'5678"}},
        {false, "%", {"137%50_00"}},
        {false, "%5", {"137%50_00"}},
        {false, "%50", {"137%50_00"}},
        {false, "0_00", {"137%50_00"}},
        {false, "4'", {"010-6234'5678"}},
        {false, "'56", {"010-6234'5678"}},
        {false, "138", {"13800138000"}},
        {false, "0013", {"13800138000"}},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(searched(c.byName, key), c.expected) << c.key;
        EXPECT_EQ(searched(c.byName, key), scanned(c.byName, key)) << c.key;
    }
}

// Every part of one to four characters of every stored name and number, as it is and with its
// ASCII letters in the other case, lists what a plain scan lists.
TEST_F(LiteralSearchTest, EveryPartOfEveryContactListsWhatAPlainScanLists) {
    int keys = 0;
    for (const bool byName : {true, false}) {
        for (const auto& row : kRows) {
            const QList<uint> text = QString::fromUtf8(byName ? row.second : row.first).toUcs4();
            for (qsizetype length = 1; length <= 4; ++length) {
                for (qsizetype at = 0; at + length <= text.size(); ++at) {
                    const QString part =
                        QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData() + at), length);
                    QStringList cased{part, part.toUpper(), part.toLower()};
                    cased.removeDuplicates();
                    for (const QString& key : std::as_const(cased)) {
                        EXPECT_EQ(searched(byName, key), scanned(byName, key)) << key.toStdString();
                        ++keys;
                    }
                }
            }
        }
    }
    EXPECT_GT(keys, 300);
}

// An empty key lists every contact of the account that has a name, as before.
TEST_F(LiteralSearchTest, AnEmptyKeyListsTheAccountsNamedContacts) {
    EXPECT_EQ(searched(true, QStringLiteral("  ")).size(), std::size(kRows));
    EXPECT_EQ(searched(false, QString()).size(), std::size(kRows) + 1);
}

PARLUMO_FILE_ONLY_CASE(LiteralSearchTest, KeysFromThreeCharactersAreAnsweredByTheIndex);
// Emptied, the index answers no key from three characters on; shorter keys are still found by
// reading the table.
TEST_F(LiteralSearchTest, KeysFromThreeCharactersAreAnsweredByTheIndex) {
    database.execute(SqlText(QStringLiteral(
        "insert into telbook_tname_substrings(telbook_tname_substrings) values ('delete-all')")));
    const struct {
        const char* key;
        bool found;
    } cases[] = {
        {"张三", true},
        {"张三丰", false},
        {"a_", true},
        {"a_b", false},
        {"a_b_", false},
        {"😀😀", true},
        {"😀😀😀", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!searched(true, QString::fromUtf8(c.key)).isEmpty(), c.found) << c.key;
    EXPECT_EQ(searched(false, QStringLiteral("0013")), QStringList{"13800138000"});
}

PARLUMO_ON_BOTH_ENGINES(ContactSearchTest);
PARLUMO_FILE_ONLY_CASE(ContactSearchTest, TheIndexesFollowInsertsUpdatesDeletesImportsAndGroupDeletes);
// After each change of the contacts, every part of three characters of every text they held
// gives, from the index, the contacts that hold it.
TEST_F(ContactSearchTest, TheIndexesFollowInsertsUpdatesDeletesImportsAndGroupDeletes) {
    QStringList texts;
    auto indexesAgree = [&](const char* after) {
        for (const bool byName : {true, false}) {
            for (const QString& text : std::as_const(texts)) {
                for (qsizetype at = 0; at + 3 <= text.size(); ++at) {
                    const QString part = text.mid(at, 3);
                    EXPECT_EQ(indexed(byName, part), stored(byName, part))
                        << after << ": " << part.toStdString();
                }
            }
        }
    };
    auto remember = [&](const ContactRow& row) { texts << row.mobno << row.tname; };

    const ContactRow first{"13800001234", "张三丰", {}, {}};
    const ContactRow second{"13900005678", "Bruce Lee", {}, {}};
    remember(first);
    remember(second);
    const qint64 firstId = add(first.mobno, first.tname);
    const qint64 secondId = add(second.mobno, second.tname, QStringLiteral("xyz"));
    indexesAgree("insert");

    const ContactRow changed{"13700009999", "李小龙", {}, {}};
    remember(changed);
    updateContactRow(database, firstId, changed);
    indexesAgree("update");
    EXPECT_TRUE(searched(true, QStringLiteral("张三丰")).isEmpty());
    EXPECT_EQ(searched(true, QStringLiteral("李小龙")), QStringList{"李小龙"});
    EXPECT_EQ(searched(false, QStringLiteral("0999")), QStringList{"13700009999"});

    AddressBook(database, kAccount).moveToGroup(firstId, 5);
    indexesAgree("a move into a group");
    EXPECT_EQ(searched(true, QStringLiteral("李小龙")), QStringList{"李小龙"});

    AddressBook(database, QStringLiteral("xyz")).remove(secondId);
    indexesAgree("delete");

    // More rows than one insert statement stores, into two groups.
    QList<ContactRow> imported;
    for (int i = 0; i < 250; ++i)
        imported.append({QStringLiteral("1350000%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("客户%1号").arg(i),
                         {},
                         {}});
    for (qsizetype i = 0; i < imported.size(); i += 10)
        remember(imported[i]);
    insertContactRows(database, kAccount, 7, imported.mid(0, 150));
    insertContactRows(database, kAccount, 8, imported.mid(150));
    indexesAgree("import");
    EXPECT_EQ(searched(true, QStringLiteral("客户12")).size(), 11);

    AddressBook(database, kAccount).removeGroupContents(7);
    indexesAgree("group delete");
    EXPECT_EQ(searched(true, QStringLiteral("客户12")), QStringList{});
    EXPECT_EQ(searched(true, QStringLiteral("客户2")).size(), 50);
}

// On the team's server the trigram indexes (pg_trgm) answer the literal condition itself: with
// reading the whole table ruled out, and the account's index out of the way (on a table this small
// it is the cheaper way), the plan of a search goes through the column's index.
using ServerContactSearchTest = LiteralSearchTest;

TEST_F(ServerContactSearchTest, KeysFromThreeCharactersAreAnsweredByTheTrigramIndex) {
    database.execute(SqlText(QStringLiteral("SET enable_seqscan = off")));
    database.execute(SqlText(QStringLiteral("DROP INDEX telbook_uid")));
    // The plan of the search as the program sends it, values and all.
    const auto plan = [&](bool byName, const QString& key) {
        Rows rows = database.read(
            SqlText(QStringLiteral("EXPLAIN "))
                .add(AddressBook::search(database.dialect(), kAccount, byName, key).select({"id"})));
        QString shown;
        while (rows.next())
            shown += rows.value(0).toString() + QLatin1Char('\n');
        return shown;
    };
    EXPECT_TRUE(plan(true, QStringLiteral("张三丰")).contains("telbook_tname_substrings"));
    EXPECT_TRUE(plan(true, QStringLiteral("a_b")).contains("telbook_tname_substrings"));
    EXPECT_TRUE(plan(false, QStringLiteral("0013")).contains("telbook_mobno_substrings"));
    EXPECT_EQ(searched(true, QStringLiteral("张三丰")), QStringList{"张三丰"});
}

} // namespace
} // namespace parlumo
