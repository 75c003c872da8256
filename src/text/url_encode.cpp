#include "text/url_encode.h"

#include "text/gbk.h"

#include <algorithm>

namespace parlumo {

namespace {

bool isCopiedByte(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '.' || b == '_';
}

unsigned char byteOf(char c) {
    return static_cast<unsigned char>(c);
}

// An ASCII character is its own GBK byte.
unsigned char byteOf(QChar c) {
    return static_cast<unsigned char>(c.unicode());
}

template <class Bytes> QString percentEncoded(const Bytes& bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out(bytes.size() * 3, Qt::Uninitialized);
    QChar* next = out.data();
    for (const auto unit : bytes) {
        const unsigned char b = byteOf(unit);
        if (isCopiedByte(b)) {
            *next++ = QLatin1Char(static_cast<char>(b));
        } else {
            *next++ = QLatin1Char('%');
            *next++ = QLatin1Char(hex[b >> 4]);
            *next++ = QLatin1Char(hex[b & 0x0F]);
        }
    }
    out.truncate(next - out.constData());
    return out;
}

} // namespace

QString UrlEncode(QStringView text) {
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return percentEncoded(text);
    return percentEncoded(toGbk(text));
}

} // namespace parlumo
