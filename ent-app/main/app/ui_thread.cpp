#include "ent-app/main/app/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <exception>
#include <mutex>

#include "ent-app/api/api_client.h"
#include "platform/thread_priority.h"

namespace vestria {
namespace {

// The object that receives posted work; cleared under the mutex when the application object goes away, so a
// late worker never posts to a destroyed object.
struct Dispatch {
  std::mutex mutex;
  QObject *target = nullptr;
};

Dispatch &dispatch() {
  static Dispatch *d = new Dispatch;  // never destroyed: detached workers may post during exit
  return *d;
}

} // namespace

App *WeakWindow::upgrade() const {
  if (std::this_thread::get_id() != thread_) return nullptr;
  return app_.data();
}

void init_ui_dispatch() {
  QCoreApplication *qapp = QCoreApplication::instance();
  if (qapp == nullptr) return;
  Dispatch &d = dispatch();
  {
    std::lock_guard lock(d.mutex);
    d.target = qapp;
  }
  QObject::connect(qapp, &QObject::destroyed, [] {
    Dispatch &dd = dispatch();
    std::lock_guard lock(dd.mutex);
    dd.target = nullptr;
  });
}

void post_to_ui(const WeakWindow &window, std::function<void(App &)> closure) {
  Dispatch &d = dispatch();
  std::lock_guard lock(d.mutex);
  if (d.target == nullptr) return;
  QMetaObject::invokeMethod(
      d.target,
      [window, closure = std::move(closure)] {
        if (App *app = window.upgrade()) closure(*app);
      },
      Qt::QueuedConnection);
}

namespace {
std::atomic<int> g_running_workers{0};
} // namespace

void start_worker(std::function<void()> body) {
  ++g_running_workers;
  try {
    std::thread([body = std::move(body)] {
      platform::lower_this_thread_priority();
      // A worker reports its own failures through its page; an escaping exception must not end the process.
      try {
        body();
      } catch (...) {
      }
      --g_running_workers;
    }).detach();
  } catch (...) {
    // No thread could be started (the callers report it): no worker runs.
    --g_running_workers;
    throw;
  }
}

int running_workers() { return g_running_workers.load(); }


} // namespace vestria
