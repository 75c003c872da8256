#pragma once

#include "app/screens.h"
#include "core/account_state.h"
#include "core/secret_store.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/unsaved_journal.h"
#include "core/workers.h"
#include "database/database.h"
#include "database/database_changes.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "toolkit/shell.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace parlumo {

// The seams a program runs with; tests put recorders in their place.
struct Seams {
    std::unique_ptr<MessageBoxes> messages;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<Shell> shell;
    // The system's clock when none is given.
    std::unique_ptr<Clock> clock = {};
};

// Qt's dialogs and the desktop shell, or the unattended message log when PARLUMO_MESSAGE_LOG is set.
Seams productionSeams();

// When the screens after the login screen are built.
enum class ScreenBuild {
    AllAtOnce,        // every screen before the program's constructor returns
    LoginScreenFirst, // the login screen alone; the database, prepared on a worker, and the others
                      // by buildRemainingScreens()
};

// One running program: its services and every screen, created once in the fixed order with the
// login screen first, and wired to each other. Nothing is global, so two programs can live in
// one process.
class Program {
public:
    // The database is the one the settings name, or `database` when given (the command line's).
    Program(const QString& programFolder,
            Seams seams,
            ScreenBuild build = ScreenBuild::AllAtOnce,
            const std::optional<DatabaseLocation>& database = std::nullopt);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Screens& screens() { return screens_; }
    Services& services() { return services_; }
    // The rows the database could not take; its flush() is for whoever learns that the database
    // answers again.
    UnsavedJournal& unsaved() { return unsaved_; }
    Seams& seams() { return seams_; }

    // Has the login screen prepare the database, then builds the screens after it in the fixed
    // order and wires every screen; what the login screen announced before (its banner) then
    // reaches them. Once; later calls do nothing. With the login screen first, the preparation runs
    // on a worker and the screens come when it ends, on the window's thread.
    void buildRemainingScreens();
    bool remainingScreensBuilt() const { return screens_.mainWindow != nullptr; }

private:
    template <typename T> T* create();
    void buildPreparedScreens();

    Seams seams_;
    ScreenBuild build_;
    bool preparing_ = false;
    Clock& clock_;
    // Outlives the screens, whose tasks it runs.
    Workers workers_;
    Settings settings_;
    SecretStore secrets_;
    Database database_;
    DatabaseChanges changes_;
    UnsavedJournal unsaved_;
    std::unique_ptr<AccountState> account_;
    Services services_;
    Screens screens_;
    QList<QWidget*> created_;
    std::optional<QString> heldBanner_;
    QMetaObject::Connection bannerHolder_;
};

} // namespace parlumo
