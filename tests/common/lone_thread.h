// The end of a test program: waits for the threads Qt and the graphics driver leave behind (image readers, the
// font loader, rasteriser workers) to end, then, in the sanitized tree, runs the leak check there and then. Run
// at exit instead, the check walks the threads that static destructors are still ending and its tracer crashes.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vestria::test {

// The names of this program's threads, the calling one included.
inline std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name;
    std::getline(std::ifstream(it->path() / "comm"), name);
    names.push_back(name);
  }
  return names;
}

// Threads that end only with the process: GLib's main-context, D-Bus and worker-pool threads (the keyring's
// library starts them), idle in a wait of their own.
inline bool lives_with_the_process(const std::string &name) {
  return name == "gmain" || name == "gdbus" || name.rfind("pool", 0) == 0;
}

// Returns once this is the program's last thread, or after `limit` (then it says which are left).
inline void wait_for_lone_thread(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  auto others = [] {
    int n = -1;  // the calling thread
    for (const std::string &name : thread_names()) n += lives_with_the_process(name) ? 0 : 1;
    return n;
  };
  while (others() > 0) {
    if (std::chrono::steady_clock::now() >= end) {
      std::string left;
      for (const std::string &name : thread_names()) left += " " + name;
      std::fprintf(stderr, "threads still running at the end:%s\n", left.c_str());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The status a test program's main returns, once its application object is gone.
inline int end_test_program(int status) {
  wait_for_lone_thread();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();  // a leak ends the program here with the sanitizer's status; at exit it does not run again
#endif
  return status;
}

} // namespace vestria::test
