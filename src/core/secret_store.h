#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace parlumo {

// The session's Secret Service (GNOME Keyring, KWallet) through QtKeychain: secrets of the service
// "Parlumo", each under a key. Every call waits for its answer on the calling thread, at most
// `timeout`; a keyring that is missing, locked or declines (or does not answer in time) makes the
// store unavailable for the rest of the run, so the callers keep their secrets where they did
// before and the user is not asked again.
class SecretStore {
public:
    explicit SecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Whether a keyring has answered every call so far; before the first call, whether one is on
    // the session bus.
    bool available();
    // The secret under `key`, an empty text when there is none; nullopt when the keyring is not
    // available.
    std::optional<QString> read(const QString& key);
    // Whether the keyring now holds `secret` under `key`.
    bool write(const QString& key, const QString& secret);
    // Whether the keyring now holds nothing under `key`.
    bool remove(const QString& key);

private:
    // Logs why the keyring failed and stops using it.
    std::nullopt_t giveUp(const char* operation, int error);

    std::chrono::milliseconds timeout_;
    std::optional<bool> available_;
};

inline const QString kSecretService = QStringLiteral("Parlumo");

} // namespace parlumo
