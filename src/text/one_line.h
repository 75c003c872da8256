#pragma once

#include <QString>

namespace parlumo {

// A library's reason (libpq's, libcurl's) as one line of a message: its lines and tab-indented
// hints trimmed and joined, "; " after a line that ends without punctuation, a space otherwise.
// Every other control character becomes a space; a text of one line keeps its words as they are.
QString oneLine(const QString& text);

} // namespace parlumo
