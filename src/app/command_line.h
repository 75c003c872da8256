#pragma once

#include "core/version.h"
#include "database/database_location.h"

#include <QString>
#include <optional>

namespace parlumo {

// The desktop entry's name, after the application id.
inline const QString kDesktopFileName = QStringLiteral("net.parlumo.Parlumo");

struct CommandLine {
    QString home; // --home DIR: the program folder, as $PARLUMO_HOME gives it
    // --database ADDRESS: a "postgresql://" address or a file, instead of the settings' database
    std::optional<DatabaseLocation> database;
};

// True when the arguments ask only for --help or --version: these are answered without a
// window system, before the application object of the windows is made.
bool asksForInformationOnly(int argc, char* argv[]);

// Names the application, reads the options of the running application object and answers
// --help, --version and mistakes (printing, then ending the process, as QCommandLineParser does).
CommandLine readCommandLine();

} // namespace parlumo
