#pragma once

#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

namespace parlumo {

// The session's Secret Service (GNOME Keyring, KWallet) through QtKeychain: secrets of the service
// "Parlumo", each under a key, labelled with the service and the key so that a keyring manager
// tells them apart. The keychain's jobs run on a thread of their own; every call blocks the calling
// thread until its answer, at most `timeout`, and runs none of its events meanwhile (the window's
// thread calls it from a worker). A keyring that is missing, locked or declines (or does not answer
// in time) makes the store unavailable for the rest of the run, so the callers keep their secrets
// where they did before and the user is not asked again. Its calls may come from any thread.
class SecretStore {
public:
    // Why the store is or is not available.
    enum class State {
        Usable,  // a keyring is on the session bus and has answered every call so far
        Missing, // no keyring on the session bus
        Locked,  // the collection where entries go is locked and stayed so
        Failed,  // a call failed otherwise: declined, or no answer in time
    };

    explicit SecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Before the first call, whether a keyring is on the session bus (the bus is asked, the
    // keyring is not); after it, how the calls went.
    State state();
    bool available() { return state() == State::Usable; }
    // The secret under `key`, an empty text when there is none; nullopt when the keyring is not
    // available.
    std::optional<QString> read(const QString& key);
    // Whether the keyring now holds `secret` under `key`.
    bool write(const QString& key, const QString& secret);
    // Whether the keyring now holds nothing under `key`.
    bool remove(const QString& key);

private:
    // Logs why the keyring failed and stops using it; a locked collection is told apart.
    std::nullopt_t giveUp(const char* operation, std::optional<int> error);
    // Gives the entry just written under `key` its label.
    void label(const QString& key);

    const std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::optional<State> state_;
};

inline const QString kSecretService = QStringLiteral("Parlumo");

// The label of the entry under `key`: "Parlumo: " and the key.
QString secretLabel(const QString& key);

} // namespace parlumo
