/*
 * Turns a command-line address into a location and renders locations back as text.
 * parseDatabaseAddress yields either a file location or a PostgreSQL one, with its query
 * parameters kept as space-separated options. describe() names a location for messages.
 * connectOptions() builds the parameter string for the driver: the program's time-outs come first,
 * each dropped when the user's options name the same key.
 */
#include "data/database_location.h"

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
    // A service given alone prints as its name only, since host and database would be empty.
    if (!service.isEmpty() && host.isEmpty() && name.isEmpty())
        return QStringLiteral("postgresql://?service=") + service;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + name;
}

QString DatabaseLocation::connectOptions() const {
    // The options that parseDatabaseAddress writes are space-separated; semicolons are accepted as
    // separators too.
    const QStringList written =
        options.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    const auto userGives = [&written](const QString& key) {
        return std::any_of(written.begin(), written.end(), [&key](const QString& option) {
            // Only the part before the first '=' is compared, so "sslmode=require" gives the key
            // "sslmode".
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
    if (!service.isEmpty())
        parameters << QStringLiteral("service=") + service;
    // The user's options follow the program's; a user key matching one of ours has already kept
    // ours out.
    return (parameters + written).join(QLatin1Char(';'));
}

std::variant<DatabaseLocation, QString> parseDatabaseAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("no database given");
    if (!trimmed.startsWith(QLatin1String("postgresql://")) &&
        !trimmed.startsWith(QLatin1String("postgres://")))
        return DatabaseLocation::file(trimmed);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("not a database address: %1").arg(url.errorString());
    if (!url.password().isEmpty())
        return QStringLiteral("a password has no place in the address: keep it in ~/.pgpass");
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.host = url.host();
    // url.port(0) gives 0 when the address names no port.
    location.port = url.port(0);
    location.user = url.userName();
    // The path starts with '/', which is dropped: "/team" names the database "team".
    location.name = url.path().mid(1);
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("service"))
            location.service = value;
        else if (key == QLatin1String("host"))
            location.host = value;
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
