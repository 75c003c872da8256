/*
 * Wraps minizip so that an archive's entries can be read whole into memory through entry(), or a
 * piece at a time through ZipEntryReader, which entry() itself uses. A reader locates its entry
 * and makes it minizip's current file when it is built. It closes that file once read() returns 0,
 * or in its destructor if it is still open. The archive handle has one current file, so a reader
 * must end before the next is made. An entry that exists but cannot be opened or read raises
 * Error.
 */
#include "sheets/zip_archive.h"

#include "sheets/minizip_library.h"
#include "text/error.h"

#include <QFile>
#include <QFileInfo>

namespace parlumo {

ZipArchive::ZipArchive(const QString& path)
    : zip_(minizipLibrary()), handle_(zip_.unzOpen64(QFile::encodeName(path).constData())),
      fileSize_(QFileInfo(path).size()) {}

ZipArchive::~ZipArchive() {
    if (handle_)
        zip_.unzClose(handle_);
}

QByteArray ZipArchive::entry(const QString& name, qsizetype limit) const {
    ZipEntryReader reader(*this, name);
    QByteArray bytes;
    if (!reader.exists())
        return bytes;
    // The buffer starts at the header's size capped at `limit`, plus one spare byte, so that an
    // entry inflating past `limit` fills that byte and is caught rather than cut short. For
    // example, declared 10 and limit 100 gives 11 bytes.
    bytes.resize(static_cast<qsizetype>(qMin<quint64>(reader.declaredSize(), quint64(limit))) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                throw Error(QStringLiteral("%1 is larger than %2 bytes").arg(name).arg(limit));
            // The header's size may be wrong, so the buffer doubles up to limit + 1. A header
            // claiming 0 bytes grows 1, 2, 4… until the reader returns 0 or the spare byte fills.
            bytes.resize(qMin(bytes.size() * 2, limit + 1));
        }
        const qsizetype read = reader.read(bytes.data() + filled, bytes.size() - filled);
        if (read == 0)
            break;
        filled += read;
    }
    if (filled > limit)
        throw Error(QStringLiteral("%1 is larger than %2 bytes").arg(name).arg(limit));
    bytes.truncate(filled);
    return bytes;
}

ZipEntryReader::ZipEntryReader(const ZipArchive& archive, const QString& name)
    : archive_(archive), name_(name) {
    const MinizipLibrary& zip = archive.zip_;
    if (!archive.handle_ || zip.unzLocateFile(archive.handle_, name.toUtf8().constData(), 2) != UNZ_OK)
        return;
    unz_file_info64 info{};
    if (zip.unzGetCurrentFileInfo64(archive.handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        zip.unzOpenCurrentFile(archive.handle_) != UNZ_OK)
        throw Error(QStringLiteral("cannot read %1").arg(name));
    exists_ = open_ = true;
    // Capped at the archive file's size, so a header cannot claim more than the file holds.
    compressedSize_ = qMin<quint64>(info.compressed_size, static_cast<quint64>(archive.fileSize_));
    declaredSize_ = info.uncompressed_size;
}

ZipEntryReader::~ZipEntryReader() {
    if (open_)
        archive_.zip_.unzCloseCurrentFile(archive_.handle_);
}

// minizip checks the entry's checksum when its last byte has been read, and says so at the close.
qsizetype ZipEntryReader::read(char* into, qsizetype room) {
    if (!open_)
        return 0;
    const int read = archive_.zip_.unzReadCurrentFile(
        archive_.handle_, into, static_cast<unsigned>(qMin<qsizetype>(room, 1 << 30)));
    if (read < 0)
        throw Error(QStringLiteral("cannot read %1").arg(name_));
    // A return of 0 marks the end. The entry is closed here rather than in the destructor so that
    // the close's checksum result can raise Error.
    if (read == 0) {
        open_ = false;
        if (archive_.zip_.unzCloseCurrentFile(archive_.handle_) != UNZ_OK)
            throw Error(QStringLiteral("cannot read %1").arg(name_));
    }
    inflated_ += static_cast<quint64>(read);
    return read;
}

} // namespace parlumo
