#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlumo::sim {

// Length of the well-formed UTF-8 sequence that starts text, or 0 when it is malformed.
std::size_t utf8SequenceLength(std::string_view text);
// text with U+FFFD for each byte that starts no well-formed sequence, one per byte.
std::string replaceMalformedUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);
// Length in UTF-16 code units, the measure the client counts characters in.
std::size_t utf16Length(std::string_view utf8);

} // namespace parlumo::sim
