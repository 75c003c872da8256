#pragma once

#include <QObject>
#include <QString>

namespace parlumo {

// Plays recordings. Qt Multimedia, with the sound server's client and the codecs it brings, is a
// large part of what a program loads at start, so the player is a module of its own
// ("parlumo-recording-player"), loaded when a recording is first played.
class RecordingPlayer {
public:
    virtual ~RecordingPlayer() = default;
    // Plays the file on `owner`'s player (its child "player", made on first use) without waiting
    // for the end, stopping what that player played before; a file it cannot play stays silent.
    virtual void play(QObject* owner, const QString& path) = 0;
};

// Plays the file through the module, loading it on first use. A module that cannot be loaded
// plays nothing and says why on standard error.
void playRecording(QObject* owner, const QString& path);

} // namespace parlumo

#define PARLUMO_RECORDING_PLAYER_IID "net.parlumo.Parlumo.RecordingPlayer/1"
Q_DECLARE_INTERFACE(parlumo::RecordingPlayer, PARLUMO_RECORDING_PLAYER_IID)
