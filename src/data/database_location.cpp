#include "data/database_location.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace parlumo {

DatabaseLocation DatabaseLocation::file(const QString& path) {
    DatabaseLocation location;
    location.filePath = path;
    return location;
}

QString DatabaseLocation::describe() const {
    if (!onServer())
        return filePath;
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
    QStringList parameters{QStringLiteral("connect_timeout=%1").arg(kServerConnectTimeoutSeconds)};
    if (!service.isEmpty())
        parameters << QStringLiteral("service=") + service;
    for (const QString& option :
         options.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        parameters << option;
    return parameters.join(QLatin1Char(';'));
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
    location.port = url.port(0);
    location.user = url.userName();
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
