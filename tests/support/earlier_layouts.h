#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace parlumo::test {

// The tables of a file written before the file recorded its layout: the eleven tables of the
// first versions, as they created them (no opt-out list, no index).
inline QStringList elevenTables() {
    const QString key = " INTEGER PRIMARY KEY AUTOINCREMENT";
    const QString intime = "intime TEXT DEFAULT (datetime('now','localtime'))";
    return {
        "CREATE TABLE telbook (id" + key + ", mobno TEXT, tname TEXT, othertel TEXT, memo TEXT, " + intime +
            ", uid TEXT, tid INTEGER DEFAULT 0)",
        "CREATE TABLE tel (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, Caption TEXT, uid TEXT)",
        "CREATE TABLE mb (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, Caption TEXT, uid TEXT)",
        "CREATE TABLE mbsms (id" + key + ", msg TEXT, tid INTEGER DEFAULT 0, uid TEXT)",
        "CREATE TABLE send (sid" + key + ", uid TEXT, mobno TEXT, num INTEGER, msg TEXT, tag TEXT, " +
            intime + ")",
        "CREATE TABLE backsms (bid" + key + ", uid TEXT, mobno TEXT, msg TEXT, msp TEXT, " + intime + ")",
        "CREATE TABLE mms_list (id" + key +
            ", uid TEXT, snum TEXT, mobcount INTEGER, mobno TEXT, title TEXT, coutent TEXT, mmsfiles TEXT, "
            "tag "
            "TEXT, " +
            intime + ")",
        "CREATE TABLE vlist (vid" + key +
            ", uid TEXT, snum TEXT, mode TEXT, fcount INTEGER, vno TEXT, tmoney TEXT DEFAULT '0', vtxt TEXT, "
            "vfile "
            "TEXT, tag TEXT, " +
            intime + ")",
        "CREATE TABLE vlog (id" + key +
            ", snum TEXT, vno TEXT, flong TEXT, tmoney TEXT DEFAULT '0', tag TEXT, " + intime + ")",
        "CREATE TABLE faxlog (id" + key +
            ", snum TEXT, faxno TEXT, flong TEXT, tmoney TEXT DEFAULT '0', tag TEXT, " + intime + ")",
        "CREATE TABLE Faxlist (fid" + key +
            ", uid TEXT, snum TEXT, fcount INTEGER, tmoney TEXT DEFAULT '0', faxno TEXT, linkman TEXT, "
            "subject "
            "TEXT, faxfile TEXT, tag TEXT, " +
            intime + ")",
    };
}

// What the program added before the file recorded its layout: the opt-out list and the indexes.
inline QStringList optOutAndIndexes() {
    return {
        "CREATE TABLE optout (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT, mobno TEXT, intime TEXT "
        "DEFAULT "
        "(datetime('now','localtime')), UNIQUE (uid, mobno))",
        "CREATE INDEX telbook_uid ON telbook (uid, tid)",
        "CREATE INDEX send_uid ON send (uid)",
        "CREATE INDEX backsms_uid ON backsms (uid)",
        "CREATE INDEX vlog_snum ON vlog (snum)",
        "CREATE INDEX faxlog_snum ON faxlog (snum)",
    };
}

// A file of layout 2 as its program left it: the tables and indexes, the statistics columns of
// the sent log and the MMS tasks, the recorded version, the WAL journal.
inline QStringList statisticsLayout() {
    return elevenTables() + optOutAndIndexes() +
           QStringList{
               "ALTER TABLE send ADD COLUMN parts INTEGER",
               "ALTER TABLE send ADD COLUMN cost TEXT",
               "ALTER TABLE mms_list ADD COLUMN cost TEXT",
               "PRAGMA user_version = 2",
               "PRAGMA journal_mode=WAL",
           };
}

// The trigram index of one contact column as layout 3 made it: the FTS5 table, filled, and its
// triggers.
inline QStringList contactSubstringIndex(const QString& column) {
    const QString table = "telbook_" + column + "_substrings";
    const QString insertNew =
        QString("INSERT INTO %1(rowid, %2) VALUES (new.id, new.%2);").arg(table, column);
    const QString deleteOld =
        QString("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.id, old.%2);").arg(table, column);
    return {
        QString("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='telbook', content_rowid='id', "
                "tokenize='trigram', detail=none, columnsize=0)")
            .arg(table, column),
        QString("INSERT INTO %1(%1) VALUES ('rebuild')").arg(table),
        QString("CREATE TRIGGER %1_insert AFTER INSERT ON telbook BEGIN %2 END").arg(table, insertNew),
        QString("CREATE TRIGGER %1_delete AFTER DELETE ON telbook BEGIN %2 END").arg(table, deleteOld),
        QString("CREATE TRIGGER %1_update AFTER UPDATE OF id, %2 ON telbook BEGIN %3 %4 END")
            .arg(table, column, deleteOld, insertNew),
    };
}

// A file of layout 3: layout 2 with the substring indexes of the contacts' names and numbers.
inline QStringList contactIndexLayout() {
    return statisticsLayout() + contactSubstringIndex("tname") + contactSubstringIndex("mobno") +
           QStringList{"PRAGMA user_version = 3"};
}

// A file of layout 6: layout 3 with who sent (layout 4), the statistics' indexes (layout 5) and
// the keys of sent batches and replies with the index of recent sends (layout 6).
inline QStringList rowKeysLayout() {
    return contactIndexLayout() +
           QStringList{
               "ALTER TABLE send ADD COLUMN operator TEXT",
               "ALTER TABLE mms_list ADD COLUMN operator TEXT",
               "ALTER TABLE vlist ADD COLUMN operator TEXT",
               "ALTER TABLE Faxlist ADD COLUMN operator TEXT",
               "CREATE INDEX send_day ON send (uid, substr(intime,1,10), operator, tag, cost, num, parts, "
               "intime)",
               "CREATE INDEX send_without_parts ON send (uid, intime) WHERE parts IS NULL",
               "CREATE INDEX backsms_day ON backsms (uid, substr(intime,1,10), intime)",
               "CREATE INDEX optout_day ON optout (uid, substr(intime,1,10), intime)",
               "ALTER TABLE send ADD COLUMN batchkey TEXT",
               "ALTER TABLE backsms ADD COLUMN replykey TEXT",
               "CREATE UNIQUE INDEX send_batchkey ON send (batchkey)",
               "CREATE UNIQUE INDEX backsms_replykey ON backsms (replykey)",
               "CREATE INDEX send_recent ON send (uid, intime, tag, msg)",
               "PRAGMA user_version = 6",
           };
}

// Runs the statements on the file at `path` through a connection of its own, as an earlier
// program would have (no version recorded, the rollback journal).
inline void writeEarlierFile(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("earlier-layout");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace parlumo::test
