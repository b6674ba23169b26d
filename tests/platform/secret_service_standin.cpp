// A stand-in Secret Service on the session bus that holds the first call it gets: after the given time it
// answers it (with a refusal; the store's every later call is answered at once the same way) or ends without
// answering. Prints "ready" once it owns the name, then "answered" or "ending".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class HeldService : public QDBusVirtualObject {
public:
  HeldService(bool answer, int hold_ms) : answer_(answer), hold_ms_(hold_ms) {}

  QString introspect(const QString &) const override { return {}; }

  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    const QDBusMessage refusal =
        message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("refused"));
    if (held_) {
      QDBusConnection(connection).send(refusal);
      return true;
    }
    held_ = true;
    message.setDelayedReply(true);
    QTimer::singleShot(hold_ms_, [this, refusal, connection] {
      if (!answer_) {
        std::puts("ending");
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return;
      }
      QDBusConnection(connection).send(refusal);
      std::puts("answered");
      std::fflush(stdout);
    });
    return true;
  }

private:
  bool answer_;
  int hold_ms_;
  bool held_ = false;
};

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3 || (std::strcmp(argv[1], "answer") != 0 && std::strcmp(argv[1], "end") != 0)) {
    std::fprintf(stderr, "usage: %s answer|end HOLD_MS\n", argv[0]);
    return 2;
  }
  HeldService service(std::strcmp(argv[1], "answer") == 0, std::atoi(argv[2]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
    std::fprintf(stderr, "cannot serve on the session bus\n");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
