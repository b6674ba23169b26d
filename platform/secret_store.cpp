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
  if (g_given_up.exchange(true)) return;
  if (say_why)
    std::fprintf(stderr, "密钥库不可用，本次运行改用本机密钥文件：%s\n", job.errorString().toUtf8().constData());
}

// Runs `job` to its end on this (the application's) thread, at most kJobTimeoutMs.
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

// The store's replies arrive through the application thread's event loop: run there, and from another thread
// wait for it a bounded time (the UI thread never waits for a worker, so this cannot deadlock).
template <typename R, typename F>
R on_app_thread(F body, R unreachable) {
  if (g_given_up || !session_bus_present()) return unreachable;
  QCoreApplication *app = QCoreApplication::instance();
  if (app == nullptr) return unreachable;
  if (QThread::currentThread() == app->thread()) return body();
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> future = promise->get_future();
  QMetaObject::invokeMethod(app, [promise, body] { promise->set_value(body()); }, Qt::QueuedConnection);
  if (future.wait_for(std::chrono::milliseconds(kJobTimeoutMs + 1000)) != std::future_status::ready) {
    g_given_up = true;
    return unreachable;
  }
  return future.get();
}

} // namespace

SecretResult read_secret(const std::string &name) {
  return on_app_thread<SecretResult>([name] { return read_here(name); }, SecretResult{});
}

bool write_secret(const std::string &name, const std::string &value) {
  return on_app_thread<bool>([name, value] { return write_here(name, value); }, false);
}

bool delete_secret(const std::string &name) {
  return on_app_thread<bool>([name] { return delete_here(name); }, false);
}

bool secret_store_given_up() { return g_given_up; }

} // namespace vestria::platform
