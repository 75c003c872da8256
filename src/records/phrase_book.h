#pragma once

#include <QList>
#include <QString>

namespace parlumo {

class Database;

// The longest phrase that is stored, in characters (UTF-16 code units), as the messages name it.
inline constexpr int kPhraseMaxLength = 200;

struct Phrase {
    qint64 id = 0;
    QString text;
};

// The phrase library's phrases, `mbsms` (their categories are a group tree, see tree_table.h).
// The lists hold the account's phrases and the shared ones of "guest", newest first, unless said.
// Every call raises DatabaseError.
class PhraseBook {
public:
    PhraseBook(Database& database, QString uid) : database_(database), uid_(std::move(uid)) {}

    // The 100 newest.
    QList<Phrase> newest();
    // A category's phrases; every phrase for the root (category 0).
    QList<Phrase> inCategory(int categoryId);
    // The phrases holding the trimmed key literally, in any category; all for an empty key.
    QList<Phrase> search(const QString& key);
    // The account's own phrases, in the table's order.
    QList<Phrase> own();

    void add(const QString& text, int categoryId);
    void remove(qint64 id);
    // The account's own phrases filed directly in a category (guest phrases stay).
    void removeCategory(int categoryId);

private:
    Database& database_;
    QString uid_;
};

} // namespace parlumo
