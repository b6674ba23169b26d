#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

namespace vestria::platform {
namespace {

constexpr const char *kService = "VestriaEnterprise";
constexpr int kJobTimeoutMs = 5000;

std::atomic<bool> g_given_up{false};
// The store is there but refused or did not answer (locked, the user said no), as opposed to no store at all.
std::atomic<bool> g_refused{false};

// No session bus at all (headless machines, CI): do not let the bus library try to start one.
bool session_bus_present() {
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  std::error_code ec;
  return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

void give_up(const QKeychain::Job &job, bool say_why) {
  if (say_why) g_refused = true;
  if (g_given_up.exchange(true)) return;
  if (say_why)
    std::fprintf(stderr, "密钥库不可用，本次运行改用本机密钥文件：%s\n", job.errorString().toUtf8().constData());
}

// Runs `job` to its end on the store's thread, at most kJobTimeoutMs.
bool run_job(QKeychain::Job &job) {
  job.setAutoDelete(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec();
  return finished;
}

SecretResult read_here(const std::string &name) {
  QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
  job.setKey(QString::fromStdString(name));
  if (!run_job(job)) {
    g_given_up = true;
    g_refused = true;
    std::fprintf(stderr, "密钥库无应答，本次运行改用本机密钥文件\n");
    return {};
  }
  switch (job.error()) {
    case QKeychain::NoError: {
      const QByteArray data = job.binaryData();
      return {SecretStatus::Ok, std::string(data.constData(), static_cast<std::size_t>(data.size()))};
    }
    case QKeychain::EntryNotFound:
      return {SecretStatus::NotFound, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      give_up(job, false);
      return {};
    default:
      give_up(job, true);
      return {};
  }
}

bool write_here(const std::string &name, const std::string &value) {
  QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
  job.setKey(QString::fromStdString(name));
  job.setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  if (!run_job(job)) {
    g_given_up = true;
    g_refused = true;
    return false;
  }
  if (job.error() == QKeychain::NoError) return true;
  give_up(job, job.error() != QKeychain::NoBackendAvailable && job.error() != QKeychain::NotImplemented);
  return false;
}

bool delete_here(const std::string &name) {
  QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
  job.setKey(QString::fromStdString(name));
  if (!run_job(job)) return false;
  return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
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

bool secret_store_given_up() { return g_given_up; }

bool secret_store_refused() { return g_refused; }

} // namespace vestria::platform
