/*
 * Reads and writes one account's phrases in `mbsms`. The lists share the select from
 * visiblePhrases, which takes id and msg under the account-or-guest condition, and each list
 * appends its own filter and order. read turns every result row into a Phrase. own and
 * removeCategory use the account condition alone, so guest phrases are left out of the list and
 * are never removed by category.
 */
#include "records/phrase_book.h"

#include "database/conditions.h"
#include "database/database.h"

#include <QSqlQuery>

namespace parlumo {

namespace {

SqlText visiblePhrases(const QString& uid) {
    return SqlText(QStringLiteral("select id, msg from mbsms where ")).add(accountOrGuestCondition(uid));
}

QList<Phrase> read(Database& database, const SqlText& statement) {
    QSqlQuery rows = database.execute(statement);
    QList<Phrase> phrases;
    while (rows.next())
        phrases.append(Phrase{rows.value(0).toLongLong(), rows.value(1).toString()});
    return phrases;
}

} // namespace

QList<Phrase> PhraseBook::newest() {
    return read(database_,
                visiblePhrases(uid_).add(newestFirst(QStringLiteral("id")) + QStringLiteral(" limit 100")));
}

QList<Phrase> PhraseBook::inCategory(int categoryId) {
    SqlText statement = visiblePhrases(uid_);
    // Category 0 adds no tid condition, so the root lists every visible phrase whatever its
    // category.
    if (categoryId != 0)
        statement.add(QStringLiteral(" and tid=")).value(categoryId);
    return read(database_, statement.add(newestFirst(QStringLiteral("id"))));
}

QList<Phrase> PhraseBook::search(const QString& key) {
    return read(database_,
                visiblePhrases(uid_)
                    .add(QStringLiteral(" and "))
                    .add(containsCondition(QStringLiteral("msg"), key.trimmed()))
                    .add(newestFirst(QStringLiteral("id"))));
}

QList<Phrase> PhraseBook::own() {
    // There is no order clause, so the rows come in whatever order the database returns them.
    return read(database_,
                SqlText(QStringLiteral("select id, msg from mbsms where ")).add(accountCondition(uid_)));
}

void PhraseBook::add(const QString& text, int categoryId) {
    // The uid is stored trimmed. The text is stored as given; nothing here checks its length
    // against kPhraseMaxLength.
    database_.execute(SqlText(QStringLiteral("insert into mbsms (msg, tid, uid) values ("))
                          .valueList({text, categoryId, uid_.trimmed()})
                          .add(QStringLiteral(")")));
}

void PhraseBook::remove(qint64 id) {
    // Deletes by id alone, with no account condition, so a guest phrase of that id goes too.
    database_.execute(SqlText(QStringLiteral("delete from mbsms where id=")).value(id));
}

void PhraseBook::removeCategory(int categoryId) {
    database_.execute(SqlText(QStringLiteral("delete from mbsms where "))
                          .add(accountCondition(uid_))
                          .add(QStringLiteral(" and tid="))
                          .value(categoryId));
}

} // namespace parlumo
