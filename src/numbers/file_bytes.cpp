/*
 * Reads a file's bytes, optionally stopping one byte past a size limit, and turns open or read
 * failures into Error.
 */
#include "numbers/file_bytes.h"

#include "text/error.h"

#include <QFile>

namespace parlumo {

QByteArray readFileBytes(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    const QByteArray bytes = limit < 0 ? file.readAll() : file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    return bytes;
}

} // namespace parlumo
