#include "core/secret_store.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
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

// An object of the thread on which every keychain job of the process is made, runs and answers,
// with an event loop of its own, so that a caller waits for its answer without turning one.
// QtKeychain runs its jobs one at a time through one executor, which belongs to the thread that
// starts the first job and is kept for the process's life: so is this thread, made at the first
// call and ended with the application.
QObject* keyringQueue() {
    static QObject* const owner = [] {
        static QThread* const thread = new QThread;
        thread->setObjectName(QStringLiteral("keyring"));
        auto* made = new QObject;
        made->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, made, &QObject::deleteLater);
        thread->start();
        qAddPostRoutine([] {
            thread->quit();
            thread->wait();
        });
        return made;
    }();
    return owner;
}

// How a keychain job answered: its error, and the text that a read found.
struct JobAnswer {
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Has the keyring thread make and start the job that `make` gives, and waits for its answer, at
// most `timeout`; nullopt when it did not answer in time (such a job deletes itself when it does).
std::optional<JobAnswer> runJob(std::function<QKeychain::Job*()> make, std::chrono::milliseconds timeout) {
    auto answer = std::make_shared<std::promise<JobAnswer>>();
    std::future<JobAnswer> answered = answer->get_future();
    QMetaObject::invokeMethod(
        keyringQueue(),
        [make = std::move(make), answer] {
            QKeychain::Job* job = make();
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job* done) {
                const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done);
                answer->set_value(JobAnswer{done->error(), read ? read->textData() : QString()});
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (answered.wait_for(timeout) != std::future_status::ready)
        return std::nullopt;
    return answered.get();
}

// The error of a job's answer, nullopt for none in time.
std::optional<QKeychain::Error> errorOf(const std::optional<JobAnswer>& answer) {
    return answer ? std::optional(answer->error) : std::nullopt;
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
    const std::lock_guard lock(mutex_);
    if (!state_)
        state_ = keyringOnBus() ? State::Usable : State::Missing;
    return *state_;
}

std::optional<QString> SecretStore::read(const QString& key) {
    if (!available())
        return std::nullopt;
    const std::optional<JobAnswer> answer = runJob(
        [key] {
            auto* job = new QKeychain::ReadPasswordJob(kSecretService);
            job->setKey(key);
            return job;
        },
        timeout_);
    const std::optional<QKeychain::Error> error = errorOf(answer);
    if (error == QKeychain::NoError)
        return answer->text;
    // A locked collection finds nothing too, when the user declines to unlock it or no prompt can
    // appear.
    if (error == QKeychain::EntryNotFound && !defaultCollectionLocked(timeout_))
        return QString();
    return giveUp("read", error);
}

bool SecretStore::write(const QString& key, const QString& secret) {
    if (!available())
        return false;
    const auto error = errorOf(runJob(
        [key, secret] {
            auto* job = new QKeychain::WritePasswordJob(kSecretService);
            job->setKey(key);
            job->setTextData(secret);
            return job;
        },
        timeout_));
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
    const auto error = errorOf(runJob(
        [key] {
            auto* job = new QKeychain::DeletePasswordJob(kSecretService);
            job->setKey(key);
            return job;
        },
        timeout_));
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
    const State given = error && defaultCollectionLocked(timeout_) ? State::Locked : State::Failed;
    {
        const std::lock_guard lock(mutex_);
        state_ = given;
    }
    qCDebug(coreLog) << "keyring not used from now on:" << operation << "failed with error"
                     << error.value_or(-1) << (given == State::Locked ? "(locked)" : "");
    return std::nullopt;
}

} // namespace parlumo
