/*
 * Trims from both ends every character up to U+0020, NUL and control characters included, and
 * every Unicode space such as the full-width one.
 */
#include "text/trim_controls.h"

namespace parlumo {

QString trimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin].unicode() <= 32 || text[begin].isSpace()))
        ++begin;
    while (end > begin && (text[end - 1].unicode() <= 32 || text[end - 1].isSpace()))
        --end;
    if (begin == 0 && end == text.size())
        return text; // shared, not copied
    return text.sliced(begin, end - begin);
}

} // namespace parlumo
