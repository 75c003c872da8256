/*
 * Keeps rows the database refused as one JSON line each in an append-only file, synced before
 * keep() returns. Readers parse every line and pass over torn or foreign ones. flush() runs
 * writeInto() on the workers: it snapshots the entries under fileMutex_ and writes them in order
 * until a database error or a stop. remove() then rewrites the file without the stored keys
 * through a synced ".new" file renamed over it. fileMutex_ orders appends, reads and rewrites.
 * flushing_ and flushAgain_ belong to the window's thread, and stopping_ is set by the workers'
 * stop or the destructor.
 */
#include "core/unsaved_journal.h"

#include "core/logging.h"
#include "database/database.h"
#include "records/opt_out_list.h"
#include "text/ignored_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlumo {

namespace {

// The field names shared by writer and reader: kind separates batches from replies, and key is
// what remove() matches rows on.
const QString kKind = QStringLiteral("kind");
const QString kKey = QStringLiteral("key");
const QString kBatch = QStringLiteral("batch");
const QString kReply = QStringLiteral("reply");

// Compact JSON escapes line feeds inside strings, so each entry is exactly one line ending in a
// single '\n'.
QByteArray line(const QJsonObject& entry) {
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject entryOf(const SentBatch& b) {
    return {{kKind, kBatch},
            {kKey, b.key},
            {QStringLiteral("uid"), b.uid},
            {QStringLiteral("numbers"), b.numbers},
            {QStringLiteral("count"), b.count},
            {QStringLiteral("text"), b.text},
            {QStringLiteral("tag"), b.tag},
            {QStringLiteral("parts"), b.parts},
            {QStringLiteral("cost"), b.cost},
            {QStringLiteral("operator"), b.operatorName},
            {QStringLiteral("time"), b.time}};
}

QJsonObject entryOf(const KeptReply& r) {
    return {{kKind, kReply},
            {kKey, r.key},
            {QStringLiteral("uid"), r.uid},
            {QStringLiteral("number"), r.reply.number},
            {QStringLiteral("text"), r.reply.text},
            {QStringLiteral("port"), r.reply.port},
            {QStringLiteral("time"), r.time},
            {QStringLiteral("optout"), r.optOut}};
}

QString text(const QJsonObject& entry, const char* name) {
    return entry.value(QLatin1String(name)).toString();
}

// Missing fields read back as empty text and missing numbers as 0, so an entry holding only kind
// and key still yields a batch.
SentBatch batchOf(const QJsonObject& e) {
    return SentBatch{text(e, "uid"),
                     text(e, "numbers"),
                     e.value(QLatin1String("count")).toInt(),
                     text(e, "text"),
                     text(e, "tag"),
                     e.value(QLatin1String("parts")).toInt(),
                     text(e, "cost"),
                     text(e, "operator"),
                     text(e, "key"),
                     text(e, "time")};
}

// The reply's fourth field is not written to the file and comes back empty.
KeptReply replyOf(const QJsonObject& e) {
    return KeptReply{text(e, "uid"),
                     ReceivedReply{text(e, "number"), text(e, "text"), text(e, "port"), QString()},
                     text(e, "time"),
                     text(e, "key"),
                     e.value(QLatin1String("optout")).toBool()};
}

// A line that is a whole entry: an object of a known kind with a key. Anything else (a line torn
// by a crash, bytes that are no JSON) is none.
std::optional<QJsonObject> entryIn(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject entry = document.object();
    const QString kind = entry.value(kKind).toString();
    // An entry without a key is refused, since remove() and the database both go by the key.
    if ((kind != kBatch && kind != kReply) || entry.value(kKey).toString().isEmpty())
        return std::nullopt;
    return entry;
}

// Loops over short writes and retries after EINTR; a write that returns zero or fails otherwise
// gives false.
bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A file's new or removed name is on the disk once its folder is synced.
void syncFolder(const QString& file) {
    // A folder that cannot be opened is skipped, and fsync's result is not checked.
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// The stop request sets stopping_ when the workers stop, so a running writeInto() ends after its
// current row; destroying stopRequest_ withdraws it.
UnsavedJournal::UnsavedJournal(QString path, Workers& workers, Database& database, qint64 maxBytes, QObject* parent)
    : QObject(parent), path_(std::move(path)), maxBytes_(maxBytes), workers_(workers), database_(database),
      stopRequest_(workers.onStop([this] { stopping_ = true; })) {}

UnsavedJournal::~UnsavedJournal() {
    // Set before waiting so a running writeInto() stops after its current row and the wait ends
    // soon.
    stopping_ = true;
    flushTask_.wait();
}

bool UnsavedJournal::keep(const SentBatch& batch) {
    return append(line(entryOf(batch)));
}

// All replies go in one append under one lock and are checked against the bound as one block; an
// empty list still creates the file and returns true.
bool UnsavedJournal::keep(const QList<KeptReply>& replies) {
    QByteArray lines;
    for (const KeptReply& reply : replies)
        lines += line(entryOf(reply));
    return append(lines);
}

bool UnsavedJournal::append(const QByteArray& lines) {
    // Holding the mutex keeps appends from interleaving with each other and with remove(), whose
    // rename would otherwise drop rows appended meanwhile.
    std::lock_guard lock(fileMutex_);
    const QByteArray name = QFile::encodeName(path_);
    // O_APPEND puts each write at the end; a file created here gets mode 0600, the user's alone.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(coreLog) << "cannot open" << path_ << systemError();
        return false;
    }
    struct stat status {};
    ::fstat(fd, &status);
    QByteArray bytes = lines;
    // A line torn by a crash is ended first, so that it does not swallow the new one.
    char last = '\n';
    // The file's last byte is read back: when it is not a line feed an earlier write was cut
    // short, so a '\n' goes first and the torn line stays a separate unreadable line.
    if (status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n')
        bytes.prepend('\n');
    // The bound covers the file plus the new bytes: with a bound of 100 and 90 bytes on file, a
    // 15-byte line is refused and nothing is written.
    bool kept = status.st_size + bytes.size() <= maxBytes_;
    if (!kept)
        qCWarning(coreLog) << path_ << "is full: rows not kept";
    else if (!(kept = writeAll(fd, bytes) && ::fsync(fd) == 0))
        qCWarning(coreLog) << "cannot write" << path_ << systemError();
    ::close(fd);
    // A file that was empty, as when just created, also has its name synced into the folder so the
    // rows survive a crash.
    if (kept && status.st_size == 0)
        syncFolder(path_);
    return kept;
}

// Callers hold fileMutex_. A missing file gives no lines; the empty element after the last line
// feed is rejected by entryIn() as no JSON.
QList<QByteArray> UnsavedJournal::lines() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

QList<SentBatch> UnsavedJournal::batches() const {
    std::lock_guard lock(fileMutex_);
    QList<SentBatch> batches;
    for (const QByteArray& line : lines())
        if (const auto entry = entryIn(line); entry && entry->value(kKind) == kBatch)
            batches.append(batchOf(*entry));
    return batches;
}

QList<KeptReply> UnsavedJournal::replies() const {
    std::lock_guard lock(fileMutex_);
    QList<KeptReply> replies;
    for (const QByteArray& line : lines())
        if (const auto entry = entryIn(line); entry && entry->value(kKind) == kReply)
            replies.append(replyOf(*entry));
    return replies;
}

// Reads the size without the mutex; a missing file has size 0 and counts as empty.
bool UnsavedJournal::isEmpty() const {
    return QFileInfo(path_).size() == 0;
}

void UnsavedJournal::flushSoon() {
    // Queued, so flush() runs later on the object's thread, whichever thread asks.
    if (!isEmpty())
        QMetaObject::invokeMethod(this, &UnsavedJournal::flush, Qt::QueuedConnection);
}

void UnsavedJournal::flush() {
    // Requests during a flush collapse into one flag, so any number of them give exactly one more
    // flush after it ends.
    if (flushing_) {
        flushAgain_ = true;
        return;
    }
    if (isEmpty())
        return;
    // flushTask_ is the handle the destructor waits on; flushing_ is cleared in the second lambda,
    // which emits the counts writeInto() returned and then runs a flush asked for meanwhile.
    flushing_ = true;
    flushTask_ = workers_.call(
        this,
        [this] { return writeInto(database_); },
        [this](const Written& written) {
            flushing_ = false;
            Q_EMIT this->written(written.batches, written.replies);
            if (std::exchange(flushAgain_, false))
                flush();
        });
}

UnsavedJournal::Written UnsavedJournal::writeInto(Database& database) {
    QList<QJsonObject> entries;
    {
        std::lock_guard lock(fileMutex_);
        for (const QByteArray& line : lines())
            if (const auto entry = entryIn(line))
                entries.append(*entry);
    }
    Written written;
    QSet<QString> stored;
    for (const QJsonObject& entry : std::as_const(entries)) {
        // Rows not yet tried stay in the file for a later flush.
        if (stopping_)
            break;
        try {
            if (entry.value(kKind) == kBatch) {
                // A false add(), a key already stored, counts nothing but still takes the row out
                // of the file.
                written.batches += SentLog(database).add(batchOf(entry)) ? 1 : 0;
            } else {
                const KeptReply r = replyOf(entry);
                written.replies += ReplyLog(database).add(r.uid, r.reply, r.time, r.key) ? 1 : 0;
                // Also for a reply stored before: its opt-out may not have been.
                if (r.optOut)
                    OptOutList(database, r.uid).add({r.reply.number});
            }
        } catch (const DatabaseError& error) {
            // The database is still away, or refuses this row: it and the rows after it wait for
            // the next flush.
            ignoreError(coreLog(), "writing a kept row into the database", error);
            // Leaving before the key is recorded keeps this row and every later one in the file,
            // so their order holds at the next flush.
            break;
        }
        stored.insert(entry.value(kKey).toString());
    }
    // When nothing was stored the file is left as it is.
    if (!stored.isEmpty())
        remove(stored);
    return written;
}

// Rewrites the file without the rows of `keys` (and rows kept meanwhile stay): a new file synced,
// then renamed over the old one, so that a crash leaves one of the two whole.
void UnsavedJournal::remove(const QSet<QString>& keys) {
    std::lock_guard lock(fileMutex_);
    QByteArray left;
    // Unreadable lines are dropped here with a log; blank lines, such as the empty element after
    // the last line feed, are dropped silently.
    for (const QByteArray& line : lines()) {
        const auto entry = entryIn(line);
        if (!entry) {
            if (!line.trimmed().isEmpty())
                qCWarning(coreLog).noquote() << "an unreadable line of" << path_ << "left out:" << line;
            continue;
        }
        if (!keys.contains(entry->value(kKey).toString()))
            left += line + '\n';
    }
    // With no rows left the file is removed rather than rewritten empty, and the removal is synced
    // into the folder.
    if (left.isEmpty()) {
        QFile::remove(path_);
        syncFolder(path_);
        return;
    }
    // Writing under another name and renaming keeps the old file whole until the new one is
    // synced.
    const QString next = path_ + QStringLiteral(".new");
    const int fd = ::open(QFile::encodeName(next).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && writeAll(fd, left) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written || ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path_).constData()) != 0) {
        // The rows stay in the file and are written again, once, at the next flush.
        qCWarning(coreLog) << "cannot rewrite" << path_ << systemError();
        QFile::remove(next);
        return;
    }
    // Syncing the folder makes the rename itself last across a crash.
    syncFolder(path_);
}

} // namespace parlumo
