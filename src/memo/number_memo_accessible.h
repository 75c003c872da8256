#pragma once

namespace parlumo {

// Screen readers and accessibility tools see a number memo as an editable text of many lines:
// its text, caret and selection read and set through the text interfaces. Installed once, by
// the first memo made.
void installNumberMemoAccessible();

} // namespace parlumo
