#pragma once

#include "service/service_addresses.h"

#include <QString>
#include <functional>

namespace parlumo {

class AccountState;
class Clock;
class Database;
class DatabaseChanges;
class FileDialogs;
class MessageBoxes;
class SecretStore;
class Settings;
class Shell;
class UnsavedJournal;
class Workers;

// What every screen shares: the program folder, the settings file, the database, the account,
// the service's addresses, and the seams through which screens show messages,
// ask for files and open programs. Every screen lives from start-up to exit, so it is set once.
struct Services {
    QString programFolder;
    Settings* settings = nullptr;
    // The keyring, where the remembered password lives when the session has one.
    SecretStore* secrets = nullptr;
    Database* database = nullptr;
    // What other programs change on a team's database, as it happens (nothing on the file).
    DatabaseChanges* changes = nullptr;
    AccountState* account = nullptr;
    ServiceAddresses addresses;
    // The installation's agent code, read from the settings when the login screen is shown.
    QString agentcode = QStringLiteral("OVARN");
    // Who sends from this program ("user@host"), written with every record of a send.
    QString operatorName;
    MessageBoxes* messages = nullptr;
    FileDialogs* fileDialogs = nullptr;
    Shell* shell = nullptr;
    // The worker threads for work off the window's thread.
    Workers* workers = nullptr;
    // The time that pauses, polls and count-downs wait on.
    Clock* clock = nullptr;
    // Where rows the database could not take wait until it answers again (none: they are lost).
    UnsavedJournal* unsaved = nullptr;
    // Whether the database answers, as far as is known; while it does not, the replies' poll does
    // not fetch (the service hands each reply out once).
    std::function<bool()> databaseReachable = [] { return true; };
};

} // namespace parlumo
