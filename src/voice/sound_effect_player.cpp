// The recording player module: Qt Multimedia's sound effect behind RecordingPlayer.
#include "voice/recording_player.h"

#include <QSoundEffect>
#include <QUrl>

namespace parlumo {

// Built as the module that playRecording loads; the plugin metadata and interface macros let
// qobject_cast to RecordingPlayer succeed on the loaded instance.
class SoundEffectPlayer final : public QObject, public RecordingPlayer {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PARLUMO_RECORDING_PLAYER_IID)
    Q_INTERFACES(parlumo::RecordingPlayer)
public:
    void play(QObject* owner, const QString& path) override {
        const QString name = QStringLiteral("player");
        // Only a direct child named "player" is reused, so each owner keeps a single sound effect
        // across plays.
        auto* player = owner->findChild<QSoundEffect*>(name, Qt::FindDirectChildrenOnly);
        if (!player) {
            player = new QSoundEffect(owner);
            player->setObjectName(name);
        }
        // Stopping first ends whatever this same player was playing before the new source is set.
        player->stop();
        player->setSource(QUrl::fromLocalFile(path));
        player->play();
    }
};

} // namespace parlumo

#include "sound_effect_player.moc"
