#include "text/runtime_library.h"

#include "text/error.h"

#include <dlfcn.h>

namespace parlumo {

RuntimeLibrary::RuntimeLibrary(const char* fileName)
    : fileName_(QString::fromLocal8Bit(fileName)), handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_)
        throw Error(QString::fromLocal8Bit(dlerror()));
}

void* RuntimeLibrary::symbol(const char* name) const {
    void* found = dlsym(handle_, name);
    if (!found)
        throw Error(QStringLiteral("%1 lacks %2").arg(fileName_, QLatin1String(name)));
    return found;
}

} // namespace parlumo
