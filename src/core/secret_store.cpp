#include "core/secret_store.h"

#include "core/logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <qt6keychain/keychain.h>

namespace parlumo {

namespace {

// The names under which a Secret Service or KWallet answers on the session bus, running or
// started on demand.
const QStringList kKeyringNames{QStringLiteral("org.freedesktop.secrets"),
                                QStringLiteral("org.kde.kwalletd6"),
                                QStringLiteral("org.kde.kwalletd5")};

bool keyringOnBus() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusConnectionInterface* names = bus.interface();
    const QStringList activatable = names->activatableServiceNames();
    return std::any_of(kKeyringNames.begin(), kKeyringNames.end(), [&](const QString& name) {
        return names->isServiceRegistered(name) || activatable.contains(name);
    });
}

// Whether the Secret Service's default collection, where entries go, is locked. A lookup there
// finds nothing when the user declines to unlock it, or when no prompt can appear: the same answer
// as for a missing entry. Without a Secret Service (KWallet) or an answer, it is not.
bool defaultCollectionLocked(std::chrono::milliseconds timeout) {
    const QString service = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage alias = QDBusMessage::createMethodCall(service,
                                                        QStringLiteral("/org/freedesktop/secrets"),
                                                        QStringLiteral("org.freedesktop.Secret.Service"),
                                                        QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    alias.setAutoStartService(false);
    const QDBusMessage collection = bus.call(alias, QDBus::Block, int(timeout.count()));
    if (collection.type() != QDBusMessage::ReplyMessage || collection.arguments().isEmpty())
        return false;
    const QString path = qvariant_cast<QDBusObjectPath>(collection.arguments().constFirst()).path();
    if (path.isEmpty() || path == QLatin1String("/"))
        return false;
    QDBusMessage locked = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage answer = bus.call(locked, QDBus::Block, int(timeout.count()));
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(answer.arguments().constFirst()).variant().toBool();
}

// Runs `job` until it answers or `timeout` passes, with the user's input held back meanwhile, and
// hands the finished job to `answered`. A job that does not answer in time deletes itself when it
// does; it then counts as an error.
QKeychain::Error runJob(QKeychain::Job* job,
                        std::chrono::milliseconds timeout,
                        const std::function<void(QKeychain::Job&)>& answered = {}) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    std::optional<QKeychain::Error> error;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        error = done->error();
        if (answered)
            answered(*done);
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!error)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return error.value_or(QKeychain::OtherError);
}

} // namespace

SecretStore::SecretStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

bool SecretStore::available() {
    if (!available_)
        available_ = keyringOnBus();
    return *available_;
}

std::optional<QString> SecretStore::read(const QString& key) {
    if (!available())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kSecretService);
    job->setKey(key);
    QString secret;
    const QKeychain::Error error = runJob(job, timeout_, [&](QKeychain::Job& done) {
        secret = static_cast<QKeychain::ReadPasswordJob&>(done).textData();
    });
    if (error == QKeychain::NoError)
        return secret;
    if (error == QKeychain::EntryNotFound && !defaultCollectionLocked(timeout_))
        return QString();
    return giveUp("read", error);
}

bool SecretStore::write(const QString& key, const QString& secret) {
    if (!available())
        return false;
    auto* job = new QKeychain::WritePasswordJob(kSecretService);
    job->setKey(key);
    job->setTextData(secret);
    const QKeychain::Error error = runJob(job, timeout_);
    if (error == QKeychain::NoError)
        return true;
    giveUp("write", error);
    return false;
}

bool SecretStore::remove(const QString& key) {
    if (!available())
        return false;
    auto* job = new QKeychain::DeletePasswordJob(kSecretService);
    job->setKey(key);
    const QKeychain::Error error = runJob(job, timeout_);
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound)
        return true;
    giveUp("remove", error);
    return false;
}

std::nullopt_t SecretStore::giveUp(const char* operation, int error) {
    qCDebug(coreLog) << "keyring not used from now on:" << operation << "failed with error" << error;
    available_ = false;
    return std::nullopt;
}

} // namespace parlumo
