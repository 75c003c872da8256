#pragma once

#include "database/sql_dialect.h"

#include <QList>
#include <QStringList>

namespace parlumo {

// The layout of the database file, by version (kept in the file, see schema_migration.h):
//   1  the tables as the program made them before the file recorded its version: the sent log,
//      replies, contacts and their groups, phrases and their groups, the MMS, voice and fax task
//      lists and progress logs, the opt-out list, and their indexes;
//   2  what the statistics read, written by every send from then on: in `send` the billed parts
//      of the text (`parts`) and the batch's cost (`cost`), in `mms_list` the task's cost
//      (`cost`). Rows written before keep them empty;
//   3  substring indexes of the contacts' names and numbers, which the address book's search
//      reads (filled from the contacts already there, kept in step with every change);
//   4  who sent (`operator`, "user@host") in `send`, `mms_list`, `vlist` and `Faxlist`, written by
//      every send from then on (rows written before keep it empty); on a server, the notices
//      that the replies, the opt-out list, the address book and the phrase library changed;
//   5  indexes by account and day of the sent log, the replies and the opt-out list, which the
//      statistics count;
//   6  a key of each sent batch (`batchkey` in `send`) and of each reply (`replykey` in
//      `backsms`), unique, so that a row kept aside while the database was away and written
//      later, or written again, is stored once (rows written before keep it empty); an index of
//      the sent log by account and time, holding the text, which the check before sending reads
//      for the numbers that received the same text lately;
//   7  the outbox (`outbox`), which other programs fill with messages to send, one row per
//      recipient; on a server, the notices that it changed.
inline constexpr int kLayoutVersion = 7;

// The contact columns that the address book searches for a part of their text.
inline const SubstringIndex kContactNameIndex{
    QStringLiteral("telbook"), QStringLiteral("id"), QStringLiteral("tname")};
inline const SubstringIndex kContactNumberIndex{
    QStringLiteral("telbook"), QStringLiteral("id"), QStringLiteral("mobno")};

// The statements that bring the layout before `version` to it.
struct LayoutStep {
    int version;
    QStringList statements;
};

// Every step, in order, from an empty file (or one of layout 1 that records no version) up.
QList<LayoutStep> layoutSteps(const SqlDialect& dialect);

} // namespace parlumo
