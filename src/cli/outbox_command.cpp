/*
 * Runs the parlumo-outbox daemon. Options are parsed and the program folder is checked. The
 * remembered login, the service address and the quiet hours are read from the folder's settings,
 * and the database is prepared before an OutboxDrain runs on a worker thread. Meanwhile the main
 * thread turns the Qt event loop so that stop signals arrive. They set the shared `stopping` flag,
 * and the worker queues the loop's quit once the drain ends. Every reason to stop, --help
 * included, is thrown as an OutboxStopped carrying its exit code, which runOutbox turns into a
 * message on `err` and that code.
 */
#include "cli/outbox_command.h"

#include "cli/logging.h"
#include "cli/stop_signals.h"
#include "core/clock.h"
#include "core/database_settings.h"
#include "core/program_folder.h"
#include "core/remembered_login.h"
#include "core/secret_store.h"
#include "core/service_config.h"
#include "core/settings.h"
#include "database/database.h"
#include "database/database_startup.h"
#include "numbers/keyword_file.h"
#include "outbox/outbox_drain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>
#include <thread>

namespace parlumo {

namespace {

// Printed by --help and appended to every argument parse error.
const QString kDescription =
    QStringLiteral("parlumo-outbox [--home DIR] [--poll SECONDS] [--lease SECONDS] [--once]\n"
                   "\n"
                   "按程序文件夹里记住的账号登录，把数据库 outbox 表里到期的短信每批最多 5000 个号码提交，\n"
                   "每批记入发送记录（操作员 parlumo-outbox@主机名）。\n"
                   "\n"
                   "--poll    没有到期的短信时，每隔多少秒再查看（默认 30）\n"
                   "--lease   进程意外终止后，它取走的短信过多少秒回到队列（默认 600）；\n"
                   "          正在提交的则标为“发送结果未知”，等人处理\n"
                   "--once    发完到期的短信就结束\n"
                   "\n"
                   "静默时段：ovarn.ini 的 [outbox] quiet_hours，如 21:00-08:00。日志写到标准错误。\n"
                   "SIGTERM 或 Ctrl+C：正在提交的一批答复并记录后结束。\n"
                   "\n"
                   "退出码：0 正常结束；1 数据库无法使用；2 命令行参数有误；3 没有记住的账号或设置有误；\n"
                   "4 登录被拒绝。");

// What stops the command, with its exit code.
class OutboxStopped : public Error {
public:
    // An empty reason writes nothing to `err`, as for --help, which leaves with Sent.
    OutboxStopped(SendExit exit, const QString& reason) : Error(reason), exit(exit) {}
    SendExit exit;
};

struct OutboxArguments {
    QString home;
    std::chrono::seconds poll{30};
    std::chrono::seconds lease{600};
    bool once = false;
};

OutboxArguments parseArguments(const QStringList& arguments, QTextStream& out) {
    QCommandLineParser parser;
    // The options are declared with no descriptions and help is handled by hand, so the only help
    // shown is kDescription.
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption home("home", QString(), "DIR");
    const QCommandLineOption poll("poll", QString(), "SECONDS");
    const QCommandLineOption lease("lease", QString(), "SECONDS");
    const QCommandLineOption once("once");
    parser.addOptions({help, home, poll, lease, once});
    // Any positional word is refused. When the parser has no error text, the message says the
    // arguments are surplus, as for "parlumo-outbox now".
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        throw OutboxStopped(
            SendExit::BadArguments,
            (parser.errorText().isEmpty() ? QStringLiteral("多余的参数") : parser.errorText()) +
                QStringLiteral("\n") + kDescription);
    if (parser.isSet(help)) {
        out << kDescription << Qt::endl;
        throw OutboxStopped(SendExit::Sent, QString());
    }
    OutboxArguments args;
    // The ternary calls prepareProgramFolder only when --home is absent; a folder that is given is
    // taken as written.
    args.home = parser.isSet(home) ? parser.value(home) : prepareProgramFolder();
    args.once = parser.isSet(once);
    // An unset option keeps its default. "--poll 0" or "--lease abc" is refused with BadArguments,
    // and the message names the option by its first name.
    const auto seconds = [&parser](const QCommandLineOption& option, std::chrono::seconds fallback) {
        if (!parser.isSet(option))
            return fallback;
        bool number = false;
        const int value = parser.value(option).toInt(&number);
        if (!number || value < 1)
            throw OutboxStopped(SendExit::BadArguments,
                                QStringLiteral("--%1 要给出 1 以上的秒数：%2")
                                    .arg(option.names().constFirst(), parser.value(option)));
        return std::chrono::seconds(value);
    };
    args.poll = seconds(poll, args.poll);
    args.lease = seconds(lease, args.lease);
    return args;
}

// The daemon's settings from the program folder: its remembered account, the service, the quiet
// hours.
DrainSettings readDrainSettings(const OutboxArguments& args, const Settings& settings, SecretStore& secrets) {
    const RememberedLogin remembered = readRememberedLogin(settings, secrets);
    DrainSettings drain;
    // Both are trimmed first, so a remembered password made only of blanks counts as none and
    // stops with BadInput.
    drain.uid = remembered.uid.trimmed();
    drain.pwd = remembered.pwd.trimmed();
    if (drain.uid.isEmpty() || drain.pwd.isEmpty())
        throw OutboxStopped(
            SendExit::BadInput,
            QStringLiteral("程序文件夹里没有记住的账号和密码：在登录窗口勾选“记住密码”登录一次。"));
    const ServiceAddresses addresses = readServiceAddresses(settings);
    drain.host = addresses.host;
    drain.caFile = addresses.ca;
    drain.keywordFile = QDir(args.home).filePath(kKeywordFile);
    // The operator name goes into the send log. The owner adds the process id, as
    // "parlumo-outbox@box:4242", so two daemons on one host get different owners.
    drain.operatorName = QStringLiteral("parlumo-outbox@") + QSysInfo::machineHostName();
    drain.owner = drain.operatorName + QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
    drain.poll = args.poll;
    drain.lease = args.lease;
    // A malformed quiet-hours setting stops with BadInput rather than Failed.
    try {
        drain.quietHours =
            readQuietHours(settings.ReadSetting(QStringLiteral("outbox"), QStringLiteral("quiet_hours")));
    } catch (const Error& error) {
        throw OutboxStopped(SendExit::BadInput, error.reason());
    }
    return drain;
}

SendExit drainOutbox(const QStringList& arguments, QTextStream& out) {
    const OutboxArguments args = parseArguments(arguments, out);
    const QString folder = QDir(args.home).absolutePath();
    // The message names the folder as it was given, not in its absolute form.
    if (!QFileInfo(folder).isDir())
        throw OutboxStopped(SendExit::BadInput, QStringLiteral("程序文件夹不存在：%1").arg(args.home));
    const Settings settings(QDir(folder).filePath(QStringLiteral("ovarn.ini")));
    SecretStore secrets;
    const DrainSettings drainSettings = readDrainSettings(args, settings, secrets);
    Database database(withKeyringPassword(configuredDatabase(settings, folder), secrets));
    // The database is checked before anything is claimed, as parlumo-send checks its send log.
    try {
        prepareDatabaseBesideProgram(database, folder);
    } catch (const DatabaseError& error) {
        // An unusable database stops with Failed.
        throw OutboxStopped(SendExit::Failed, error.reason());
    }

    OutboxDrain drain(drainSettings, database, Clock::system());
    // Written by the signal handler on the main thread and read by the worker, hence atomic.
    std::atomic<bool> stopping{false};
    // Written only by the worker and read only after join, which orders those writes before the
    // reads.
    std::optional<Error> failure;
    SendExit exit = SendExit::Sent;
    // A stop signal ends the drain once the batch on its way is answered and recorded.
    StopSignals stops;
    QObject::connect(&stops, &StopSignals::stopRequested, &stops, [&stopping] {
        qCInfo(cliLog) << "stopping after the batch on its way";
        stopping = true;
        // Woken after the flag is set; the drain was built on this same clock.
        Clock::system().wake();
    });
    // A thread joined, not only waited for: what its libraries keep per thread is released before
    // the process ends.
    std::thread worker([&] {
        try {
            drain.run(stopping, args.once);
        } catch (const LoginRefused& refused) {
            failure = refused;
            exit = SendExit::Refused;
        } catch (const Error& error) {
            failure = error;
            exit = SendExit::Failed;
        }
        // Queued to the application's thread. If the drain ends before exec() starts, the call
        // waits in the queue and still ends the loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    // The application's loop turns (for the stop signals) until the drain has ended.
    QCoreApplication::exec();
    worker.join();
    // Only the reason and the exit code cross back; the error is thrown again on the main thread.
    if (failure)
        throw OutboxStopped(exit, failure->reason());
    return SendExit::Sent;
}

} // namespace

SendExit runOutbox(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    try {
        return drainOutbox(arguments, out);
    } catch (const OutboxStopped& stopped) {
        if (!stopped.reason().isEmpty())
            err << stopped.reason() << Qt::endl;
        return stopped.exit;
    } catch (const Error& error) {
        err << error.reason() << Qt::endl;
        return SendExit::Failed;
    }
}

} // namespace parlumo
