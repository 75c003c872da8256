#include "text/runtime_library.h"

#include "text/error.h"

namespace parlumo {

namespace {

// The loader's reason, out of QLibrary's sentence around it ("Cannot load library NAME: (REASON)"
// or its translation); the whole sentence when it has another shape.
QString loaderReason(const QLibrary& library, const QString& fileName) {
    const QString said = library.errorString();
    const QChar mark(u'\x1f');
    const QString sentence = QLibrary::tr("Cannot load library %1: %2").arg(fileName, QString(mark));
    const qsizetype at = sentence.indexOf(mark);
    if (at < 0)
        return said;
    const QString before = sentence.left(at);
    const QString after = sentence.mid(at + 1);
    if (said.size() < before.size() + after.size() || !said.startsWith(before) || !said.endsWith(after))
        return said;
    QString reason = said.mid(before.size(), said.size() - before.size() - after.size());
    if (reason.size() >= 2 && reason.startsWith(u'(') && reason.endsWith(u')'))
        reason = reason.mid(1, reason.size() - 2);
    return reason.isEmpty() ? said : reason;
}

} // namespace

RuntimeLibrary::RuntimeLibrary(const char* fileName)
    : fileName_(QString::fromLocal8Bit(fileName)), library_(fileName_) {
    // Every symbol bound at once and none shared with later libraries, as a linked library; never
    // unloaded, not even by Qt's clean-up at the process's end.
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!library_.load())
        throw Error(loaderReason(library_, fileName_));
}

QFunctionPointer RuntimeLibrary::symbol(const char* name) const {
    const QFunctionPointer found = library_.resolve(name);
    if (!found)
        throw Error(QStringLiteral("%1 lacks %2").arg(fileName_, QLatin1String(name)));
    return found;
}

} // namespace parlumo
