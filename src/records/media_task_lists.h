#pragma once

#include "database/list_statement.h"

#include <QDate>
#include <QString>

namespace parlumo {

class Database;

// One MMS task the service accepted, as its list keeps it.
struct MmsTask {
    QString uid;
    QString taskNumber;
    int numberCount = 0;
    QString numbers; // joined by ","
    QString title;
    QString content;
    QString pictureName;
    QString tag;
    QString cost;         // what the task was charged
    QString operatorName; // who sent it, "user@host"
};

// One accepted voice task or direct call. Its texts are stored without surrounding blanks and
// control characters; its charge column holds "0" and its status "成功".
struct VoiceTask {
    QString uid;
    QString snum;
    QString mode;
    QString fcount;
    QString vno;
    QString vtxt;
    QString vfile;
    QString operatorName = {};
};

// One accepted fax task: identifier, task number, count, title, recipient and file name are
// stored trimmed, the numbers cut to their first 50 characters; charge "0", status "成功".
struct FaxTask {
    QString uid;
    QString snum;
    QString fcount;
    QString numberString;
    QString linkman;
    QString subject;
    QString faxfile;
    QString operatorName;
};

enum class MediaTaskKind { Mms, Voice, Fax };

// The task lists of the media screens: `mms_list`, `vlist` and `Faxlist`. Each task keeps who sent
// it (`operator`). Adds raise DatabaseError.
class MediaTaskLists {
public:
    explicit MediaTaskLists(Database& database) : database_(database) {}

    // The columns of the task lists that the screens list and read: the keys of `mms_list`, `vlist`
    // and `Faxlist` (id, vid, fid), what the lists share, then what one of them holds alone.
    struct columns {
        static inline const QString id = QStringLiteral("id");
        static inline const QString vid = QStringLiteral("vid");
        static inline const QString fid = QStringLiteral("fid");
        static inline const QString snum = QStringLiteral("snum");
        static inline const QString tag = QStringLiteral("tag");
        static inline const QString intime = QStringLiteral("intime");
        static inline const QString operatorName = QStringLiteral("operator");
        static inline const QString mobcount = QStringLiteral("mobcount");
        static inline const QString mobno = QStringLiteral("mobno");
        static inline const QString title = QStringLiteral("title");
        static inline const QString coutent = QStringLiteral("coutent");
        static inline const QString mmsfiles = QStringLiteral("mmsfiles");
        static inline const QString fcount = QStringLiteral("fcount");
        static inline const QString vfile = QStringLiteral("vfile");
        static inline const QString faxno = QStringLiteral("faxno");
        static inline const QString linkman = QStringLiteral("linkman");
        static inline const QString subject = QStringLiteral("subject");
        static inline const QString faxfile = QStringLiteral("faxfile");
    };

    void add(const MmsTask& task);
    void add(const VoiceTask& task);
    void add(const FaxTask& task);

    // The account's tasks of a kind stamped strictly inside the days, newest first.
    static ListStatement
    inDays(MediaTaskKind kind, const QString& uid, const QDate& firstDay, const QDate& lastDay);

private:
    Database& database_;
};

} // namespace parlumo
