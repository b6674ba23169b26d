// Presses in flight by key (a run, a task, a file): a second press for a key that is still held sends nothing,
// presses for other keys go out at once. A key is held from the press until the page has shown the answer's
// outcome, so the second click of a double click is not taken for a new press once a quick answer is in.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace vestria {

class App;

// One press's claim on its key; the key is free again once the last copy is gone, on whatever thread (a
// closure dropped with its window lets it go too).
using InFlightHold = std::shared_ptr<const void>;

class InFlight {
 public:
  // The hold of `key`, or null when `key` is already held.
  InFlightHold claim(const std::string &key) {
    std::shared_ptr<Keys> keys = keys_;
    {
      std::lock_guard lock(keys->mutex);
      if (!keys->held.insert(key).second) return nullptr;
    }
    return std::make_shared<const Release>(std::move(keys), key);
  }

 private:
  struct Keys {
    std::mutex mutex;
    std::set<std::string> held;
  };
  struct Release {
    Release(std::shared_ptr<Keys> k, std::string name) : keys(std::move(k)), key(std::move(name)) {}
    ~Release() {
      std::lock_guard lock(keys->mutex);
      keys->held.erase(key);
    }
    Release(const Release &) = delete;
    Release &operator=(const Release &) = delete;
    std::shared_ptr<Keys> keys;
    std::string key;
  };
  std::shared_ptr<Keys> keys_ = std::make_shared<Keys>();
};

// How long a press stays held after an answer that no reload follows: the time to read the outcome.
inline constexpr int kQuietAfterAnswerMs = 1000;

// UI thread: lets `hold` go kQuietAfterAnswerMs from now (at once when the window goes).
void release_after_quiet(App &app, InFlightHold hold);
// UI thread: lets `hold` go once the next load of page slot `slot` has shown its outcome; a reload that never
// reports keeps it no longer than a few client time-outs.
void release_when_page_shown(App &app, int slot, InFlightHold hold);

} // namespace vestria
