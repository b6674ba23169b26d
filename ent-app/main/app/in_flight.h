// Actions in flight by key (a run, a task): a second press for a key that is still in flight sends nothing,
// presses for other keys go out at once. Pressed on the UI thread, released by the worker when its exchange
// is over (so a window that closes meanwhile leaves no key behind).
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace vestria {

class InFlight {
 public:
  // False when `key` is already in flight; otherwise marks it.
  bool begin(const std::string &key) {
    std::lock_guard lock(mutex_);
    return keys_.insert(key).second;
  }
  void end(const std::string &key) {
    std::lock_guard lock(mutex_);
    keys_.erase(key);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> keys_;
};

// Ends `key` of `keys` when it goes out of scope, however the worker body leaves.
class InFlightRelease {
 public:
  InFlightRelease(InFlight &keys, std::string key) : keys_(keys), key_(std::move(key)) {}
  ~InFlightRelease() { keys_.end(key_); }
  InFlightRelease(const InFlightRelease &) = delete;
  InFlightRelease &operator=(const InFlightRelease &) = delete;

 private:
  InFlight &keys_;
  std::string key_;
};

} // namespace vestria
