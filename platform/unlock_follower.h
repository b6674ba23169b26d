// Inside the secret store: after a refusal (an unlock prompt cancelled, a locked keyring without a prompt), the
// Secret Service tells when a collection changes, its lock included; once the default collection is open the
// store serves again. Lives on the store's thread.
#pragma once

#include <QDBusObjectPath>
#include <QObject>

namespace vestria::platform {

class UnlockFollower : public QObject {
  Q_OBJECT
 public:
  void start();

 private slots:
  void collection_changed(const QDBusObjectPath &path);

 private:
  bool following_ = false;
};

} // namespace vestria::platform
