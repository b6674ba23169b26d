// scripts/bench: runs the program and the toolkit's floor side by side, each figure as the median of several
// runs and as a ratio to the floor measured in the same run.
//   vestria-bench [runs]     (default 5; needs a display: scripts/bench starts Xvfb)
//   vestria-bench shots DIR  screenshots of the login screen, the cockpit and two pages into DIR
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/sample_platform/sample_platform.h"

extern char **environ;

namespace {

long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `program` with the probe preloaded; `on_line` sees each stdout line. Ends it after `limit_s`.
void run(const char *program, const std::map<std::string, std::string> &env_extra, int limit_s,
         const std::function<void(const std::string &)> &on_line) {
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    if (env_extra.count(key) == 0) env.push_back(kv);
  }
  for (const auto &[k, v] : env_extra) env.push_back(k + "=" + v);
  env.emplace_back();  // BENCH_T0_NS, taken right before the spawn
  std::vector<char *> envp;
  for (auto &s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string prog = program;
  char *argv[] = {prog.data(), nullptr};

  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid = -1;
  std::string t0 = "BENCH_T0_NS=" + std::to_string(now_ns());
  envp[envp.size() - 2] = t0.data();
  const int rc = posix_spawn(&pid, program, &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    std::fprintf(stderr, "cannot start %s\n", program);
    return;
  }
  std::string buffer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[4096];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = buffer.find('\n')) != std::string::npos) {
      on_line(buffer.substr(0, nl));
      buffer.erase(0, nl + 1);
    }
  }
  close(out[0]);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

double number_after(const std::string &line, const std::string &key) {
  const auto at = line.find(key);
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + key.size());
}

