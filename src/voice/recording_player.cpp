#include "voice/recording_player.h"
#include "voice/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace parlumo {

namespace {

// The module beside the program (a build) or in the installation's library folder. Only these
// absolute paths: a bare name would also be looked for in the current folder.
QString modulePath() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("parlumo-recording-player.so");
    const QString beside = programFolder.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(programFolder.filePath(QStringLiteral(PARLUMO_MODULES_FROM_BIN))).filePath(name);
}

} // namespace

void playRecording(QObject* owner, const QString& path) {
    // The loader does not unload: the module stays for the process, as a linked library would,
    // and later calls find it loaded.
    QPluginLoader loader(modulePath());
    auto* player = qobject_cast<RecordingPlayer*>(loader.instance());
    if (!player) {
        qCWarning(voiceLog).noquote() << "cannot play recordings:" << loader.errorString();
        return;
    }
    player->play(owner, path);
}

} // namespace parlumo
