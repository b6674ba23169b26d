// Inside the secret store: after a refusal (an unlock prompt cancelled, a locked keyring without a prompt) or
// while no store answers (no session bus, the service gone), the store is followed until it serves again: the
// Secret Service tells when a collection changes, its lock included, and the default collection's lock is also
// asked every few seconds, in case that notice cannot be followed or a store comes only now. Once the default
// collection is open the store serves again. Lives on the store's thread.
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

namespace vestria::platform {

class UnlockFollower : public QObject {
  Q_OBJECT
 public:
  UnlockFollower();
  // Starts following (again); nothing when it follows already.
  void start();

 private slots:
  void collection_changed(const QDBusObjectPath &path);

 private:
  // Subscribes to the store's notice once a session bus is there; says so when that cannot be done.
  void subscribe();
  // Asks whether the default collection is open; `by_notice`: after the store's notice.
  void ask(bool by_notice);
  void stop();

  bool following_ = false;
  bool subscribed_ = false;
  int subscribed_on_ = 0;  // the connection it subscribed on
  bool said_ = false;
  // The asking itself saw the store away or locked: a later open collection is a change, not the state a
  // refusal started from (a store that refuses with its collection open would be asked again and again).
  bool seen_away_ = false;
  QTimer poll_;
};

} // namespace vestria::platform
