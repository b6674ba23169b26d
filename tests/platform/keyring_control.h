// The desktop's side of a real gnome-keyring on the test's session bus: the login collection locked, and
// unlocked again by another program.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

// A secret as the Secret Service takes it, in a "plain" session: (oayays).
struct PlainSecret {
  QDBusObjectPath session;
  QByteArray parameters;
  QByteArray value;
  QString content_type;
};
Q_DECLARE_METATYPE(PlainSecret)

inline QDBusArgument &operator<<(QDBusArgument &out, const PlainSecret &s) {
  out.beginStructure();
  out << s.session << s.parameters << s.value << s.content_type;
  out.endStructure();
  return out;
}

inline const QDBusArgument &operator>>(const QDBusArgument &in, PlainSecret &s) {
  in.beginStructure();
  in >> s.session >> s.parameters >> s.value >> s.content_type;
  in.endStructure();
  return in;
}

namespace vestria::test {

inline const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
inline const QString kSecretsService = QStringLiteral("/org/freedesktop/secrets");
inline const QString kLoginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");

// Locks the login collection, as the desktop does after a while or on the user's word.
inline void lock_keyring() {
  QDBusMessage lock = QDBusMessage::createMethodCall(kSecrets, kSecretsService,
                                                     QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
  lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLoginCollection)});
  const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
  ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
}

// Unlocks it with its password (KEYRING_PASSWORD) over a connection of its own, as another program (the
// desktop's keyring manager) does.
inline void unlock_keyring_elsewhere() {
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other-program"));
  ASSERT_TRUE(other.isConnected());
  QDBusMessage open = QDBusMessage::createMethodCall(kSecrets, kSecretsService,
                                                     QStringLiteral("org.freedesktop.Secret.Service"),
                                                     QStringLiteral("OpenSession"));
  open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
  const QDBusMessage opened = other.call(open);
  ASSERT_EQ(opened.arguments().size(), 2) << opened.errorMessage().toStdString();
  const QDBusObjectPath session = qdbus_cast<QDBusObjectPath>(opened.arguments().at(1));

  QDBusMessage unlock = QDBusMessage::createMethodCall(
      kSecrets, kSecretsService, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
      QStringLiteral("UnlockWithMasterPassword"));
  qDBusRegisterMetaType<PlainSecret>();
  const PlainSecret secret{session, QByteArray(), QByteArray(std::getenv("KEYRING_PASSWORD")), QStringLiteral("text/plain")};
  unlock << QVariant::fromValue(QDBusObjectPath(kLoginCollection)) << QVariant::fromValue(secret);
  const QDBusMessage reply = other.call(unlock);
  ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
  QDBusConnection::disconnectFromBus(QStringLiteral("other-program"));
}

} // namespace vestria::test
