#include "login/login_picture.h"

#include "tests/support/program_fixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace parlumo {
namespace {

// A distinct colour for every pixel, so a row or a channel out of place shows.
QRgb colourAt(int x, int y) {
    return qRgb((x * 37 + y * 11) & 0xff, (x * 5 + y * 73) & 0xff, (x * 101 + y * 29) & 0xff);
}

template <typename T> void put(QByteArray& bytes, T value) {
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

// An uncompressed BMP of `bits` (24 or 32) per pixel; a negative height stores the rows top down.
QByteArray plainBmp(int width, int height, quint16 bits) {
    const int rows = qAbs(height);
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray bytes("BM");
    put<quint32>(bytes, 54 + stride * rows);
    put<quint32>(bytes, 0);
    put<quint32>(bytes, 54);
    put<quint32>(bytes, 40);
    put<qint32>(bytes, width);
    put<qint32>(bytes, height);
    put<quint16>(bytes, 1);
    put<quint16>(bytes, bits);
    for (int i = 0; i < 6; ++i)
        put<quint32>(bytes, 0);
    for (int stored = 0; stored < rows; ++stored) {
        const int y = height > 0 ? rows - 1 - stored : stored;
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = colourAt(x, y);
            row.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            if (bits == 32)
                row.append(char(0x7f));
        }
        bytes.append(row.leftJustified(stride, '\0'));
    }
    return bytes;
}

class LoginPictureTest : public test::ProgramFolderTest {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        writeBytes(name, bytes);
        return file(name);
    }
    // What Qt's own readers make of the file, by its content.
    static QImage qtReading(const QString& path) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }
};

// Every row padding (widths 1 to 5), both row orders and both pixel sizes read as Qt reads them.
TEST_F(LoginPictureTest, PlainBmpsReadAsQtReadsThem) {
    for (const quint16 bits : {24, 32})
        for (const int height : {3, -3, 1})
            for (int width = 1; width <= 5; ++width) {
                const QString path = write("plain.bmp", plainBmp(width, height, bits));
                QString error;
                const QImage picture = readLoginPicture(path, error);
                const QImage expected = qtReading(path);
                ASSERT_FALSE(expected.isNull());
                EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), expected)
                    << bits << " bits, " << width << "x" << height;
                EXPECT_EQ(picture.pixel(width - 1, 0), colourAt(width - 1, 0));
                EXPECT_TRUE(error.isEmpty());
            }
}

// A file cut short by one byte is not read past its end: Qt's reader decides, as for any other
// picture; the whole file reads.
TEST_F(LoginPictureTest, ABmpCutShortIsLeftToQtsReader) {
    const QByteArray whole = plainBmp(3, 4, 24);
    for (const qsizetype size : {whole.size(), whole.size() - 1}) {
        const QString path = write("cut.bmp", whole.left(size));
        QString error;
        const QImage picture = readLoginPicture(path, error);
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), qtReading(path)) << size;
        EXPECT_EQ(picture.isNull(), !error.isEmpty()) << size;
    }
    QString error;
    EXPECT_FALSE(readLoginPicture(write("whole.bmp", whole), error).isNull());
}

// Other pictures: by their suffix, by their content when the suffix lies, and a missing file
// reported.
TEST_F(LoginPictureTest, OtherPicturesAndMissingFiles) {
    QImage palette(5, 2, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0)});
    palette.fill(1);
    palette.setPixel(0, 0, 0);
    QImage colours(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            colours.setPixel(x, y, colourAt(x, y));
    ASSERT_TRUE(palette.save(file("palette.bmp"), "BMP"));
    ASSERT_TRUE(colours.save(file("colours.png"), "PNG"));
    ASSERT_TRUE(colours.save(file("png-named.bmp"), "PNG"));
    const struct {
        const char* name;
        QImage expected;
    } cases[] = {
        {"palette.bmp", palette.convertToFormat(QImage::Format_RGB32)},
        {"colours.png", colours},
        {"png-named.bmp", colours},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(readLoginPicture(file(c.name), error).convertToFormat(QImage::Format_RGB32), c.expected)
            << c.name;
        EXPECT_TRUE(error.isEmpty()) << c.name;
    }
    QString error;
    EXPECT_TRUE(readLoginPicture(file("absent.bmp"), error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace parlumo
