#pragma once

#include "sheets/byte_source.h"

#include <QByteArray>
#include <QString>

namespace parlumo {

struct MinizipLibrary;

// Reads entries of a zip archive (an .xlsx package) with minizip (sheets/minizip_library.h).
class ZipArchive {
public:
    // Raises Error when minizip cannot be opened; an archive that cannot be read is not open.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // A small entry's bytes, or an empty array when the archive has no such entry. Raises Error
    // when the entry exists but cannot be read, or inflates past `limit` bytes.
    QByteArray entry(const QString& name, qsizetype limit = kLargestWholeEntry) const;

    // What entry() reads whole at most: the parts of a package that name its sheets are a few
    // kilobytes.
    static constexpr qsizetype kLargestWholeEntry = 16 << 20;

private:
    friend class ZipEntryReader;
    const MinizipLibrary& zip_;
    void* handle_ = nullptr;
    qint64 fileSize_ = 0;
};

// One entry of an open archive, inflated as it is read: a piece at a time, never as one buffer.
// An archive reads one entry at a time: an entry's reader ends before the next one is made.
class ZipEntryReader final : public ByteSource {
public:
    // Opens the entry; without one, exists() is false and read() gives nothing. Raises Error
    // when the entry exists but cannot be opened.
    ZipEntryReader(const ZipArchive& archive, const QString& name);
    ~ZipEntryReader() override;
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    bool exists() const { return exists_; }
    // The entry's size in the archive (at most the archive file's size, whatever its header says).
    quint64 compressedSize() const { return compressedSize_; }
    // The inflated size that the entry's header gives; a damaged or hostile archive may lie.
    quint64 declaredSize() const { return declaredSize_; }
    // The bytes inflated so far.
    quint64 inflated() const { return inflated_; }

    // Raises Error when the entry's data is damaged.
    qsizetype read(char* into, qsizetype room) override;

private:
    const ZipArchive& archive_;
    QString name_;
    bool exists_ = false;
    bool open_ = false; // the entry is minizip's current file
    quint64 compressedSize_ = 0;
    quint64 declaredSize_ = 0;
    quint64 inflated_ = 0;
};

} // namespace parlumo
