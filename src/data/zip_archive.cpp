#include "data/zip_archive.h"

#include "data/minizip_library.h"
#include "text/error.h"

#include <QFile>

namespace parlumo {

ZipArchive::ZipArchive(const QString& path)
    : zip_(minizipLibrary()), handle_(zip_.unzOpen64(QFile::encodeName(path).constData())) {}

ZipArchive::~ZipArchive() {
    if (handle_)
        zip_.unzClose(handle_);
}

QByteArray ZipArchive::entry(const QString& name) const {
    if (!handle_ || zip_.unzLocateFile(handle_, name.toUtf8().constData(), 2) != UNZ_OK)
        return QByteArray();
    if (zip_.unzOpenCurrentFile(handle_) != UNZ_OK)
        throw Error(QStringLiteral("cannot read %1").arg(name));
    // The entry is inflated straight into one buffer of the size its header gives; deflate
    // cannot grow data more than about 1032 times, so a header claiming more is not believed
    // (nor more than a few hundred megabytes up front: the buffer grows if the data is larger).
    unz_file_info64 info{};
    zip_.unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    const quint64 bound = qMin(info.compressed_size, quint64(1) << 18) * 1100 + 65536;
    QByteArray bytes(static_cast<qsizetype>(qMin(info.uncompressed_size, bound)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    int read = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const auto room = static_cast<unsigned>(qMin<qsizetype>(bytes.size() - filled, 1 << 30));
        read = zip_.unzReadCurrentFile(handle_, bytes.data() + filled, room);
        if (read <= 0)
            break;
        filled += read;
    }
    bytes.truncate(filled);
    const int closed = zip_.unzCloseCurrentFile(handle_);
    if (read < 0 || closed != UNZ_OK)
        throw Error(QStringLiteral("cannot read %1").arg(name));
    return bytes;
}

} // namespace parlumo
