/*
 * Reads the program's command line. asksForInformationOnly looks at the raw arguments before any
 * application object exists. readCommandLine then names the application and uses
 * QCommandLineParser to read --home and --database from the running application object. A database
 * address that fails to parse is printed to standard error, and the process ends with status 2.
 */
#include "app/command_line.h"

#include "core/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace parlumo {

bool asksForInformationOnly(int argc, char* argv[]) {
    // The loop starts at 1 to skip the program's own name, and only exact matches count, so
    // "--help=x" is not recognised here.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version", "-?"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

CommandLine readCommandLine() {
    QCoreApplication::setApplicationName(kApplicationName);
    QCoreApplication::setApplicationVersion(kProgramVersion);
    // The information-only path runs with a plain QCoreApplication, where the cast yields null and
    // no desktop name is set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setDesktopFileName(kDesktopFileName);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Parlumo: the desktop client of the messaging service (SMS, MMS, voice, fax).\n"
        "Without --home the program folder is $PARLUMO_HOME, else the per-user data folder of an\n"
        "installed program, else the executable's folder when it is writable."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(
        QStringLiteral("home"),
        QStringLiteral("Keep the program's files (db.db, ovarn.ini, samples) in <dir>."),
        QStringLiteral("dir"));
    parser.addOption(home);
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Keep the records in <address> for this run: a team's database "
                       "(postgresql://user@host:port/name) or a database file."),
        QStringLiteral("address"));
    parser.addOption(database);
    // On --help, --version or an unknown option, process() prints and ends the process itself.
    parser.process(*QCoreApplication::instance());
    CommandLine line{parser.value(home), std::nullopt};
    if (parser.isSet(database)) {
        auto parsed = parseDatabaseAddress(parser.value(database));
        if (const QString* problem = std::get_if<QString>(&parsed)) {
            std::fputs(qPrintable(QStringLiteral("--database: %1\n").arg(*problem)), stderr);
            std::exit(2);
        }
        line.database = std::get<DatabaseLocation>(parsed);
    }
    return line;
}

} // namespace parlumo
