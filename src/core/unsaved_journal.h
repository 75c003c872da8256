#pragma once

#include "core/workers.h"
#include "records/reply_log.h"
#include "records/sent_log.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <mutex>

namespace parlumo {

class Database;

// A fetched reply that could not be stored, with what storing it needs.
struct KeptReply {
    QString uid;
    ReceivedReply reply;
    QString time;        // as it is stored (see normalisedReplyTime)
    QString key;         // its key in the replies (see newReplyKey)
    bool optOut = false; // it asks for no further messages: its number goes on the opt-out list
};

// Rows the database could not take, kept in a file of the program folder until it takes them:
// the sent-log rows of batches the gateway accepted (and charged), and fetched replies, which the
// service hands out once. Each row is one JSON line with its key; a line is on the disk (synced)
// before whoever kept it says so. A last line torn by a crash, or a line that cannot be read, is
// passed over (and logged when the file is next rewritten); the rows around it stay.
//
// flush() writes the rows into the database on the workers, oldest first, and takes each out of
// the file only after its write committed; it stops at the first row the database refuses. Rows
// carry their keys into the database, which stores a key once, so a row written again (a crash
// after its write, before the file was rewritten) is not stored twice. A sent batch keeps the time
// and operator it was sent with.
//
// keep(), batches() and flushSoon() may be called from any thread; flush() on the window's.
class UnsavedJournal final : public QObject {
    Q_OBJECT
public:
    // The file's name in the program folder.
    static QString fileName() { return QStringLiteral("unsaved.jsonl"); }
    // The most the file holds: about a thousand batches of 5000 numbers.
    static constexpr qint64 kMaxBytes = 64 << 20;

    UnsavedJournal(QString path,
                   Workers& workers,
                   Database& database,
                   qint64 maxBytes = kMaxBytes,
                   QObject* parent = nullptr);
    // Waits for a flush on its way, which ends after the row it is writing.
    ~UnsavedJournal() override;

    // Adds the rows to the file and syncs it; false (logged) when they cannot be written or would
    // make the file larger than its bound, and nothing of them is then kept.
    bool keep(const SentBatch& batch);
    bool keep(const QList<KeptReply>& replies);

    // The batches kept, in the order they were kept.
    QList<SentBatch> batches() const;
    // The replies kept, in the order they were kept.
    QList<KeptReply> replies() const;
    bool isEmpty() const;

    // Has flush() run soon, when rows are kept: after a store of the database succeeded.
    void flushSoon();

public Q_SLOTS:
    // Writes the kept rows into the database on the workers (see above); a flush asked for while
    // one runs follows it.
    void flush();

Q_SIGNALS:
    // A flush ended, having written these rows (rows found stored already not counted).
    void written(int batches, int replies);

private:
    struct Written {
        int batches = 0;
        int replies = 0;
    };
    bool append(const QByteArray& lines);
    QList<QByteArray> lines() const;
    Written writeInto(Database& database);
    void remove(const QSet<QString>& keys);

    const QString path_;
    const qint64 maxBytes_;
    Workers& workers_;
    Database& database_;
    mutable std::mutex fileMutex_;
    std::atomic<bool> stopping_{false};
    StopRequest stopRequest_;
    WorkerTask flushTask_;
    bool flushing_ = false; // the window's thread alone
    bool flushAgain_ = false;
};

} // namespace parlumo
