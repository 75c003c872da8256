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

// Keeps `secret` under `key` as the program does.
inline void putInKeyring(const QString& key, const QString& secret) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("store"), QStringLiteral("--label=") + key} +
                   keyringAttributes(key));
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

} // namespace parlumo::test
