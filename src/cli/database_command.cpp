/*
 * Runs the parlumo-db command line: FROM and TO become database locations with their keyring
 * passwords, and transferDatabase copies between them while each table's rows and then a total go
 * to `out`. Help and version are answered before the positional words are checked, so "--help"
 * works on its own. Every argument problem yields BadArguments with the synopsis, and an Error
 * from the transfer yields Failed with its reason on `err`.
 */
#include "cli/database_command.h"

#include "core/database_settings.h"
#include "core/secret_store.h"
#include "core/version.h"
#include "database/database_transfer.h"
#include "text/error.h"

#include <QCommandLineParser>

namespace parlumo {

namespace {

// Shared by the help text and by each usage message, so both show the same form.
const QString kSynopsis = QStringLiteral("parlumo-db copy FROM TO\n");

const QString kDescription =
    kSynopsis +
    QStringLiteral("\n"
                   "把 FROM 数据库的全部表复制到空的 TO 数据库，在一个事务里完成：每一行、每一列，\n"
                   "编号和组号都照原样；复制中途出错则 TO 里一行也不留。FROM 在复制时读的是同一时刻的数据。\n"
                   "\n"
                   "FROM 和 TO 各是一个数据库文件（如程序文件夹里的 db.db），或一个团队数据库的地址\n"
                   "postgresql://用户@主机:端口/库名（密码不写在地址里，放在系统密钥环或 ~/.pgpass）。\n"
                   "TO 先被建成本程序的结构（文件不存在就新建，复制完整后才出现）；TO 的任何一个表已有数据，就不复制。\n"
                   "\n"
                   "退出码：\n"
                   "  0  复制完成\n"
                   "  1  没有复制：数据库无法打开，TO 已有数据，或某一行无法写入（原因写到标准错误）\n"
                   "  2  命令行参数有误（用法写到标准错误）\n"
                   "\n"
                   "例：搬入团队数据库  parlumo-db copy ~/.local/share/Parlumo/db.db "
                   "postgresql://zhang@db.example.com/parlumo\n"
                   "    搬回一个新文件  parlumo-db copy postgresql://zhang@db.example.com/parlumo ~/db.db");

// Parses one database argument. A problem comes back prefixed with the argument's role, as
// "FROM：…", so the user sees which of the two was wrong; a location passes through unchanged.
std::variant<DatabaseLocation, QString> location(const QString& argument, const QString& role) {
    auto parsed = parseDatabaseAddress(argument);
    if (const QString* problem = std::get_if<QString>(&parsed))
        return QStringLiteral("%1：%2").arg(role, *problem);
    return parsed;
}

} // namespace

DatabaseCommandExit runDatabaseCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    const QCommandLineOption help = parser.addHelpOption();
    // Used only as a flag: the version line is written from kProgramVersion below.
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("copy"), QStringLiteral("复制全部表。"));
    parser.addPositionalArgument(QStringLiteral("FROM"),
                                 QStringLiteral("复制哪个数据库：文件或 postgresql:// 地址。"));
    parser.addPositionalArgument(QStringLiteral("TO"),
                                 QStringLiteral("复制到哪个空的数据库：文件或 postgresql:// 地址。"));

    // Each argument error writes its problem, the synopsis and a pointer to --help on `err`, then
    // returns BadArguments, so every caller just returns its result.
    const auto wrong = [&err](const QString& problem) {
        err << problem << '\n'
            << QStringLiteral("用法：") << kSynopsis << QStringLiteral("详见 parlumo-db --help。\n");
        return DatabaseCommandExit::BadArguments;
    };
    // parse rather than process, so a bad option comes back here as exit 2 instead of Qt ending
    // the process.
    if (!parser.parse(arguments))
        return wrong(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        out << parser.helpText();
        return DatabaseCommandExit::Done;
    }
    if (parser.isSet(version)) {
        out << QStringLiteral("parlumo-db %1\n").arg(kProgramVersion);
        return DatabaseCommandExit::Done;
    }
    const QStringList words = parser.positionalArguments();
    // The checks run in this order: "copy a" passes the first two and fails the count of three.
    if (words.isEmpty())
        return wrong(QStringLiteral("缺少命令。"));
    if (words.constFirst() != QLatin1String("copy"))
        return wrong(QStringLiteral("没有这个命令：%1").arg(words.constFirst()));
    if (words.size() != 3)
        return wrong(QStringLiteral("copy 须给出 FROM 和 TO 两个数据库。"));
    // Both arguments are parsed before any problem is reported; when both are wrong, the loop
    // shows FROM's problem.
    const auto from = location(words.at(1), QStringLiteral("FROM"));
    const auto to = location(words.at(2), QStringLiteral("TO"));
    for (const auto* parsed : {&from, &to})
        if (const QString* problem = std::get_if<QString>(parsed))
            return wrong(*problem);

    SecretStore secrets;
    const DatabaseLocation source = withKeyringPassword(std::get<DatabaseLocation>(from), secrets);
    const DatabaseLocation target = withKeyringPassword(std::get<DatabaseLocation>(to), secrets);
    try {
        qint64 total = 0;
        // Rows are summed over the tables in a 64-bit total: tables of 3 and 5 rows print two
        // lines, then a total of 8. Only Error is caught here.
        for (const TransferredTable& table : transferDatabase(source, target)) {
            out << QStringLiteral("%1\t%2 行\n").arg(table.table).arg(table.rows);
            total += table.rows;
        }
        out << QStringLiteral("已复制 %1 行：%2 → %3\n").arg(total).arg(source.describe(), target.describe());
        return DatabaseCommandExit::Done;
    } catch (const Error& error) {
        err << QStringLiteral("没有复制：") << error.reason() << '\n';
        return DatabaseCommandExit::Failed;
    }
}

} // namespace parlumo
