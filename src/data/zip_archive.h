#pragma once

#include <QByteArray>
#include <QString>

namespace parlumo {

struct MinizipLibrary;

// Reads entries of a zip archive (an .xlsx package) with minizip (data/minizip_library.h).
class ZipArchive {
public:
    // Raises Error when minizip cannot be opened; an archive that cannot be read is not open.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // The entry's bytes, or an empty array when the archive has no such entry. Raises Error
    // when the entry exists but cannot be read.
    QByteArray entry(const QString& name) const;

private:
    const MinizipLibrary& zip_;
    void* handle_ = nullptr;
};

} // namespace parlumo
