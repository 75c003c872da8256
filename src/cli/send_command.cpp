#include "cli/send_command.h"

#include "cli/logging.h"
#include "cli/stop_signals.h"
#include "core/account_state.h"
#include "core/database_settings.h"
#include "core/operator_name.h"
#include "core/remembered_login.h"
#include "core/secret_store.h"
#include "core/service_config.h"
#include "core/settings.h"
#include "database/database.h"
#include "database/database_startup.h"
#include "login/login_reply.h"
#include "numbers/file_bytes.h"
#include "numbers/number_list.h"
#include "numbers/text_files.h"
#include "service/http.h"
#include "sms/merge_fields.h"
#include "sms/message_rules.h"
#include "sms/send_groups.h"
#include "sms/send_job.h"
#include "text/gbk.h"
#include "text/ignored_error.h"
#include "text/split_fields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>
#include <QTextStream>
#include <algorithm>

namespace parlumo {

namespace {

// What stops the command, with its exit code.
class SendStopped : public Error {
public:
    SendStopped(SendExit exit, const QString& reason) : Error(reason), exit(exit) {}
    SendExit exit;
};

const QString kMissingInput = QStringLiteral("发送失败：手机号码和短内容不能为空!");

// A text file as a user on this system writes it (UTF-8), or as the program's own text files are
// (GBK) when it is not UTF-8.
QString decodeTextFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromGbk(bytes) : text;
}

QByteArray readInputFile(const QString& path) {
    try {
        return readFileBytes(path);
    } catch (const Error& error) {
        throw SendStopped(SendExit::BadInput,
                          QStringLiteral("无法读取文件“%1”：%2").arg(path, error.reason()));
    }
}

SendExit exitFor(SendOutcome outcome) {
    switch (outcome) {
    case SendOutcome::Sent:
        return SendExit::Sent;
    case SendOutcome::MissingInput:
    case SendOutcome::BalanceTooLow:
    case SendOutcome::ForbiddenWords:
        return SendExit::BadInput;
    case SendOutcome::Refused:
        return SendExit::Refused;
    case SendOutcome::NetworkFailure:
        return SendExit::NetworkFailure;
    case SendOutcome::Stopped:
        break;
    }
    return SendExit::Failed;
}

class SendCommand {
public:
    SendCommand(const SendArguments& args, QTextStream& out, QIODevice& standardInput);
    SendExit run();

private:
    QString readNumbers();
    QString readText();
    void readCredentials();
    void openSendLog();
    void logIn();
    // The checks of the compose screen's send button that stop a send made from here.
    void checkBeforeSend() const;
    SendJobInputs jobInputs() const;
    MergeContacts savedBook();
    SendExit showPlan();
    SendExit sendAll();

