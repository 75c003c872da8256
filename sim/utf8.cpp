/*
 * Decodes UTF-8 one sequence at a time: utf8SequenceLength checks the sequence at the front of a
 * view, and the other three functions walk a whole string with it to replace bad bytes, validate
 * or count UTF-16 units. A sequence is well-formed only if all its continuation bytes are present
 * and tagged 10xxxxxx, and it encodes no overlong form, no surrogate and nothing above U+10FFFF.
 */
#include "sim/utf8.h"

namespace parlumo::sim {

std::size_t utf8SequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
    } else
        return 0;
    if (text.size() < length)
        return 0;
    // The lead byte's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t code = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string replaceMalformedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    while (!utf8.empty()) {
        const std::size_t length = utf8SequenceLength(utf8);
        // A four-byte sequence needs a surrogate pair; a malformed byte counts as one unit, as the
        // U+FFFD replacing it would.
        units += length == 4 ? 2 : 1;
        utf8.remove_prefix(length == 0 ? 1 : length);
    }
    return units;
}

} // namespace parlumo::sim
