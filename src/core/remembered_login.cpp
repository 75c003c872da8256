/*
 * Keeps the last login in the settings' login section, with the password either in the file or in
 * the keyring. The keyring key names the one account the keyring may hold. readRememberedLogin
 * asks the keyring only for that account, rememberLogin moves the entry as the account or choice
 * changes, and removeStaleKeyringEntry drops an entry the file no longer relies on.
 */
#include "core/remembered_login.h"

#include "core/logging.h"
#include "core/secret_store.h"
#include "core/settings.h"
#include "text/error.h"
#include "text/ignored_error.h"

namespace parlumo {

namespace {

const QString kSection = QStringLiteral("login");
const QString kUid = QStringLiteral("uid");
const QString kPwd = QStringLiteral("pwd");
const QString kKeyring = QStringLiteral("keyring");

QString read(const Settings& settings, const QString& key) {
    return settings.ReadSetting(kSection, key).trimmed();
}

} // namespace

bool namesKeyringEntry(const Settings& settings) {
    return !read(settings, kKeyring).isEmpty();
}

RememberedLogin readRememberedLogin(const Settings& settings, SecretStore& secrets) {
    RememberedLogin remembered{settings.ReadSetting(kSection, kUid), read(settings, kPwd)};
    const QString held = read(settings, kKeyring);
    // A password in the file wins; the stored uid is compared trimmed but returned as written.
    if (remembered.pwd.isEmpty() && !held.isEmpty() && held == remembered.uid.trimmed())
        remembered.pwd = secrets.read(held).value_or(QString());
    return remembered;
}

void removeStaleKeyringEntry(const Settings& settings, SecretStore& secrets) {
    const QString held = read(settings, kKeyring);
    // Nothing is stale when no entry is named, or when it names the current uid and the file holds
    // no password, so the keyring still holds it.
    if (held.isEmpty() || (held == read(settings, kUid) && read(settings, kPwd).isEmpty()))
        return;
    if (!secrets.remove(held))
        return;
    try {
        settings.WriteSetting(kSection, kKeyring, QString());
    } catch (const Error& error) {
        ignoreError(coreLog(), "forgetting a removed keyring entry", error);
    }
}

void rememberLogin(const Settings& settings,
                   SecretStore& secrets,
                   const QString& uid,
                   const QString& pwd,
                   bool rememberPassword) {
    const QString heldBefore = read(settings, kKeyring);
    QString held = heldBefore;
    // Another account's entry goes first; when the keyring refuses, it stays named in held.
    if (!held.isEmpty() && held != uid && secrets.remove(held))
        held.clear();
    const bool inKeyring = rememberPassword && secrets.write(uid, pwd);
    if (inKeyring)
        held = uid;
    else if (!rememberPassword && held == uid && secrets.remove(uid))
        held.clear();
    settings.WriteSetting(kSection, kUid, uid);
    // The file keeps the password only when it is to be remembered and the keyring did not take
    // it.
    settings.WriteSetting(kSection, kPwd, rememberPassword && !inKeyring ? pwd : QString());
    if (held != heldBefore)
        settings.WriteSetting(kSection, kKeyring, held);
}

} // namespace parlumo
