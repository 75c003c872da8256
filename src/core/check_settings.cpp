#include "core/check_settings.h"

#include "core/settings.h"
#include "text/unsubscribe_words.h"

namespace parlumo {

namespace {

const QString kCheck = QStringLiteral("check");

// A switch is off only when its value is "0"; a missing or other value leaves it on.
bool switchedOn(const Settings& settings, const QString& section, const QString& key) {
    return settings.ReadSetting(section, key, QStringLiteral("1")).trimmed() != QLatin1String("0");
}

} // namespace

bool sendCheckEnabled(const Settings& settings) {
    return switchedOn(settings, kCheck, QStringLiteral("summary"));
}

QStringList unsubscribeWords(const Settings& settings) {
    const QString value = settings.ReadSetting(kCheck, QStringLiteral("unsubscribe"));
    return value.trimmed().isEmpty() ? kDefaultUnsubscribeWords : readUnsubscribeWords(value);
}

bool replyNoticeEnabled(const Settings& settings) {
    return switchedOn(settings, QStringLiteral("notice"), QStringLiteral("replies"));
}

} // namespace parlumo
