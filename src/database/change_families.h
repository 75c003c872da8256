#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace parlumo {

// What other programs on a team's database follow as it changes, so their screens show it.
enum class ChangeFamily { Replies, OptOuts, Contacts, Phrases, Outbox };

// The tables of a family, and the channel on which the server announces their changes.
struct ChangedTables {
    ChangeFamily family;
    QString channel;
    QStringList tables;
};

inline const QList<ChangedTables>& changedTables() {
    static const QList<ChangedTables> families{
        {ChangeFamily::Replies, QStringLiteral("parlumo_replies"), {QStringLiteral("backsms")}},
        {ChangeFamily::OptOuts, QStringLiteral("parlumo_optouts"), {QStringLiteral("optout")}},
        {ChangeFamily::Contacts,
         QStringLiteral("parlumo_contacts"),
         {QStringLiteral("telbook"), QStringLiteral("tel")}},
        {ChangeFamily::Phrases,
         QStringLiteral("parlumo_phrases"),
         {QStringLiteral("mbsms"), QStringLiteral("mb")}},
        {ChangeFamily::Outbox, QStringLiteral("parlumo_outbox"), {QStringLiteral("outbox")}},
    };
    return families;
}

} // namespace parlumo
