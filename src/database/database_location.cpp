#include "database/database_location.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace parlumo {

DatabaseLocation DatabaseLocation::file(const QString& path) {
    DatabaseLocation location;
    location.filePath = path;
    return location;
}

QString DatabaseLocation::describe() const {
    if (!onServer())
        return filePath;
    if (!service.isEmpty() && hosts.isEmpty() && name.isEmpty())
        return QStringLiteral("postgresql://?service=") + service;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    const QStringList named = hosts.isEmpty() ? QStringList{QString()} : hosts;
    QStringList withPorts;
    for (qsizetype i = 0; i < named.size(); ++i) {
        // One port goes with every host; otherwise ports pair by position and value() gives 0 past
        // the end, so hosts {a,b} with ports {5432} would print "a:5432,b:5432", and with {5432,0}
        // "a:5432,b".
        const int port = ports.size() == 1 ? ports.first() : ports.value(i);
        withPorts << (port > 0 ? named[i] + QLatin1Char(':') + QString::number(port) : named[i]);
    }
    return text + withPorts.join(QLatin1Char(',')) + QLatin1Char('/') + name;
}

QString DatabaseLocation::connectOptions() const {
    // The user's options are split on semicolons and whitespace; they are joined after the
    // program's own items, and a default is added only for a key they lack.
    const QStringList written =
        options.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    const auto userGives = [&written](const QString& key) {
        return std::any_of(written.begin(), written.end(), [&key](const QString& option) {
            // section() takes the text before the first '=', so "sslmode=require" counts as giving
            // sslmode.
            return option.section(QLatin1Char('='), 0, 0) == key;
        });
    };
    QStringList parameters;
    const auto ours = [&](const QString& key, const QString& value) {
        if (!userGives(key))
            parameters << key + QLatin1Char('=') + value;
    };
    ours(QStringLiteral("connect_timeout"), QString::number(kServerConnectTimeoutSeconds));
    for (const auto& [key, value] : kServerLineTimeouts)
        ours(QString::fromLatin1(key), QString::fromLatin1(value));
    // Qt's driver takes a single port; libpq's list goes with the options. A default port stays
    // an empty item, and a list of defaults is left out (an empty value would swallow the next
    // parameter).
    if (std::any_of(ports.begin(), ports.end(), [](int port) { return port > 0; })) {
        // Ports {5432,0} give "port=5432,": the empty second item leaves the second host on
        // libpq's default.
        QStringList listed;
        for (const int port : ports)
            listed << (port > 0 ? QString::number(port) : QString());
        parameters << QStringLiteral("port=") + listed.join(QLatin1Char(','));
    }
    if (hosts.size() > 1)
        ours(QStringLiteral("target_session_attrs"), QStringLiteral("read-write"));
    if (!service.isEmpty())
        parameters << QStringLiteral("service=") + service;
    return (parameters + written).join(QLatin1Char(';'));
}

// Empty items between commas are kept: "a,,b" gives {"a", "", "b"}; only wholly blank text gives
// an empty list.
QStringList hostList(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    QStringList hosts;
    for (const QString& host : text.split(QLatin1Char(',')))
        hosts << host.trimmed();
    return hosts;
}

// toInt() gives 0 for an item that is no number, so "5432, x" gives {5432, 0}.
QList<int> portList(const QString& text) {
    QList<int> ports;
    for (const QString& port : hostList(text))
        ports << port.toInt();
    return ports;
}

namespace {

// A location's ports when every one is the default: none.
QList<int> withoutDefaults(const QList<int>& ports) {
    // {0,0} becomes {}, while {0,5433} is kept whole so that positions still pair with hosts.
    return std::all_of(ports.begin(), ports.end(), [](int port) { return port == 0; }) ? QList<int>{} : ports;
}

} // namespace

std::variant<DatabaseLocation, QString> parseDatabaseAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("no database given");
    if (!trimmed.startsWith(QLatin1String("postgresql://")) &&
        !trimmed.startsWith(QLatin1String("postgres://")))
        return DatabaseLocation::file(trimmed);
    // QUrl reads one host: it reads the address with the first host of libpq's list
    // "host1:port1,host2:port2", and each host of the list as an address of its own.
    const qsizetype authorityStart = trimmed.indexOf(QLatin1String("://")) + 3;
    // The authority runs from just after "://" to the first '/', '?' or '#', or else to the end.
    qsizetype authorityEnd = trimmed.indexOf(QRegularExpression(QStringLiteral("[/?#]")), authorityStart);
    if (authorityEnd < 0)
        authorityEnd = trimmed.size();
    const QString authority = trimmed.mid(authorityStart, authorityEnd - authorityStart);
    // lastIndexOf gives -1 when there is no '@', so the start is 0 and the whole authority is the
    // host list.
    const qsizetype hostsStart = authority.lastIndexOf(QLatin1Char('@')) + 1;
    const QStringList hostEntries = authority.mid(hostsStart).split(QLatin1Char(','));
    // Only the first host goes into the address that is checked as a whole; each entry of the list
    // is checked on its own below.
    const QUrl url(trimmed.left(authorityStart) + authority.left(hostsStart) + hostEntries.first() +
                       trimmed.mid(authorityEnd),
                   QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("not a database address: %1").arg(url.errorString());
    if (!url.password().isEmpty())
        return QStringLiteral("a password has no place in the address: keep it in ~/.pgpass");
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    for (const QString& entry : hostEntries) {
        // Each entry is read as an address of its own to split the host from the port; port(0)
        // records 0 when none is written.
        const QUrl host(QStringLiteral("postgresql://") + entry, QUrl::StrictMode);
        if (!host.isValid())
            return QStringLiteral("not a database address: %1").arg(host.errorString());
        location.hosts << host.host();
        location.ports << host.port(0);
    }
    if (location.hosts == QStringList{QString()})
        location.hosts.clear();
    location.ports = withoutDefaults(location.ports);
    location.user = url.userName();
    // path() keeps the leading slash, dropped here: "/sales" names the database sales.
    location.name = url.path().mid(1);
    QStringList options;
    // Query parameters come after the authority and win over it: host= and port= replace the lists
    // read above.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("service"))
            location.service = value;
        else if (key == QLatin1String("host"))
            location.hosts = hostList(value);
        else if (key == QLatin1String("port"))
            location.ports = withoutDefaults(portList(value));
        else if (key.contains(QLatin1Char(' ')) || value.contains(QLatin1Char(' ')) ||
                 value.contains(QLatin1Char(';')))
            return QStringLiteral("the option %1 cannot be passed on").arg(key);
        else
            options << key + QLatin1Char('=') + value;
    }
    location.options = options.join(QLatin1Char(' '));
    return location;
}

} // namespace parlumo
