/*
 * Runs parlumo-outbox: the HTTP library outlives the application, and the application's name,
 * translations and journal-style log lines are set before runOutbox's exit code is returned.
 */
#include "cli/outbox_command.h"
#include "core/translations.h"
#include "service/http.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    using namespace parlumo;
    HttpLibrary http;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlumo-outbox"));
    installChineseTranslations(app);
    // The journal's form: each line with its priority, then the category.
    qSetMessagePattern(QStringLiteral("<%{if-debug}7%{endif}%{if-info}6%{endif}%{if-warning}4%{endif}"
                                      "%{if-critical}3%{endif}%{if-fatal}2%{endif}>%{category}: %{message}"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return static_cast<int>(runOutbox(QCoreApplication::arguments(), out, err));
}
