// Weak window handles and the hand-back of worker results to the UI thread.
#pragma once

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "ent-app/main/app/app.h"

namespace vestria {

// A weak reference to the window plus the identity of the thread that made it (always the UI thread).
// It yields the window only on that thread and only while the window exists.
class WeakWindow {
 public:
  WeakWindow() = default;
  explicit WeakWindow(App &app) : app_(&app), thread_(std::this_thread::get_id()) {}
  App *upgrade() const;

 private:
  QPointer<App> app_;
  std::thread::id thread_;
};

// A callback handler whose body runs only while `weak` still upgrades (on the UI thread, window alive):
// guarded<QString>(weak, [](App &a, const QString &text) { ... }).
template <typename... Args, typename F>
std::function<void(Args...)> guarded(const WeakWindow &weak, F body) {
  return [weak, body = std::move(body)](Args... args) {
    if (App *app = weak.upgrade()) body(*app, args...);
  };
}

// Must be called once on the UI thread once the application object exists; until then (and after the
// application object is gone) every post is dropped.
void init_ui_dispatch();

// Queues `closure` for the UI thread; it runs there only if `window` still upgrades. Never fails.
void post_to_ui(const WeakWindow &window, std::function<void(App &)> closure);

// Starts a detached worker. Every exception is caught: an escaping one would end the process.
void start_worker(std::function<void()> body);

// How many workers have started and not yet ended.
int running_workers();


} // namespace vestria
