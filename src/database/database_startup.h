#pragma once

#include <QString>

namespace parlumo {

class Database;

// Compacts the database file at start-up: a consistent copy is written to "tmpDB.mdb" beside it
// and renamed over it in one step, so the database is never lost or left half-written. A
// leftover "tmpDB.mdb" means no compaction (and is left alone); every failure is silent.
void CampactAccessDB(const QString& databasePath);

// Puts "db.bak" in place as "db.db" when "db.db" is missing; an existing "db.db" is never replaced.
void restoreSpareCopy(const QString& programFolder);

// The start-up's files: compaction, then the spare copy.
void prepareDatabaseFiles(const QString& programFolder);

// Readies the database before any screen uses it: the local file's compaction and spare copy (a
// server keeps its own files), then creation when missing and the check of its layout. Returns
// why the database cannot be used, or an empty text; the program goes on without records then.
QString prepareDatabase(Database& database, const QString& programFolder);

// Readies the database for a command that runs beside the program (parlumo-send, parlumo-outbox):
// the local file's spare copy put back, then creation when missing and the check of its layout. The
// file is not compacted, since the program may have it open. Raises DatabaseError.
void prepareDatabaseBesideProgram(Database& database, const QString& programFolder);

} // namespace parlumo
