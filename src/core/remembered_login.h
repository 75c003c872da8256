#pragma once

#include <QString>

namespace parlumo {

class SecretStore;
class Settings;

// What a successful login leaves for the next start, in section `login` of the settings file: the
// identifier (`uid`) and, when "记住密码" was ticked, the password, in the session's keyring under
// the identifier when it takes it, else in the file (`pwd`, empty otherwise). The key `keyring`
// names the account whose password the keyring may hold (empty or missing: none), so that the
// keyring is asked only when it holds something, and holds at most that one entry of ours.
struct RememberedLogin {
    QString uid;
    QString pwd;
};

// Whether the file names an account whose password the keyring may hold: only then do
// readRememberedLogin and removeStaleKeyringEntry ask the keyring.
bool namesKeyringEntry(const Settings& settings);

// The remembered identifier and password. The keyring is asked only when the file holds no
// password and `keyring` names the identifier: then the keyring's password is the remembered one.
RememberedLogin readRememberedLogin(const Settings& settings, SecretStore& secrets);

// Removes the keyring's entry when it is no longer the remembered password: a newer one went into
// the file while the keyring was locked, or another account was remembered since. The keyring is
// asked only then; the entry stays named while the keyring does not let it go. A settings file
// that cannot be written leaves it named, to be removed at the next start.
void removeStaleKeyringEntry(const Settings& settings, SecretStore& secrets);

// Remembers the successful login of `uid` with `pwd`: the identifier always, the password when
// `rememberPassword`, in the keyring when it takes it (any other account's entry removed first),
// else in the file. Without `rememberPassword` the keyring is asked only to remove an entry it
// holds. Raises Error naming the file when the settings file cannot be written.
void rememberLogin(const Settings& settings,
                   SecretStore& secrets,
                   const QString& uid,
                   const QString& pwd,
                   bool rememberPassword);

} // namespace parlumo
