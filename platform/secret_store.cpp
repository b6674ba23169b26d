#include "platform/secret_store.h"
#include "platform/unlock_follower.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace vestria::platform {
namespace {

constexpr const char *kService = "VestriaEnterprise";
constexpr int kJobTimeoutMs = 5000;

std::atomic<bool> g_given_up{false};
// The store is there but refused or did not answer (locked, the user said no), as opposed to no store at all.
std::atomic<bool> g_refused{false};

// The session bus's address: the one given, else the user's bus socket in the runtime folder; empty when there
// is none (headless machines, CI): then the bus library must not try to start one.
QString session_bus_address() {
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return QString::fromLocal8Bit(address);
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
  std::error_code ec;
  if (!std::filesystem::is_socket(socket, ec)) return {};
  // A D-Bus address escapes every byte but a few with %XX.
  QString escaped;
  for (const char c : socket.string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*')
      escaped += QLatin1Char(c);
    else
      escaped += QStringLiteral("%%%1").arg(u, 2, 16, QLatin1Char('0'));
  }
  return QStringLiteral("unix:path=") + escaped;
}

bool session_bus_present() { return !session_bus_address().isEmpty(); }

void follow_unlock();

void give_up(const QKeychain::Job &job, bool say_why) {
  if (say_why) {
    g_refused = true;
    follow_unlock();
  }
  if (g_given_up.exchange(true)) return;
  if (say_why)
    std::fprintf(stderr, "密钥库不可用，本次运行改用本机密钥文件：%s\n", job.errorString().toUtf8().constData());
}

// Called with a job that answered after its caller had given up on it.
using LateAnswer = void (*)(QKeychain::Job &);

// Runs `job` to its end on the store's thread, waiting at most kJobTimeoutMs; the job back when it ended, null
// when it did not. The store keeps a pointer to a pending job and answers it however late (an unlock prompt
// answered minutes later, a store that goes away): such a job lives on until then, hands its answer to `late`
// and deletes itself.
template <typename J>
std::unique_ptr<J> run_job(std::unique_ptr<J> job, LateAnswer late = nullptr) {
  job->setAutoDelete(false);
  QEventLoop loop;
  // Shared with the job's handler, which may run long after this frame is gone.
  auto waiting = std::make_shared<QEventLoop *>(&loop);
  bool finished = false;
  bool *finished_flag = &finished;
  QObject::connect(job.get(), &QKeychain::Job::finished, job.get(), [waiting, finished_flag, late](QKeychain::Job *j) {
    if (*waiting != nullptr) {
      *finished_flag = true;
      (*waiting)->quit();
      return;
    }
    if (late != nullptr) late(*j);
    j->deleteLater();
  });
  QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
  job->start();
  if (!finished) loop.exec();
  *waiting = nullptr;
  if (finished) return job;
  (void)job.release();  // now owned by its handler above
  return nullptr;
}

std::mutex g_late_mutex;
std::function<void()> g_late_handler;
// The store served again while nobody waited for it: the next handler installed is told at once.
bool g_served_unheard = false;

// The store serves again (a late answer, an unlock): whoever waits for it is told.
void serves_again(const char *why) {
  g_given_up = false;
  g_refused = false;
  std::fprintf(stderr, "%s\n", why);
  std::function<void()> handler;
  {
    std::lock_guard lock(g_late_mutex);
    handler = g_late_handler;
    g_served_unheard = !handler;
  }
  if (handler) handler();
}

// A read that timed out found the secret after all.
void late_read(QKeychain::Job &job) {
  if (job.error() != QKeychain::NoError) return;
  serves_again("密钥库已应答，恢复使用");
}

const QString kSecretsService = QStringLiteral("org.freedesktop.secrets");
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretsInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kChanged = QStringLiteral("CollectionChanged");
// How often the store is asked while it is followed.
constexpr int kAskEveryMs = 2000;

// The store's own connection to the session bus (store's thread), made again while it is not connected, to the
// address of now: the toolkit's shared connection and the bus library keep what they found first (the toolkit's
// start-up looks for a bus too), and a bus that comes only later (a desktop session started late) must still be
// reached.
int g_bus_generation = 0;
QDBusConnection store_bus() {
  static const QString name = QStringLiteral("vestria-secret-store");
  QDBusConnection bus(name);
  if (bus.isConnected()) return bus;
  QDBusConnection::disconnectFromBus(name);
  ++g_bus_generation;
  return QDBusConnection::connectToBus(session_bus_address(), name);
}

QDBusMessage default_collection_locked_query() {
  QDBusMessage get = QDBusMessage::createMethodCall(kSecretsService, kSecretsPath + QStringLiteral("/aliases/default"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
  return get;
}

} // namespace

UnlockFollower::UnlockFollower() {
  poll_.setInterval(kAskEveryMs);
  connect(&poll_, &QTimer::timeout, this, [this] { ask(false); });
}

void UnlockFollower::start() {
  if (following_) return;
  following_ = true;
  seen_away_ = false;
  poll_.start();
  ask(false);
}

void UnlockFollower::subscribe() {
  QDBusConnection bus = store_bus();
  if (subscribed_ && subscribed_on_ == g_bus_generation) return;
  // The notice's argument is an object path: without its type known to the meta-type system, connect refuses.
  qRegisterMetaType<QDBusObjectPath>();
  subscribed_ = bus.connect(kSecretsService, kSecretsPath, kSecretsInterface, kChanged, this,
                            SLOT(collection_changed(QDBusObjectPath)));
  subscribed_on_ = g_bus_generation;
  if (!subscribed_ && !std::exchange(said_, true))
    std::fprintf(stderr, "无法接收密钥库的解锁通知，改为每 %d 秒询问一次密钥库\n", kAskEveryMs / 1000);
}

void UnlockFollower::collection_changed(const QDBusObjectPath &) { ask(true); }

void UnlockFollower::ask(bool by_notice) {
  if (!following_) return;
  if (!session_bus_present()) {
    seen_away_ = true;
    return;
  }
  subscribe();
  auto *call =
      new QDBusPendingCallWatcher(store_bus().asyncCall(default_collection_locked_query(), kJobTimeoutMs), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this, by_notice](QDBusPendingCallWatcher *done) {
    done->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *done;
    if (!following_) return;
    if (reply.isError() || reply.value().variant().toBool()) {
      seen_away_ = true;
      return;
    }
    if (!by_notice && !seen_away_) return;
    stop();
    serves_again("密钥库已解锁，恢复使用");
  });
}

void UnlockFollower::stop() {
  following_ = false;
  poll_.stop();
  if (subscribed_)
    store_bus().disconnect(kSecretsService, kSecretsPath, kSecretsInterface, kChanged, this,
                                             SLOT(collection_changed(QDBusObjectPath)));
  subscribed_ = false;
}

namespace {

// Whether the default collection (the one the store's entries live in) is locked. A read there answers "not
// found" when its unlock prompt is cancelled or cannot show, as if the entry did not exist.
bool default_collection_locked() {
  const QDBusReply<QDBusVariant> reply =
      store_bus().call(default_collection_locked_query(), QDBus::Block, kJobTimeoutMs);
  return reply.isValid() && reply.value().variant().toBool();
}

// Called on the store's thread.
void follow_unlock() {
  static UnlockFollower *follower = new UnlockFollower;  // on the store's thread, lives with it
  follower->start();
}

SecretResult read_here(const std::string &name) {
  auto started = std::make_unique<QKeychain::ReadPasswordJob>(QString::fromLatin1(kService));
  started->setKey(QString::fromStdString(name));
  const auto job = run_job(std::move(started), late_read);
  if (!job) {
    g_given_up = true;
    g_refused = true;
    follow_unlock();
    std::fprintf(stderr, "密钥库无应答，本次运行改用本机密钥文件\n");
    return {};
  }
  switch (job->error()) {
    case QKeychain::NoError: {
      const QByteArray data = job->binaryData();
      return {SecretStatus::Ok, std::string(data.constData(), static_cast<std::size_t>(data.size()))};
    }
    case QKeychain::EntryNotFound:
      if (default_collection_locked()) {
        g_given_up = true;
        g_refused = true;
        follow_unlock();
        std::fprintf(stderr, "密钥库已锁定，本次运行改用本机密钥文件\n");
        return {};
      }
      return {SecretStatus::NotFound, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      give_up(*job, false);
      return {};
    default:
      give_up(*job, true);
      return {};
  }
}

bool write_here(const std::string &name, const std::string &value) {
  auto started = std::make_unique<QKeychain::WritePasswordJob>(QString::fromLatin1(kService));
  started->setKey(QString::fromStdString(name));
  started->setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  const auto job = run_job(std::move(started));
  if (!job) {
    g_given_up = true;
    g_refused = true;
    follow_unlock();
    return false;
  }
  if (job->error() == QKeychain::NoError) return true;
  give_up(*job, job->error() != QKeychain::NoBackendAvailable && job->error() != QKeychain::NotImplemented);
  return false;
}

bool delete_here(const std::string &name) {
  auto started = std::make_unique<QKeychain::DeletePasswordJob>(QString::fromLatin1(kService));
  started->setKey(QString::fromStdString(name));
  const auto job = run_job(std::move(started));
  if (!job) {
    g_given_up = true;
    g_refused = true;
    follow_unlock();
    return false;
  }
  return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

// The store's exchanges run on a thread of their own with its own event loop: no caller's loop (the UI's
// above all) is ever entered to wait for the store, and callers on any thread wait a bounded time.
QThread *store_thread() {
  static QThread *thread = [] {
    auto *t = new QThread;  // lives until the application object goes (see below), never destroyed
    t->setObjectName(QStringLiteral("secret-store"));
    t->start();
    qAddPostRoutine([] {
      QThread *self = store_thread();
      self->quit();
      self->wait(kJobTimeoutMs);
    });
    return t;
  }();
  return thread;
}

template <typename R, typename F>
R on_store_thread(F body, R unreachable) {
  if (g_given_up || !session_bus_present()) return unreachable;
  QCoreApplication *app = QCoreApplication::instance();
  if (app == nullptr) return unreachable;
  QThread *thread = store_thread();
  if (QThread::currentThread() == thread) return body();
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> future = promise->get_future();
  // The context object lives on the store's thread, so the body runs there.
  auto *context = new QObject;
  context->moveToThread(thread);
  QMetaObject::invokeMethod(
      context,
      [promise, body, context] {
        promise->set_value(body());
        context->deleteLater();
      },
      Qt::QueuedConnection);
  if (future.wait_for(std::chrono::milliseconds(kJobTimeoutMs + 1000)) != std::future_status::ready) {
    g_given_up = true;
    g_refused = true;
    return unreachable;
  }
  return future.get();
}

} // namespace

SecretResult read_secret(const std::string &name) {
  return on_store_thread<SecretResult>([name] { return read_here(name); }, SecretResult{});
}

bool write_secret(const std::string &name, const std::string &value) {
  return on_store_thread<bool>([name, value] { return write_here(name, value); }, false);
}

bool delete_secret(const std::string &name) {
  return on_store_thread<bool>([name] { return delete_here(name); }, false);
}

void set_late_secret_handler(std::function<void()> handler) {
  std::function<void()> tell;
  bool waits = false;
  {
    std::lock_guard lock(g_late_mutex);
    g_late_handler = std::move(handler);
    if (g_late_handler && std::exchange(g_served_unheard, false)) tell = g_late_handler;
    waits = g_late_handler && !tell;
  }
  if (tell) {
    tell();
    return;
  }
  // Someone waits for a store that is away or refused: follow it until it serves (however it went away).
  if (waits && (g_given_up || g_refused || !session_bus_present()) && QCoreApplication::instance() != nullptr) {
    auto *context = new QObject;
    context->moveToThread(store_thread());
    QMetaObject::invokeMethod(
        context,
        [context] {
          follow_unlock();
          context->deleteLater();
        },
        Qt::QueuedConnection);
  }
}

bool secret_store_given_up() { return g_given_up; }

bool secret_store_refused() { return g_refused; }

} // namespace vestria::platform

