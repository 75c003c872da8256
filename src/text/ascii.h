#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <cstring>

namespace parlumo {

// Whether every character, or byte, is ASCII. Lists of a million numbers pass here, so the text is
// read eight bytes at a time, without a branch per character.
inline bool isAscii(QStringView text) {
    const char16_t* c = text.utf16();
    const char16_t* const end = c + text.size();
    std::uint64_t seen = 0;
    for (; end - c >= 4; c += 4) {
        std::uint64_t four;
        std::memcpy(&four, c, sizeof four);
        seen |= four;
    }
    for (; c != end; ++c)
        seen |= *c;
    return (seen & 0xFF80FF80FF80FF80u) == 0;
}

inline bool isAscii(QByteArrayView bytes) {
    const char* b = bytes.data();
    const char* const end = b + bytes.size();
    std::uint64_t seen = 0;
    for (; end - b >= 8; b += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, b, sizeof eight);
        seen |= eight;
    }
    for (; b != end; ++b)
        seen |= static_cast<unsigned char>(*b);
    return (seen & 0x8080808080808080u) == 0;
}

} // namespace parlumo