    const SendArguments& args_;
    QTextStream& out_;
    QIODevice& standardInput_;
    QString folder_;
    Settings settings_;
    SecretStore secrets_;
    ServiceAddresses addresses_;
    AccountState account_;
    Database database_;
    QString uid_, pwd_;
    QString numbersText_;
    QString content_;
    // The compose screen's figures: numbers, characters per SMS, billing size, parts per number.
    int total_ = 0;
    int charsPerSms_ = 0;
    int billingSize_ = 0;
    int parts_ = 0;
};

SendCommand::SendCommand(const SendArguments& args, QTextStream& out, QIODevice& standardInput)
    : args_(args), out_(out), standardInput_(standardInput), folder_(QDir(args.home).absolutePath()),
      settings_(QDir(folder_).filePath(QStringLiteral("ovarn.ini"))),
      addresses_(readServiceAddresses(settings_)), account_(addresses_.soap),
      database_(withKeyringPassword(args.database ? *args.database : configuredDatabase(settings_, folder_),
                                    secrets_)) {}

SendExit SendCommand::run() {
    if (!QFileInfo(folder_).isDir())
        throw SendStopped(SendExit::BadInput, QStringLiteral("程序文件夹不存在：%1").arg(args_.home));
    numbersText_ = readNumbers();
    content_ = cleanMessageText(readText());
    const QStringList numbers = sendNumberList(numbersText_);
    if (content_.isEmpty() ||
        std::all_of(numbers.begin(), numbers.end(), [](const QString& n) { return n.isEmpty(); }))
        throw SendStopped(SendExit::BadInput, kMissingInput);
    readCredentials();
    if (!args_.dryRun)
        openSendLog();
    logIn();

    total_ = countNumbers(numbersText_, CountRule::Items);
    const int length = static_cast<int>(content_.size());
    charsPerSms_ = charsPerSms(account_.get().MaxSmsChars);
    billingSize_ = billingSize(charsPerSms_, length);
    parts_ = partsPerNumber(length, billingSize_);
    if (args_.dryRun)
        return showPlan();
    checkBeforeSend();
    return sendAll();
}

QString SendCommand::readNumbers() {
    const QByteArray bytes =
        args_.numbersFrom == QLatin1String("-") ? standardInput_.readAll() : readInputFile(args_.numbersFrom);
    return memoText(memoLines(fromGbk(bytes)));
}

QString SendCommand::readText() {
    return args_.textFile.isEmpty() ? args_.text : decodeTextFile(readInputFile(args_.textFile));
}

void SendCommand::readCredentials() {
    if (!args_.passwordFile.isEmpty()) {
        uid_ = args_.uid.trimmed();
        pwd_ = memoLines(decodeTextFile(readInputFile(args_.passwordFile))).value(0).trimmed();
    } else {
        // What the login screen remembered, from the file or the keyring.
        const RememberedLogin remembered = readRememberedLogin(settings_, secrets_);
        uid_ = remembered.uid.trimmed();
        pwd_ = remembered.pwd.trimmed();
    }
    if (uid_.isEmpty() || pwd_.isEmpty())
        throw SendStopped(
            SendExit::BadInput,
            QStringLiteral("用户名和密码不能为空！\n"
                           "（程序文件夹里没有记住的账号和密码：在登录窗口勾选“记住密码”登录一次，"
                           "或用 --uid 和 --password-file。）"));
}

// The send log is checked before anything goes out: a batch the gateway accepted must not go
// unrecorded.
void SendCommand::openSendLog() {
    try {
        prepareDatabaseBesideProgram(database_, folder_);
    } catch (const DatabaseError& error) {
        throw SendStopped(SendExit::Failed, error.reason() + QStringLiteral("\n发送记录无法保存，未发送。"));
    }
}

void SendCommand::logIn() {
    QString reply;
    QString certificateProblem;
    try {
        reply = HttpGetReply(httpLoginUrl(addresses_.host, uid_, pwd_), addresses_.ca);
    } catch (const HttpError& error) {
        // No reply reads like an unusable one, told with its certificate problem when it had one.
        ignoreError(cliLog(), "the login", error);
        certificateProblem = error.certificateProblem();
    }
    QString refusal;
    try {
        refusal = readHttpLogin(reply, account_, uid_, pwd_);
    } catch (const FieldError&) {
        throw SendStopped(SendExit::NetworkFailure,
                          withCertificateProblem(httpConnectionMessage(), certificateProblem));
    }
    if (!refusal.isNull())
        throw SendStopped(SendExit::Refused, refusal);
}

void SendCommand::checkBeforeSend() const {
    if (args_.at && !account_.get().CanSchedule)
        throw SendStopped(SendExit::BadInput,
                          QStringLiteral("此账号不能定时发送（没有开通“定时短信”），请去掉 --at。"));
    if (content_.size() > charsPerSms_ && !args_.acceptLong)
        throw SendStopped(SendExit::BadInput,
                          longMessageQuestion(charsPerSms_, total_, parts_) +
                              QStringLiteral("\n确认发送请加 --accept-long。"));
}

SendJobInputs SendCommand::jobInputs() const {
    SendJobInputs inputs;
    inputs.numbersText = numbersText_;
    inputs.content = content_;
    inputs.total = total_;
    inputs.parts = parts_;
    inputs.billingSize = billingSize_;
    if (args_.at)
        inputs.time = scheduledTime(args_.at->day, args_.at->time);
    inputs.gatewayUrl = gatewayUrl(addresses_.host);
    inputs.caFile = addresses_.ca;
    inputs.operatorName = localOperator();
    return inputs;
}

// The address book for a dry run of a text with merge fields. A dry run creates no database: with
// none yet, the book is empty (and a spare copy of the file is still put back by the next send).
MergeContacts SendCommand::savedBook() {
    if (!holdsMergeField(content_) ||
        (!database_.location().onServer() && !QFileInfo::exists(database_.filePath())))
        return {};
    return readMergeContacts(database_, uid_);
}

SendExit SendCommand::showPlan() {
    const AccountFields account = account_.get();
    const QList<SendGroup> groups = sendGroups(jobInputs(), account, savedBook());
    const SendSummary summary = sendSummary(groups);
    out_ << QStringLiteral("试运行：不提交号码，不写发送记录。") << Qt::endl;
    out_ << QStringLiteral("号码数：%1  字符数：%2  每 %3 个字计一条，每个号码 %4 条")
                .arg(total_)
                .arg(content_.size())
                .arg(billingSize_)
                .arg(parts_)
         << Qt::endl;
    if (holdsMergeField(content_))
        out_ << QStringLiteral("合并字段：共 [%1] 种内容，每种按其字数计费").arg(summary.texts) << Qt::endl;
    int batch = 0;
    for (const SendGroup& group : groups)
        for (int i = 1; i <= batchCount(group.total); ++i)
            out_ << QStringLiteral("第[ %1 ]批：[ %2 ]个号码")
                        .arg(++batch)
                        .arg(batchAt(group.list, group.total, i).count)
                 << Qt::endl;
    out_ << QStringLiteral("共 [%1] 条  费用 [%2] 元  单价 %3 元/条  余额 %4 元")
                .arg(summary.billed)
                .arg(costOf(account, summary.billed).toString(), account.dj, account.money)
         << Qt::endl;
    checkBeforeSend();
    if (!balanceCovers(account, summary.billed))
        throw SendStopped(SendExit::BadInput, QStringLiteral("发送失败：您的余额不足以支付本次发送任务！"));
    return SendExit::Sent;
}

// The send runs on a worker while the application's loop turns, until the job has ended.
SendExit SendCommand::sendAll() {
    Workers workers(1);
    Job<SendsmsThread> job(workers, jobInputs(), account_, database_);
    QObject::connect(
        &job, &SendsmsThread::lineAdded, &job, [this](const QString& line) { out_ << line << Qt::endl; });
    QObject::connect(&job, &SendsmsThread::ended, QCoreApplication::instance(), &QCoreApplication::quit);
    // Stopped by a signal (Ctrl+C, a time limit of the scheduler), the job ends once the batch on
    // its way has been answered and logged, so a batch the gateway took is never unrecorded.
    StopSignals stops;
    bool stopRequested = false;
    QObject::connect(&stops, &StopSignals::stopRequested, &job, [&job, &stopRequested] {
        stopRequested = true;
        job.cancel();
    });
    job.start();
    QCoreApplication::exec();
    job.wait();
    if (stopRequested && job.outcome() == SendOutcome::Stopped)
        throw SendStopped(SendExit::Failed, QStringLiteral("发送已中止：已提交的批次都已记入发送记录。"));
    return exitFor(job.outcome());
}

} // namespace

SendExit runSend(const SendArguments& args, QTextStream& out, QTextStream& err, QIODevice& standardInput) {
    try {
        return SendCommand(args, out, standardInput).run();
    } catch (const SendStopped& stopped) {
        out.flush();
        err << stopped.reason() << Qt::endl;
        return stopped.exit;
    } catch (const Error& error) {
        // Figures of the login reply that are no amount, a file that cannot be read, …
        out.flush();
        err << error.reason() << Qt::endl;
        return SendExit::Failed;
    }
}

} // namespace parlumo
