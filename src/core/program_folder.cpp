/*
 * Chooses the program folder and fills it from an installation's shared files.
 * resolveProgramFolder picks the given home, the environment, or a folder depending on whether the
 * program is installed and its own folder is writable. prepareProgramFolder then has
 * seedProgramFolder copy in each shared file the folder lacks, logging each one it could not copy.
 */
#include "core/program_folder.h"

#include "core/logging.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace parlumo {

namespace {

// The per-user data folder of the program, whichever of its executables asks (each has its own
// application name, which Qt's application folder would follow).
QString perUserFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(kApplicationName);
}

} // namespace

QString sharedFilesFolder() {
    const QFileInfo shared(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(PARLUMO_SHARED_FROM_BIN)));
    // A missing path, or one that is not a folder, gives an empty text, which the callers read as
    // not installed.
    return shared.isDir() ? shared.canonicalFilePath() : QString();
}

QString resolveProgramFolder(const QString& home) {
    QString folder = home.isEmpty() ? qEnvironmentVariable("PARLUMO_HOME") : home;
    if (folder.isEmpty()) {
        const QFileInfo executableFolder(QCoreApplication::applicationDirPath());
        // An installed program never writes beside its executable, even when that folder is
        // writable.
        folder = sharedFilesFolder().isEmpty() && executableFolder.isWritable()
                     ? executableFolder.absoluteFilePath()
                     : perUserFolder();
    }
    // Created here so that callers can write into it at once; the result is returned as an
    // absolute path.
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString prepareProgramFolder(const QString& home) {
    const QString folder = resolveProgramFolder(home);
    if (const QString shared = sharedFilesFolder(); !shared.isEmpty())
        for (const QString& missing : seedProgramFolder(shared, folder))
            qCWarning(coreLog).noquote() << "could not copy" << missing << "into the program folder";
    return folder;
}

QStringList seedProgramFolder(const QString& shared, const QString& folder) {
    QStringList failed;
    const QDir from(shared);
    const QDir to(folder);
    QDirIterator files(shared, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = from.relativeFilePath(files.next());
        const QString target = to.filePath(relative);
        // Any file already there, changed or not, is kept, so seeding only fills gaps and can run
        // on every start without undoing the user's edits.
        if (QFileInfo::exists(target))
            continue;
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(files.filePath(), target))
            failed << target;
    }
    return failed;
}

} // namespace parlumo
