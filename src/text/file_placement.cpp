/*
 * Places a fully written file under its final name: a hidden work name is made in the target's own
 * folder, and the finished file is moved onto the target only when nothing already holds that
 * name.
 */
#include "text/file_placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace parlumo {

QString temporaryBeside(const QString& target) {
    const QFileInfo info(target);
    // The absolute folder keeps a relative target in the right place, and the 128-bit id, written
    // without braces, keeps two work files for one target apart.
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
}

bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // An existing target or any other failure returns false here; only EINVAL or ENOSYS, where the
    // call or its flag is not supported, falls through to link().
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: link() refuses an existing target just as well.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

} // namespace parlumo
