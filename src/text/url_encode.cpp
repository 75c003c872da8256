/*
 * Percent-encodes a text: ASCII text is encoded character by character, anything else is first
 * converted to GBK bytes, and every byte outside letters, digits, "-", "." and "_" becomes %XX in
 * upper-case hex.
 */
#include "text/url_encode.h"

#include "text/ascii.h"
#include "text/gbk.h"

#include <QStringView>
#include <array>

namespace parlumo {

namespace {

// The bytes copied as they are: letters, digits, "-", "." and "_".
constexpr std::array<bool, 256> kCopied = [] {
    std::array<bool, 256> copied{};
    for (int b = 0; b < 256; ++b)
        copied[b] = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                    b == '.' || b == '_';
    return copied;
}();

unsigned char byteOf(char c) {
    return static_cast<unsigned char>(c);
}

// An ASCII character is its own GBK byte.
unsigned char byteOf(QChar c) {
    // This overload is reached only after isAscii has passed, so every unit is below 0x80 and the
    // cast keeps it whole.
    return static_cast<unsigned char>(c.unicode());
}

template <class Bytes> QString percentEncoded(const Bytes& bytes) {
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    // Three characters per byte is the longest result, so the uninitialised buffer never grows; it
    // is cut to what was written, as "a b" fills 5 of 9.
    QString out(bytes.size() * 3, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* next = begin;
    for (const auto unit : bytes) {
        const unsigned char b = byteOf(unit);
        if (kCopied[b]) {
            *next++ = b;
        } else {
            next[0] = u'%';
            next[1] = hex[b >> 4];
            next[2] = hex[b & 0x0F];
            next += 3;
        }
    }
    out.truncate(next - begin);
    return out;
}

} // namespace

QString UrlEncode(QStringView text) {
    if (isAscii(text))
        return percentEncoded(text);
    return percentEncoded(toGbk(text));
}

} // namespace parlumo
