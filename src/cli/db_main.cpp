/*
 * Runs parlumo-db under a named Qt core application with Chinese translations; the result of
 * runDatabaseCommand becomes the exit code.
 */
#include "cli/database_command.h"
#include "core/translations.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    using namespace parlumo;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlumo-db"));
    installChineseTranslations(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return static_cast<int>(runDatabaseCommand(QCoreApplication::arguments(), out, err));
}
