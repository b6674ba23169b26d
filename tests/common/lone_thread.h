// Waits for the threads Qt leaves detached (its image readers, the font database's loader, a finished
// QThreadPool's workers) to end before a test program returns: the leak check at exit walks every thread's
// stack and crashes on one that is being torn down under it.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

namespace vestria::test {

inline int thread_count() {
  std::error_code ec;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// Returns once this is the program's last thread, or after `limit`.
inline void wait_for_lone_thread(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (thread_count() > 1 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace vestria::test
