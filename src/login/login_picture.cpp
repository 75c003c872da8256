#include "login/login_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <limits>

namespace parlumo {

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kUncompressed = 0;

template <typename T> T little(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// The image of an uncompressed 24- or 32-bit BMP, or a null image for any other file.
QImage readPlainBmp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Mapped rather than read: the pixels are converted straight from the file's pages.
    const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()) : file.readAll();
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || !bytes.startsWith("BM"))
        return {};
    const quint32 dataOffset = little<quint32>(bytes, 10);
    const quint32 headerSize = little<quint32>(bytes, 14);
    const qint32 width = little<qint32>(bytes, 18);
    const qint32 height = little<qint32>(bytes, 22);
    const quint16 planes = little<quint16>(bytes, 26);
    const quint16 bits = little<quint16>(bytes, 28);
    const quint32 compression = little<quint32>(bytes, 30);
    if (headerSize < kInfoHeaderSize || planes != 1 || (bits != 24 && bits != 32) ||
        compression != kUncompressed || width <= 0 || height == 0 ||
        height == std::numeric_limits<qint32>::min())
        return {};
    const qint64 rows = qAbs(qint64(height));
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    if (dataOffset < kFileHeaderSize + headerSize || dataOffset + stride * rows > bytes.size())
        return {};
    QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int step = bits / 8;
    for (qint64 row = 0; row < rows; ++row) {
        // Rows are stored from the bottom up unless the height is negative.
        const auto* from = reinterpret_cast<const uchar*>(bytes.constData()) + dataOffset +
                           stride * (height > 0 ? rows - 1 - row : row);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row)));
        // Blue, green, red in a row's bytes read as one little-endian word are 0x..RRGGBB, the
        // pixel itself; the row's last pixel is read byte by byte, so no read passes the file.
        qint32 x = 0;
        for (; x + 1 < width; ++x, from += step)
            to[x] = 0xff000000u | (qFromLittleEndian<quint32>(from) & 0x00ffffffu);
        to[x] = qRgb(from[2], from[1], from[0]);
    }
    return image;
}

} // namespace

QImage readLoginPicture(const QString& path, QString& error) {
    if (QImage plain = readPlainBmp(path); !plain.isNull())
        return plain;
    QImageReader bySuffix(path, QFileInfo(path).suffix().toLower().toLatin1());
    bySuffix.setAutoDetectImageFormat(false);
    if (QImage picture = bySuffix.read(); !picture.isNull())
        return picture;
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        error = reader.errorString();
    return picture;
}

} // namespace parlumo