// One figure against its floor: the medians, their ratio and whether the ratio is within `limit` (0: none).
void print(const char *what, const std::vector<double> &app, const std::vector<double> &floor, const char *unit,
           double limit) {
  const double a = median(app), f = median(floor), r = f > 0 ? a / f : 0.0;
  std::printf("%-44s %9.1f %s  floor %9.1f %s  ratio %5.2fx", what, a, unit, f, unit, r);
  if (limit > 0) std::printf("  target <= %.1fx %s", limit, r <= limit ? "met" : "NOT met");
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  const bool shots = argc > 2 && std::strcmp(argv[1], "shots") == 0;
  const int runs = shots ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  vestria::sample::SamplePlatform platform;
  if (platform.start() <= 0) {
    std::fprintf(stderr, "sample platform did not start\n");
    return 1;
  }
  const std::string preload = BENCH_PROBE;
  std::vector<double> start_app, start_floor, start_stored, rss_login, rss_floor, rss_cockpit, rss_stored, gaps;
  std::vector<double> splash_end, splash_idle, stored_end, big_idle;
  std::map<int, std::vector<double>> page_gaps, big_open, big_scroll;
  for (int i = 0; i < runs; ++i) {
    // A fresh home per run and per login: no stored session, no guide marker, except where one is meant.
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("vestria-bench-" + std::to_string(getpid()) + "-" + std::to_string(i));
    std::filesystem::create_directories(home);
    auto home_env = [&](const std::filesystem::path &h) {
      return std::map<std::string, std::string>{
          {"LD_PRELOAD", preload},
          {"HOME", h.string()},
          {"XDG_CONFIG_HOME", (h / "config").string()},
          {"XDG_DATA_HOME", (h / "data").string()},
          {"VESTRIA_ENT_BASE", platform.base_url()},
          {"PEXO_UPDATE_URL", "http://127.0.0.1:9/latest.json"},
      };
    };
    auto with_mode = [&](const char *mode, const std::filesystem::path &h) {
      auto env = home_env(h);
      env["BENCH_MODE"] = mode;
      return env;
    };
    if (shots) {
      auto env = with_mode("shots", home);
      env["BENCH_SHOTS"] = argv[2];
      run(BENCH_APP, env, 60, [](const std::string &l) { std::printf("%s\n", l.c_str()); });
      std::filesystem::remove_all(home);
      return 0;
    }
    auto collect = [](std::vector<double> &into, const char *key, const char *field) {
      return [&into, key, field](const std::string &line) {
        if (line.rfind(key, 0) == 0) into.push_back(number_after(line, field));
      };
    };
    run(BENCH_FLOOR, with_mode("startup", home), 30, collect(start_floor, "BENCH-FIRST-FRAME", "ms="));
    run(BENCH_APP, with_mode("startup", home), 30, collect(start_app, "BENCH-FIRST-FRAME", "ms="));
    run(BENCH_FLOOR, with_mode("memory", home), 30, [&](const std::string &l) {
      if (l.rfind("BENCH-RSS login", 0) == 0) rss_floor.push_back(number_after(l, "kb=") / 1024);
    });
    platform.reset();
    run(BENCH_APP, with_mode("splash", home), 30, [&](const std::string &l) {
      if (l.rfind("BENCH-SPLASH-END", 0) == 0) splash_end.push_back(number_after(l, "ms="));
      if (l.rfind("BENCH-IDLE", 0) == 0) splash_idle.push_back(number_after(l, "ms="));
    });
    // The memory run logs in, which stores the session the stored-session runs below start with.
    const std::filesystem::path stored = home / "stored";
    std::filesystem::create_directories(stored);
    std::filesystem::create_directories(home / "frames");
    std::filesystem::create_directories(home / "big");
    run(BENCH_APP, with_mode("memory", stored), 60, [&](const std::string &l) {
      if (l.rfind("BENCH-RSS login", 0) == 0) rss_login.push_back(number_after(l, "kb=") / 1024);
      if (l.rfind("BENCH-RSS cockpit", 0) == 0) rss_cockpit.push_back(number_after(l, "kb=") / 1024);
    });
    platform.reset();
    run(BENCH_APP, with_mode("startup", stored), 30, collect(start_stored, "BENCH-FIRST-FRAME", "ms="));
    run(BENCH_APP, with_mode("stored", stored), 60, [&](const std::string &l) {
      if (l.rfind("BENCH-SPLASH-END", 0) == 0) stored_end.push_back(number_after(l, "ms="));
      if (l.rfind("BENCH-RSS stored", 0) == 0) rss_stored.push_back(number_after(l, "kb=") / 1024);
    });
    platform.reset();
    double worst = 0;
    run(BENCH_APP, with_mode("frames", home / "frames"), 120, [&](const std::string &l) {
      if (l == "BENCH-LOGGED-IN") {
        vestria::sample::Fault slow;
        slow.path = "*";
        slow.delay_ms = 5000;
        platform.set_fault(slow);
      }
      if (l.rfind("BENCH-GAP", 0) == 0) {
        const int page = static_cast<int>(number_after(l, "page="));
        const double ms = number_after(l, "ms=");
        page_gaps[page].push_back(ms);
        worst = std::max(worst, ms);
      }
    });
    platform.reset();
    run(BENCH_APP, with_mode("big", home / "big"), 600, [&](const std::string &l) {
      if (l == "BENCH-LOGGED-IN") platform.set_list_rows(10000);
      if (l.rfind("BENCH-IDLE", 0) == 0) big_idle.push_back(number_after(l, "ms="));
      if (l.rfind("BENCH-BIG", 0) == 0) {
        const int page = static_cast<int>(number_after(l, "page="));
        big_open[page].push_back(number_after(l, "open="));
        big_scroll[page].push_back(number_after(l, "scroll="));
      }
    });
    platform.reset();
    gaps.push_back(worst);
    std::filesystem::remove_all(home);
    std::fprintf(stderr, "run %d of %d done\n", i + 1, runs);
  }
  std::printf("median of %d runs; a frame figure's floor is twice the median idle frame of the same runs\n", runs);
  print("1. start-up, exec to first frame", start_app, start_floor, "ms", 1.3);
  print("1. start-up with a stored session", start_stored, start_floor, "ms", 1.3);
  std::vector<double> two_idle, two_big_idle;
  for (double v : splash_idle) two_idle.push_back(2 * v);
  for (double v : big_idle) two_big_idle.push_back(2 * v);
  print("1. splash gone to login screen drawn", splash_end, two_idle, "ms", 1.0);
  print("1. splash gone to workspace drawn (stored)", stored_end, two_idle, "ms", 1.0);
  print("2. resident memory, login screen", rss_login, rss_floor, "MB", 1.5);
  print("2. resident memory, cockpit loaded", rss_cockpit, rss_floor, "MB", 1.8);
  print("2. resident memory, cockpit (stored session)", rss_stored, rss_floor, "MB", 1.8);
  std::printf("3. 10,000-row lists: longest frame gap of a page's first open, then of scrolling it through\n");
  for (const auto &[page, v] : big_open) {
    const std::string open = "   page " + std::to_string(page) + " first open";
    const std::string scroll = "   page " + std::to_string(page) + " scrolling";
    print(open.c_str(), v, two_big_idle, "ms", 1.0);
    print(scroll.c_str(), big_scroll[page], two_big_idle, "ms", 1.0);
  }
  std::printf("4. longest frame gap while a page loads (answers delayed 5 s):\n");
  for (const auto &[page, v] : page_gaps) std::printf("   page %d  %8.1f ms\n", page, median(v));
  std::printf("   worst page  %8.1f ms\n", median(gaps));
  return 0;
}
