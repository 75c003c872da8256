#pragma once

#include <QLibrary>
#include <QString>

namespace parlumo {

// A shared library opened when it is first needed instead of linked, so that the program does
// not load it, nor the libraries it needs, at start. It stays open for the process's lifetime,
// as a linked library would.
class RuntimeLibrary {
public:
    // Opens the library by its file name; raises Error with the loader's reason when it cannot.
    explicit RuntimeLibrary(const char* fileName);

    // Sets `function` to the library's function `name`; raises Error when the library lacks it.
    template <typename Function> void find(const char* name, Function& function) const {
        function = reinterpret_cast<Function>(symbol(name));
    }

private:
    QFunctionPointer symbol(const char* name) const;

    QString fileName_;
    mutable QLibrary library_; // QLibrary resolves in a member that is not const
};

} // namespace parlumo
