#include "sheets/minizip_library.h"

#include "text/runtime_library.h"

namespace parlumo {

namespace {

MinizipLibrary open() {
    const RuntimeLibrary library("libminizip.so.1");
    MinizipLibrary zip{};
    library.find("unzOpen64", zip.unzOpen64);
    library.find("unzClose", zip.unzClose);
    library.find("unzLocateFile", zip.unzLocateFile);
    library.find("unzOpenCurrentFile", zip.unzOpenCurrentFile);
    library.find("unzGetCurrentFileInfo64", zip.unzGetCurrentFileInfo64);
    library.find("unzReadCurrentFile", zip.unzReadCurrentFile);
    library.find("unzCloseCurrentFile", zip.unzCloseCurrentFile);
    return zip;
}

} // namespace

const MinizipLibrary& minizipLibrary() {
    // Opened once, by whichever thread comes first; a failure is tried again by the next read.
    static const MinizipLibrary library = open();
    return library;
}

} // namespace parlumo
