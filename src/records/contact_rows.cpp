#include "records/contact_rows.h"

#include "database/database.h"
#include "database/sql_dialect.h"
#include "database/transaction.h"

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

// Where the rows of an import gather before one statement moves them into telbook: each statement
// that adds rows to telbook also writes what the substring indexes of its names and numbers
// gathered for them, which costs about three times more per row in statements of a hundred rows
// than in one statement of them all.
const QString kStagingTable = QStringLiteral("contact_import");

} // namespace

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

qint64 insertContactRow(Database& database, const QString& uid, qint64 tid, const ContactRow& row) {
    return database.insertedKey(ContactInsert(database, kContactTable, 1).run(uid, tid, {&row, 1}));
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

// The rows go in statements of kContactsPerStatement rows as they fill into the staging table,
// made within the transaction (and gone with it when the import is not committed); commit moves
// them all, in their order, into telbook with one statement.
ContactRowsWriter::ContactRowsWriter(Database& database, QString uid, qint64 tid)
    : database_(database), uid_(std::move(uid)), tid_(tid), transaction_(database) {
    database_.execute(SqlText(QStringLiteral("create temp table ") + kStagingTable + QStringLiteral(" (") +
                              database_.dialect().serialKey(QStringLiteral("seq")) +
                              QStringLiteral(", mobno TEXT, tname TEXT, othertel TEXT, memo TEXT, uid TEXT, "
                                             "tid INTEGER)")));
    pending_.reserve(kContactsPerStatement);
}

ContactRowsWriter::~ContactRowsWriter() = default;

void ContactRowsWriter::add(ContactRow row) {
    pending_.append(std::move(row));
    if (pending_.size() < kContactsPerStatement)
        return;
    if (!wholeStatement_)
        wholeStatement_ = std::make_unique<ContactInsert>(database_, kStagingTable, kContactsPerStatement);
    wholeStatement_->run(uid_, tid_, {pending_.constData(), static_cast<size_t>(pending_.size())});
    pending_.resize(0);
}

void ContactRowsWriter::commit() {
    if (!pending_.isEmpty())
        ContactInsert(database_, kStagingTable, pending_.size())
            .run(uid_, tid_, {pending_.constData(), static_cast<size_t>(pending_.size())});
    pending_.resize(0);
    database_.execute(SqlText(QStringLiteral("insert into telbook (mobno,tname,othertel,memo,uid,tid) select "
                                             "mobno,tname,othertel,memo,uid,tid from ") +
                              kStagingTable + QStringLiteral(" order by seq")));
    database_.execute(SqlText(QStringLiteral("drop table ") + kStagingTable));
    transaction_.commit();
}

void insertContactRows(Database& database, const QString& uid, qint64 tid, const QList<ContactRow>& rows) {
    ContactRowsWriter writer(database, uid, tid);
    for (const ContactRow& row : rows)
        writer.add(row);
    writer.commit();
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
