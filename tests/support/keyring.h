#pragma once

#include "core/secret_store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace parlumo::test {

// The keyring of the private session bus that tests/support/with-keyring starts, seen as a user
// sees it: through secret-tool, by the attributes that the program's entries carry.
inline QStringList keyringAttributes(const QString& key) {
    return {QStringLiteral("server"),
            kSecretService,
            QStringLiteral("user"),
            key,
            QStringLiteral("type"),
            QStringLiteral("plaintext")};
}

// The secret kept under `key`, or a null text when the keyring holds none.
inline QString keyringSecret(const QString& key) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + keyringAttributes(key));
    EXPECT_TRUE(tool.waitForFinished(30000));
    if (tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Keeps `secret` under `key` as QtKeychain does (its schema's name among the attributes, so that a
// later write replaces it), labelled as earlier versions did: with the service's name alone.
inline void putInKeyring(const QString& key, const QString& secret) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("store"), QStringLiteral("--label=") + kSecretService} +
                   keyringAttributes(key) +
                   QStringList{QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")});
    tool.write(secret.toUtf8());
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

// Locks the collection where entries go, as the desktop does after a while or on a locked screen.
// No prompt to unlock it can appear on this bus.
inline void lockKeyring() {
    QDBusMessage lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("Lock"));
    lock << QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    const QDBusMessage answer = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
}

// How many entries of ours the keyring holds under `key`, locked ones included, and their labels,
// as a keyring manager lists them.
inline QStringList keyringLabels(const QString& key) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("search"), QStringLiteral("--all")} + keyringAttributes(key));
    EXPECT_TRUE(tool.waitForFinished(30000));
    QStringList labels;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("label = ")))
            labels << line.mid(8);
    return labels;
}

// The methods called on the keyring (on its objects under /org/freedesktop/secrets) while this
// lives, as a monitor of the bus sees them.
class KeyringCalls {
public:
    KeyringCalls() {
        monitor_.start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--session"),
                        QStringLiteral("type='method_call',path_namespace='/org/freedesktop/secrets'")});
        // A monitor is told of its own name first: from then on it sees every call.
        waitFor(QStringLiteral("member=NameLost"));
    }
    ~KeyringCalls() {
        monitor_.kill();
        monitor_.waitForFinished();
    }
    KeyringCalls(const KeyringCalls&) = delete;
    KeyringCalls& operator=(const KeyringCalls&) = delete;

    // The methods called so far, in order ("ReadAlias", "SearchItems", …). A call of the test's
    // own, made after them, marks where they end.
    QStringList members() {
        QDBusMessage mark = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                           QStringLiteral("/org/freedesktop/secrets"),
                                                           QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
        QDBusConnection::sessionBus().call(mark);
        waitFor(QStringLiteral("member=Ping"));
        QStringList called;
        for (const QString& line : seen_.split(QLatin1Char('\n'))) {
            const qsizetype member = line.indexOf(QStringLiteral("member="));
            if (line.startsWith(QStringLiteral("method call")) && member >= 0)
                called << line.mid(member + 7);
        }
        called.removeLast();
        seen_.clear();
        return called;
    }

private:
    void waitFor(const QString& text) {
        while (!seen_.contains(text) && monitor_.waitForReadyRead(30000))
            seen_ += QString::fromUtf8(monitor_.readAllStandardOutput());
        ASSERT_TRUE(seen_.contains(text)) << seen_.toStdString();
    }

    QProcess monitor_;
    QString seen_;
};

} // namespace parlumo::test
