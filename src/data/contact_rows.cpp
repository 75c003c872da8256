#include "data/contact_rows.h"

#include "data/database.h"
#include "data/sql_dialect.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <array>
#include <span>

namespace parlumo {

namespace {

// An empty cell is stored as empty text, not NULL, so that searches with "like" still find the row.
QString stored(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The placeholders of one row: number, name, other ways, remark, account, group.
constexpr std::array<char, 6> kRowPlaceholders{'m', 'n', 'o', 'r', 'u', 'g'};

const QString kContactTable = QStringLiteral("telbook");

// Where insertContactRows gathers the rows before it moves them into telbook with one statement:
// each statement that adds rows to telbook also writes what the substring indexes of its names and
// numbers gathered for them, which costs about three times more per row in statements of a hundred
// rows than in one statement of them all.
const QString kStagingTable = QStringLiteral("contact_import");

// "insert into <table> (…) values (:m0,:n0,:o0,:r0,:u0,:g0),(:m1,…),…" for that many rows,
// prepared once. Its placeholders are named: binding by name spares Qt SQL making up a name for
// each position bound, which cost more than SQLite storing the value.
class ContactInsert {
public:
    ContactInsert(Database& database, const QString& table, qsizetype rows) : database_(database) {
        QString text = QStringLiteral("insert into ") + table +
                       QStringLiteral(" (mobno,tname,othertel,memo,uid,tid) values ");
        names_.reserve(rows * qsizetype(kRowPlaceholders.size()));
        for (qsizetype row = 0; row < rows; ++row) {
            text += row == 0 ? QStringLiteral("(") : QStringLiteral(",(");
            for (const char column : kRowPlaceholders) {
                names_ << QStringLiteral(":%1%2").arg(QLatin1Char(column)).arg(row);
                text += names_.back() + QLatin1Char(column == kRowPlaceholders.back() ? ')' : ',');
            }
        }
        statement_ = database.prepare(text);
        values_.reserve(names_.size());
    }

    // Stores exactly as many rows as the statement was made for; returns the statement run.
    const QSqlQuery& run(const QString& uid, qint64 tid, std::span<const ContactRow> rows) {
        values_.resize(0);
        for (const ContactRow& row : rows)
            values_ << stored(row.mobno) << stored(row.tname) << stored(row.othertel) << stored(row.memo)
                    << stored(uid) << tid;
        database_.run(statement_, names_, values_);
        return statement_;
    }

private:
    Database& database_;
    QStringList names_;
    QVariantList values_;
    QSqlQuery statement_;
};

} // namespace

qint64 insertContactRow(Database& database, const QString& uid, qint64 tid, const ContactRow& row) {
    return ContactInsert(database, kContactTable, 1).run(uid, tid, {&row, 1}).lastInsertId().toLongLong();
}

void updateContactRow(Database& database, qint64 id, const ContactRow& row) {
    database.execute(SqlText("update telbook set mobno=")
                         .value(stored(row.mobno))
                         .add(",tname=")
                         .value(stored(row.tname))
                         .add(",othertel=")
                         .value(stored(row.othertel))
                         .add(",memo=")
                         .value(stored(row.memo))
                         .add(" where id=")
                         .value(id));
}

// Whole statements of kContactsPerStatement rows, then one statement for the rows left, into the
// staging table made and dropped within the transaction; then one statement moves them all, in
// their order, into telbook.
void insertContactRows(Database& database, const QString& uid, qint64 tid, const QList<ContactRow>& rows) {
    Transaction transaction(database);
    database.execute(
        SqlText(QStringLiteral("create temp table ") + kStagingTable + QStringLiteral(" (") +
                sqliteDialect().serialKey(QStringLiteral("seq")) +
                QStringLiteral(", mobno TEXT, tname TEXT, othertel TEXT, memo TEXT, uid TEXT, tid "
                               "INTEGER)")));
    const std::span<const ContactRow> all(rows.constData(), static_cast<size_t>(rows.size()));
    const size_t whole = all.size() - all.size() % kContactsPerStatement;
    if (whole > 0) {
        ContactInsert insert(database, kStagingTable, kContactsPerStatement);
        for (size_t first = 0; first < whole; first += kContactsPerStatement)
            insert.run(uid, tid, all.subspan(first, kContactsPerStatement));
    }
    if (whole < all.size())
        ContactInsert(database, kStagingTable, static_cast<qsizetype>(all.size() - whole))
            .run(uid, tid, all.subspan(whole));
    database.execute(SqlText(QStringLiteral("insert into telbook (mobno,tname,othertel,memo,uid,tid) select "
                                            "mobno,tname,othertel,memo,uid,tid from ") +
                             kStagingTable + QStringLiteral(" order by seq")));
    database.execute(SqlText(QStringLiteral("drop table ") + kStagingTable));
    transaction.commit();
}

QString contactNameOf(Database& database, const QString& uid, const QString& number) {
    QSqlQuery row = database.execute(SqlText(QStringLiteral("select tname from telbook where uid="))
                                         .value(uid.trimmed())
                                         .add(QStringLiteral(" and mobno="))
                                         .value(number.trimmed())
                                         .add(QStringLiteral(" and trim(tname)<>'' order by id limit 1")));
    return row.next() ? row.value(0).toString().trimmed() : QString();
}

} // namespace parlumo
