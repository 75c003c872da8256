#include "core/secret_store.h"

#include "core/logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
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

const QString kSecretServiceName = QStringLiteral("org.freedesktop.secrets");

// The names under which a Secret Service or KWallet answers on the session bus, running or
// started on demand.
const QStringList kKeyringNames{kSecretServiceName,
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
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage alias = QDBusMessage::createMethodCall(kSecretServiceName,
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
        kSecretServiceName, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage answer = bus.call(locked, QDBus::Block, int(timeout.count()));
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(answer.arguments().constFirst()).variant().toBool();
}

// Runs `job` until it answers or `timeout` passes, with the user's input held back meanwhile, and
// hands the finished job to `answered`. Gives the job's error, or nullopt when it did not answer in
// time; such a job deletes itself when it does.
std::optional<QKeychain::Error> runJob(QKeychain::Job* job,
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
    return error;
}

// The Secret Service's entries written for `key` that can be changed now (unlocked). QtKeychain
// writes text as "plaintext" under the attributes user (the key) and server (the service).
QList<QDBusObjectPath> unlockedEntries(const QString& key, std::chrono::milliseconds timeout) {
    using Attributes = QMap<QString, QString>;
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(kSecretServiceName,
                                                         QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(Attributes{{QStringLiteral("user"), key},
                                             {QStringLiteral("server"), kSecretService},
                                             {QStringLiteral("type"), QStringLiteral("plaintext")}});
    search.setAutoStartService(false);
    const QDBusMessage found = QDBusConnection::sessionBus().call(search, QDBus::Block, int(timeout.count()));
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<QDBusObjectPath>>(found.arguments().constFirst());
}

} // namespace

QString secretLabel(const QString& key) {
    return kSecretService + QStringLiteral(": ") + key;
}

SecretStore::SecretStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

SecretStore::State SecretStore::state() {
    if (!state_)
        state_ = keyringOnBus() ? State::Usable : State::Missing;
    return *state_;
}

std::optional<QString> SecretStore::read(const QString& key) {
    if (!available())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kSecretService);
    job->setKey(key);
    QString secret;
    const auto error = runJob(job, timeout_, [&](QKeychain::Job& done) {
        secret = static_cast<QKeychain::ReadPasswordJob&>(done).textData();
    });
    if (error == QKeychain::NoError)
        return secret;
    // A locked collection finds nothing too, when the user declines to unlock it or no prompt can
    // appear.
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
    const auto error = runJob(job, timeout_);
    if (error != QKeychain::NoError) {
        giveUp("write", error);
        return false;
    }
    label(key);
    return true;
}

bool SecretStore::remove(const QString& key) {
    if (!available())
        return false;
    auto* job = new QKeychain::DeletePasswordJob(kSecretService);
    job->setKey(key);
    const auto error = runJob(job, timeout_);
    // A locked collection's entries are not found either, and its delete answers as done: they are
    // still there.
    if ((error == QKeychain::NoError || error == QKeychain::EntryNotFound) && !defaultCollectionLocked(timeout_))
        return true;
    giveUp("remove", error);
    return false;
}

void SecretStore::label(const QString& key) {
    // QtKeychain labels every entry with the service alone. A keyring without the Secret Service's
    // interface (KWallet) shows the key already.
    for (const QDBusObjectPath& entry : unlockedEntries(key, timeout_)) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            kSecretServiceName, entry.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
            << QVariant::fromValue(QDBusVariant(secretLabel(key)));
        const QDBusMessage answer = QDBusConnection::sessionBus().call(set, QDBus::Block, int(timeout_.count()));
        if (answer.type() != QDBusMessage::ReplyMessage)
            qCDebug(coreLog) << "keyring entry left with its label:" << answer.errorMessage();
    }
}

std::nullopt_t SecretStore::giveUp(const char* operation, std::optional<int> error) {
    if (!error)
        state_ = State::Failed;
    else
        state_ = defaultCollectionLocked(timeout_) ? State::Locked : State::Failed;
    qCDebug(coreLog) << "keyring not used from now on:" << operation << "failed with error"
                     << error.value_or(-1) << (state_ == State::Locked ? "(locked)" : "");
    return std::nullopt;
}

} // namespace parlumo
