/*
 * Builds the service addresses from the settings file's section "service". Host and update fall
 * back to the built-in values. Soap falls back to the built-in value whole, or else gets
 * "/Service.asmx" appended to the base. A "ca" name is resolved against the settings file's
 * folder.
 */
#include "core/service_config.h"

#include "core/settings.h"

#include <QDir>
#include <QFileInfo>

namespace parlumo {

namespace {

QString withoutTrailingSlash(QString base) {
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// A relative name is taken in the settings file's folder, the program folder, wherever the
// program was started from.
QString authorityFile(const Settings& settings, const QString& name) {
    // An empty name stays empty rather than becoming the folder's own path.
    if (name.isEmpty())
        return name;
    return QFileInfo(settings.filePath()).dir().absoluteFilePath(name);
}

} // namespace

ServiceAddresses readServiceAddresses(const Settings& settings) {
    const ServiceAddresses defaults = ServiceAddresses::builtIn();
    const QString section = QStringLiteral("service");
    // A soap value of only slashes chops to empty and so also falls back to the built-in address.
    const QString soapBase = withoutTrailingSlash(settings.ReadSetting(section, QStringLiteral("soap")));
    return ServiceAddresses{
        withoutTrailingSlash(settings.ReadSetting(section, QStringLiteral("host"), defaults.host)),
        withoutTrailingSlash(settings.ReadSetting(section, QStringLiteral("update"), defaults.update)),
        soapBase.isEmpty() ? defaults.soap : soapBase + QStringLiteral("/Service.asmx"),
        authorityFile(settings, settings.ReadSetting(section, QStringLiteral("ca")))};
}

} // namespace parlumo
