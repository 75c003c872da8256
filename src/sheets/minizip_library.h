#pragma once

#include <minizip/unzip.h>

namespace parlumo {

// The functions of minizip that the .xlsx reader calls, opened by the first .xlsx read rather
// than when the program starts. It is the one minizip of the process, the one libxlsxwriter uses
// too: a second copy of its symbols would clash with it.
struct MinizipLibrary {
    decltype(&::unzOpen64) unzOpen64;
    decltype(&::unzClose) unzClose;
    decltype(&::unzLocateFile) unzLocateFile;
    decltype(&::unzOpenCurrentFile) unzOpenCurrentFile;
    decltype(&::unzGetCurrentFileInfo64) unzGetCurrentFileInfo64;
    decltype(&::unzReadCurrentFile) unzReadCurrentFile;
    decltype(&::unzCloseCurrentFile) unzCloseCurrentFile;
};

// Opens minizip once for the process; raises Error when it cannot be opened.
const MinizipLibrary& minizipLibrary();

} // namespace parlumo
