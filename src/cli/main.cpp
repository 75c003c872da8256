/*
 * Runs parlumo-send. The arguments become help, a usage error or SendArguments. Help goes to `out`
 * with exit 0 and a usage error goes to `err` with BadArguments. Otherwise standard input is
 * opened as a QFile and handed, with the arguments, to runSend.
 */
#include "cli/send_arguments.h"
#include "cli/send_command.h"
#include "core/program_folder.h"
#include "core/translations.h"
#include "service/http.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char* argv[]) {
    using namespace parlumo;
    // Built before the application, so it is destroyed after it.
    HttpLibrary http;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlumo-send"));
    installChineseTranslations(app);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const auto parsed = parseSendArguments(QCoreApplication::arguments());
    if (const auto* help = std::get_if<SendHelp>(&parsed)) {
        out << help->text;
        return 0;
    }
    if (const auto* wrong = std::get_if<SendUsageError>(&parsed)) {
        err << wrong->problem << '\n' << wrong->usage;
        return static_cast<int>(SendExit::BadArguments);
    }
    QFile standardInput;
    // If standard input cannot be opened, the program fails before anything is sent.
    if (!standardInput.open(stdin, QIODevice::ReadOnly))
        return static_cast<int>(SendExit::Failed);
    SendArguments args = std::get<SendArguments>(parsed);
    // Without --home the folder is the one the program itself uses; a folder named on the
    // command line must exist already.
    if (args.home.isEmpty())
        args.home = prepareProgramFolder();
    return static_cast<int>(runSend(args, out, err, standardInput));
}
