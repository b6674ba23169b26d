// scripts/bench: runs the program and the toolkit's floor side by side, each figure as the median of several
// runs with its spread (min-max of the runs) and as a ratio to the floor measured in the same runs.
//   vestria-bench [runs]     (default 5; needs a display: scripts/bench starts Xvfb)
//   vestria-bench shots DIR  screenshots of the login screen, the cockpit and two pages into DIR
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/common/xvfb.h"
#include "tests/sample_platform/sample_platform.h"

extern char **environ;

namespace {

// The machine's monotonic clock, the same in every process: the wall clock can be stepped while a run goes on (a
// virtual machine's clock set right by its host), and a step would read as a frame gap.
long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Watches the X server from outside the program: the moment a top-level window of the window's size shows the
// picture in its middle row (a tenth of it differs from the window colour #08080A), read with GetImage every
// millisecond. That is when a user sees the first frame, whatever the program's renderer did before.
class PictureWatch {
 public:
  explicit PictureWatch(const char *display) : thread_([this, d = std::string(display ? display : "")] { look(d); }) {}
  ~PictureWatch() {
    stop_ = true;
    thread_.join();
  }
  long long seen_ns() const { return seen_; }

 private:
  static bool shows_picture(const std::uint8_t *pixels, int width) {
    int differ = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t *p = pixels + static_cast<std::size_t>(x) * 4;  // B, G, R, unused
      const int d = std::max({std::abs(p[0] - 0x0A), std::abs(p[1] - 0x08), std::abs(p[2] - 0x08)});
      if (d > 24) ++differ;
    }
    return differ * 10 > width;
  }

  void look(const std::string &display) {
    xcb_connection_t *c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
      xcb_disconnect(c);
      return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    while (!stop_ && seen_ == 0) {
      xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
      const int n = tree != nullptr ? xcb_query_tree_children_length(tree) : 0;
      const xcb_window_t *kids = tree != nullptr ? xcb_query_tree_children(tree) : nullptr;
      for (int i = 0; i < n && seen_ == 0; ++i) {
        xcb_get_window_attributes_reply_t *attr =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
        const bool viewable = attr != nullptr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attr);
        if (!viewable) continue;
        xcb_get_geometry_reply_t *geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), nullptr);
        const int w = geo != nullptr ? geo->width : 0, h = geo != nullptr ? geo->height : 0;
        std::free(geo);
        if (w < 1440 || h < 900) continue;
        xcb_get_image_reply_t *img = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, kids[i], 0, static_cast<int16_t>(h / 2),
                             static_cast<uint16_t>(w), 1, ~0u),
            nullptr);
        if (img != nullptr && xcb_get_image_data_length(img) >= w * 4 && shows_picture(xcb_get_image_data(img), w))
          seen_ = now_ns();
        std::free(img);
      }
      std::free(tree);
      if (seen_ == 0) usleep(1000);
    }
    xcb_disconnect(c);
  }

  std::atomic<bool> stop_{false};
  std::atomic<long long> seen_{0};
  std::thread thread_;
};

// Runs `program` with the probe preloaded; `on_line` sees each stdout line. Ends it after `limit_s`, or with
// `picture_ms` set, once its picture is on the X server: `*picture_ms` is the time from the spawn (-1: never).
void run(const char *program, const std::map<std::string, std::string> &env_extra, int limit_s,
         const std::function<void(const std::string &)> &on_line, double *picture_ms = nullptr) {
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
  std::unique_ptr<PictureWatch> watch;
  if (picture_ms != nullptr) {
    *picture_ms = -1;
    const auto display = env_extra.find("DISPLAY");
    watch = std::make_unique<PictureWatch>(display != env_extra.end() ? display->second.c_str() : std::getenv("DISPLAY"));
  }
  const long long spawned = now_ns();
  std::string t0 = "BENCH_T0_NS=" + std::to_string(spawned);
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (watch && *picture_ms < 0 && watch->seen_ns() != 0) {
      // Seen: the lines the program writes about that frame a moment later are read, then it ends.
      *picture_ms = (watch->seen_ns() - spawned) / 1000000.0;
      deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
    }
    pollfd p{out[0], POLLIN, 0};
    const int wait_ms = watch ? std::min<int>(2, static_cast<int>(left.count())) : static_cast<int>(left.count());
    const int ready = poll(&p, 1, wait_ms);
    if (ready == 0 && watch) continue;
    if (ready <= 0) break;
    char chunk[4096];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = buffer.find('\n')) != std::string::npos) {
      // BENCH_SMAPS=1: the program's memory breakdowns go to the driver's standard error as they come.
      if (buffer.rfind("BENCH-SMAPS", 0) == 0) std::fprintf(stderr, "%s\n", buffer.substr(0, nl).c_str());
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

// A run that could not measure a figure reports a negative value; it is left out (and counted).
std::vector<double> measured(const std::vector<double> &v) {
  std::vector<double> out;
  for (double x : v)
    if (x >= 0) out.push_back(x);
  return out;
}

std::string spread(const std::vector<double> &v) {
  if (v.empty()) return "(no run)";
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f-%.1f)", *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return text;
}

// The targets printed so far, and whether each is met, for the closing summary.
std::vector<std::pair<std::string, bool>> g_targets;

// One figure against its floor: the medians with their spreads, the ratio of the medians and whether it is within
// `limit` (0: none). `every_run`: the target holds only if the worst run is within it too.
void print(const char *what, const std::vector<double> &app_runs, const std::vector<double> &floor_runs,
           const char *unit, double limit, bool every_run = false) {
  if (app_runs.empty()) return;  // a group of runs left out (VESTRIA_BENCH_ONLY)
  const std::vector<double> app = measured(app_runs), floor = measured(floor_runs);
  const double a = median(app), f = median(floor), r = f > 0 ? a / f : 0.0;
  const double worst = app.empty() ? 0 : *std::max_element(app.begin(), app.end());
  const double rw = f > 0 ? worst / f : 0.0;
  std::printf("%-44s %8.1f %s %-15s floor %8.1f %s %-15s ratio %5.2fx", what, a, unit, spread(app).c_str(), f, unit,
              spread(floor).c_str(), r);
  if (every_run) std::printf(" (worst run %5.2fx)", rw);
  if (limit > 0 && (app.empty() || floor.empty())) {
    std::printf("  target <= %.1fx not measured", limit);
  } else if (limit > 0) {
    const bool met = (every_run ? rw : r) <= limit;
    std::printf("  target <= %.1fx %s", limit, met ? "met" : "NOT met");
    g_targets.emplace_back(what, met);
  }
  if (app.size() < app_runs.size()) std::printf("  [%zu runs measured nothing]", app_runs.size() - app.size());
  std::printf("\n");
}

// A figure without a floor: median and spread.
void print_plain(const char *what, const std::vector<double> &runs, const char *unit) {
  if (runs.empty()) return;
  const std::vector<double> v = measured(runs);
  std::printf("%-44s %8.1f %s %s\n", what, median(v), unit, spread(v).c_str());
}

// A CPU list as taskset takes it ("5", "4-5", "0,2-3"); false if it names none.
bool parse_cpus(const char *list, cpu_set_t &set) {
  CPU_ZERO(&set);
  bool any = false;
  for (const char *p = list; *p != '\0';) {
    char *end = nullptr;
    const long first = std::strtol(p, &end, 10);
    if (end == p || first < 0) return false;
    long last = first;
    if (*end == '-') {
      p = end + 1;
      last = std::strtol(p, &end, 10);
      if (end == p || last < first) return false;
    }
    for (long c = first; c <= last && c < CPU_SETSIZE; ++c) {
      CPU_SET(static_cast<int>(c), &set);
      any = true;
    }
    if (*end == '\0') break;
    if (*end != ',') return false;
    p = end + 1;
  }
  return any;
}

// A memory figure of several runs: resident, anonymous (the process's own) and proportional set sizes, in MB.
struct Memory {
  std::vector<double> rss, anon, pss;
  void add(const std::string &line) {
    rss.push_back(number_after(line, "kb=") / 1024);
    anon.push_back(number_after(line, "anon=") / 1024);
    pss.push_back(number_after(line, "pss=") / 1024);
  }
};

// The target is on anonymous memory; PSS and RSS are shown beside it.
void print_memory(const std::string &what, const Memory &app, const Memory &floor, double limit) {
  print((what + ", anonymous").c_str(), app.anon, floor.anon, "MB", limit);
  print("   ... PSS", app.pss, floor.pss, "MB", 0);
  print("   ... RSS", app.rss, floor.rss, "MB", 0);
}

// The page whose load parses and builds what a case of vestria-bench-builders measures (the workflows page
// loads both the flows and the pending approvals).
int builder_page(const std::string &name) {
  static const std::map<std::string, int> pages = {
      {"cockpit", 0},     {"agents", 1},    {"workflows", 2}, {"pending approvals", 2}, {"knowledge", 3},
      {"health", 4},      {"performance", 5}, {"decisions", 6}, {"solutions", 7},         {"members", 8},
      {"settings health", 9}};
  const auto it = pages.find(name);
  return it == pages.end() ? -1 : it->second;
}

// The page a row texts file of vestria-bench-builders stands for (the workflows page's is its flows').
int texts_page(const std::string &name) { return name == "pending approvals" ? -1 : builder_page(name); }

// The rows figures of several runs: anonymous memory in KB with the rows held and without, and the rows held.
struct Held {
  std::vector<double> with_kb, without_kb, rows_with, rows_without;
  // Bytes per row held, per run: what the rows add, divided by how many they are.
  std::vector<double> per_row_bytes() const {
    std::vector<double> out;
    for (std::size_t i = 0; i < with_kb.size() && i < without_kb.size() && i < rows_with.size(); ++i) {
      const double rows = rows_with[i] - (i < rows_without.size() ? rows_without[i] : 0);
      out.push_back(rows > 0 && with_kb[i] >= 0 && without_kb[i] >= 0 ? (with_kb[i] - without_kb[i]) * 1024 / rows : -1);
    }
    return out;
  }
};

} // namespace

int main(int argc, char **argv) {
  const bool shots = argc > 2 && std::strcmp(argv[1], "shots") == 0;
  const int runs = shots ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  vestria::sample::SamplePlatform platform;
  // VESTRIA_BENCH_PLATFORM_CPUS: the sample platform's threads run there, off the CPUs the program is measured
  // on (a user's platform is another machine); the programs started from here keep the driver's CPUs.
  cpu_set_t measured_cpus, platform_cpus;
  const char *platform_list = std::getenv("VESTRIA_BENCH_PLATFORM_CPUS");
  const bool own_cpus = platform_list != nullptr && *platform_list != '\0' &&
                        sched_getaffinity(0, sizeof measured_cpus, &measured_cpus) == 0 &&
                        parse_cpus(platform_list, platform_cpus) &&
                        sched_setaffinity(0, sizeof platform_cpus, &platform_cpus) == 0;
  if (platform_list != nullptr && *platform_list != '\0' && !own_cpus)
    std::fprintf(stderr, "VESTRIA_BENCH_PLATFORM_CPUS=%s not used: the platform shares the program's CPUs\n",
                 platform_list);
  const int port = platform.start();
  if (own_cpus) sched_setaffinity(0, sizeof measured_cpus, &measured_cpus);
  if (port <= 0) {
    std::fprintf(stderr, "sample platform did not start\n");
    return 1;
  }
  const std::string preload = BENCH_PROBE;
  // VESTRIA_BENCH_ONLY=frames,big …: only these groups of runs (startup, memory, stored, still, frames, big, rows,
  // work, list).
  const std::string only = std::getenv("VESTRIA_BENCH_ONLY") != nullptr ? std::getenv("VESTRIA_BENCH_ONLY") : "";
  auto wanted = [&only](const char *group) {
    if (only.empty()) return true;
    const std::string list = "," + only + ",";
    return list.find("," + std::string(group) + ",") != std::string::npos;
  };
  // The list floor is held against the big-list groups; it runs with any of them.
  const bool list_floor = wanted("list") || wanted("big") || wanted("rows") || wanted("work");
  // First frame: [0] the first start ever (fresh home and caches), [1] a second start with the same home.
  // "floor" is the bare Qt Quick window drawn by the program's renderer, "gl" the same window drawn with GL.
  std::vector<double> start_app[2], start_floor[2], start_gl[2], start_widgets[2], start_stored, gaps;
  std::vector<double> probe_app[2], probe_floor[2];
  Memory mem_login, mem_floor, mem_gl, mem_widgets, mem_cockpit, mem_stored, mem_after, mem_after_big, mem_work;
  std::vector<double> splash_end, splash_idle, stored_end, big_idle, floor_idle, gl_idle;
  std::map<int, std::vector<double>> page_gaps, big_open, big_scroll, big_rows, rows_drawn, rows_made, parse_build;
  std::map<int, std::vector<double>> list_open, list_warm, list_scroll, list_rows, list_drawn;
  std::vector<double> login_rows, login_gap, still_frames, still_changed;
  Held work, list_held;
  std::vector<std::string> builder_lines;
  // Memory on larger screens than the main display's (the window stays 1440 x 900).
  struct Screen {
    int width, height;
    Memory floor, login, cockpit;
  };
  std::vector<Screen> screens = {{2560, 1600, {}, {}, {}}, {3840, 2160, {}, {}, {}}};
  std::vector<std::unique_ptr<vestria::test::Xvfb>> servers;
  if (!shots && wanted("memory"))
    for (const Screen &sc : screens) servers.push_back(std::make_unique<vestria::test::Xvfb>(sc.width, sc.height));
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("vestria-bench-" + std::to_string(getpid()));
  auto home_env = [&](const std::filesystem::path &h) {
    // A user's home has its cache folder: Mesa makes only the last folder of its shader cache's path, and
    // without it the floor's second start would have no cache either.
    std::filesystem::create_directories(h / "cache");
    return std::map<std::string, std::string>{
        {"LD_PRELOAD", preload},
        {"HOME", h.string()},
        {"XDG_CONFIG_HOME", (h / "config").string()},
        {"XDG_DATA_HOME", (h / "data").string()},
        {"XDG_CACHE_HOME", (h / "cache").string()},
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
    auto env = with_mode("shots", scratch);
    env["BENCH_SHOTS"] = argv[2];
    run(BENCH_APP, env, 60, [](const std::string &l) { std::printf("%s\n", l.c_str()); });
    std::filesystem::remove_all(scratch);
    return 0;
  }
  // The renderer the program chooses here; the Qt Quick floors draw with the same (the "gl" one with GL).
  std::string renderer = "(not seen)";
  run(BENCH_APP, with_mode("renderer", scratch / "renderer"), 30, [&](const std::string &l) {
    if (l.rfind("BENCH-RENDERER ", 0) == 0) renderer = l.substr(15);
  });
  const bool software = renderer == "software";
  auto floor_env = [&](const char *mode, const std::filesystem::path &h) {
    auto env = with_mode(mode, h);
    if (software) env["QT_QUICK_BACKEND"] = "software";
    return env;
  };
  // The list floor's rows: the texts of each page's longest list, from the same 10,000-row answers.
  std::string list_pages, list_held_files;
  if (list_floor) {
    const std::filesystem::path texts = scratch / "texts";
    std::filesystem::create_directories(texts);
    run(BENCH_BUILDERS, {{"BENCH_TEXTS_DIR", texts.string()}}, 600, [](const std::string &) {});
    // In the order the program opens its pages: each first open meets the earlier pages' glyphs as the program's does.
    std::map<int, std::string> by_page;
    for (const auto &entry : std::filesystem::directory_iterator(texts)) {
      const int page = texts_page(entry.path().stem().string());
      if (page < 0 || page == 9) continue;  // the settings page holds no big list
      by_page[page] = entry.path().string();
    }
    for (const auto &[page, file] : by_page) {
      list_pages += (list_pages.empty() ? "" : ",") + std::to_string(page) + "=" + file;
      if (page >= 1 && page <= 3) list_held_files += (list_held_files.empty() ? "" : ":") + file;
    }
  }
  for (int i = 0; i < runs; ++i) {
    // A fresh home per run and per login: no stored session, no guide marker, except where one is meant.
    const std::filesystem::path home = scratch / std::to_string(i);
    std::filesystem::create_directories(home);
    auto collect = [](std::vector<double> &into, const char *key, const char *field) {
      return [&into, key, field](const std::string &line) {
        if (line.rfind(key, 0) == 0) into.push_back(number_after(line, field));
      };
    };
    // The first frame as the X server shows it; the probe's own figure (its swap) beside it.
    auto first_frame = [&](const char *program, const std::map<std::string, std::string> &env,
                           std::vector<double> &into, std::vector<double> *probe) {
      double ms = -1;
      run(program, env, 30, [&](const std::string &l) {
        if (probe != nullptr && l.rfind("BENCH-FIRST-FRAME", 0) == 0) probe->push_back(number_after(l, "ms="));
      }, &ms);
      into.push_back(ms);
    };
    if (wanted("startup")) {
      // Each program's first start ever, then its second with the same home (its caches as the first left them).
      for (int second = 0; second < 2; ++second) {
        first_frame(BENCH_APP, with_mode("startup", home / "app"), start_app[second], &probe_app[second]);
        first_frame(BENCH_FLOOR, floor_env("startup", home / "floor"), start_floor[second], &probe_floor[second]);
        if (software) first_frame(BENCH_FLOOR, with_mode("startup", home / "floor-gl"), start_gl[second], nullptr);
        first_frame(BENCH_FLOOR_WIDGETS, with_mode("startup", home / "widgets"), start_widgets[second], nullptr);
      }
    }
    if (wanted("memory") || wanted("stored") || wanted("big") || wanted("work")) {
      run(BENCH_FLOOR, floor_env("memory", home), 30, [&](const std::string &l) {
        if (l.rfind("BENCH-RSS login", 0) == 0) mem_floor.add(l);
      });
      if (software)
        run(BENCH_FLOOR, with_mode("memory", home), 30, [&](const std::string &l) {
          if (l.rfind("BENCH-RSS login", 0) == 0) mem_gl.add(l);
        });
      run(BENCH_FLOOR_WIDGETS, with_mode("memory", home), 30, [&](const std::string &l) {
        if (l.rfind("BENCH-RSS login", 0) == 0) mem_widgets.add(l);
      });
    }
    run(BENCH_FLOOR, floor_env("idle", home), 30, collect(floor_idle, "BENCH-IDLE", "ms="));
    if (software) run(BENCH_FLOOR, with_mode("idle", home), 30, collect(gl_idle, "BENCH-IDLE", "ms="));
    if (list_floor) {
      // Three processes, so that no part draws rows before another measures them: the memory per row, the
      // first opens (rows never drawn in that process) with the warm loads and the scrolling, press to rows drawn.
      for (int part = 0; part < 3; ++part) {
        if (!wanted("list") && !wanted(part == 0 ? "work" : part == 1 ? "big" : "rows")) continue;
        auto env = floor_env("list", home / ("list-" + std::to_string(part)));
        if (part == 0) env["BENCH_LIST_HELD"] = list_held_files;
        else env["BENCH_LIST_PAGES"] = list_pages;
        if (part == 2) env["BENCH_LIST_DRAWN"] = "1";
        run(BENCH_LIST_FLOOR, env, 300, [&](const std::string &l) {
          if (l.rfind("BENCH-RSS list-empty", 0) == 0) list_held.without_kb.push_back(number_after(l, "anon="));
          if (l.rfind("BENCH-RSS list-held", 0) == 0) {
            list_held.with_kb.push_back(number_after(l, "anon="));
            list_held.rows_with.push_back(number_after(l, "rows="));
          }
          if (l.rfind("BENCH-LIST ", 0) == 0) {
            const int page = static_cast<int>(number_after(l, "page="));
            list_open[page].push_back(number_after(l, "open="));
            list_warm[page].push_back(number_after(l, "warm="));
            list_scroll[page].push_back(number_after(l, "scroll="));
            list_rows[page].push_back(number_after(l, "rows="));
          }
          if (l.rfind("BENCH-LIST-DRAWN ", 0) == 0)
            list_drawn[static_cast<int>(number_after(l, "page="))].push_back(number_after(l, "drawn="));
        });
      }
    }
    platform.reset();
    if (wanted("startup") || wanted("stored"))
      run(BENCH_APP, with_mode("splash", home), 30, [&](const std::string &l) {
        if (l.rfind("BENCH-SPLASH-END", 0) == 0) splash_end.push_back(number_after(l, "ms="));
        if (l.rfind("BENCH-IDLE", 0) == 0) splash_idle.push_back(number_after(l, "ms="));
      });
    const std::filesystem::path stored = home / "stored";
    std::filesystem::create_directories(stored);
    std::filesystem::create_directories(home / "frames");
    std::filesystem::create_directories(home / "big");
    if (wanted("memory")) run(BENCH_APP, with_mode("memory", stored), 60, [&](const std::string &l) {
      if (l.rfind("BENCH-RSS login", 0) == 0) mem_login.add(l);
      if (l.rfind("BENCH-RSS cockpit", 0) == 0) mem_cockpit.add(l);
      if (l.rfind("BENCH-RSS after-session", 0) == 0) mem_after.add(l);
    });
    for (std::size_t k = 0; k < servers.size(); ++k) {
      if (servers[k]->display.empty()) continue;
      const std::filesystem::path h = home / ("screen-" + std::to_string(k));
      std::filesystem::create_directories(h);
      auto env = with_mode("memory", h);
      env["DISPLAY"] = servers[k]->display;
      auto fenv = floor_env("memory", h);
      fenv["DISPLAY"] = servers[k]->display;
      run(BENCH_FLOOR, fenv, 30, [&](const std::string &l) {
        if (l.rfind("BENCH-RSS login", 0) == 0) screens[k].floor.add(l);
      });
      run(BENCH_APP, env, 60, [&](const std::string &l) {
        if (l.rfind("BENCH-RSS login", 0) == 0) screens[k].login.add(l);
        if (l.rfind("BENCH-RSS cockpit", 0) == 0) screens[k].cockpit.add(l);
      });
      platform.reset();
    }
    platform.reset();
    if (wanted("work")) {
      // The same three pages with the platform's own few rows, then with 10,000 rows in every list.
      for (int big = 0; big < 2; ++big) {
        if (big) platform.set_list_rows(10000);
        run(BENCH_APP, with_mode("work", home / ("work-" + std::to_string(big))), 120, [&](const std::string &l) {
          if (l.rfind("BENCH-RSS work", 0) != 0) return;
          (big ? work.with_kb : work.without_kb).push_back(number_after(l, "anon="));
          (big ? work.rows_with : work.rows_without).push_back(number_after(l, "rows="));
          if (big) mem_work.add(l);
        });
        platform.reset();
      }
    }
    if (wanted("stored")) {
      // The memory run ended its session (logout removes the stored login): log in once more and end there.
      run(BENCH_APP, with_mode("store", stored), 60, [](const std::string &) {});
      if (!std::filesystem::exists(stored / "config" / "VestriaEnterprise" / "session.json"))
        std::fprintf(stderr, "no session was stored: the stored-session figures are of the login screen\n");
      first_frame(BENCH_APP, with_mode("startup", stored), start_stored, nullptr);
      run(BENCH_APP, with_mode("stored", stored), 60, [&](const std::string &l) {
        if (l.rfind("BENCH-SPLASH-END", 0) == 0) stored_end.push_back(number_after(l, "ms="));
        if (l.rfind("BENCH-RSS stored", 0) == 0) mem_stored.add(l);
      });
    }
    platform.reset();
    if (wanted("still")) run(BENCH_APP, with_mode("still", home / "still"), 60, [&](const std::string &l) {
      if (l.rfind("BENCH-STILL ", 0) == 0) {
        still_frames.push_back(number_after(l, "frames="));
        still_changed.push_back(number_after(l, "changed="));
      }
    });
    platform.reset();
    double worst = 0;
    if (wanted("frames")) run(BENCH_APP, with_mode("frames", home / "frames"), 120, [&](const std::string &l) {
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
    platform.set_list_rows(10000);  // from the login on: the cockpit's first open is part of it
    if (wanted("big")) run(BENCH_APP, with_mode("big", home / "big"), 600, [&](const std::string &l) {
      if (l.rfind("BENCH-LOGIN-ROWS", 0) == 0) {
        login_rows.push_back(number_after(l, "ms="));
        login_gap.push_back(number_after(l, "gap="));
      }
      if (l.rfind("BENCH-IDLE", 0) == 0) big_idle.push_back(number_after(l, "ms="));
      if (l.rfind("BENCH-RSS after-big-session", 0) == 0) mem_after_big.add(l);
      if (l.rfind("BENCH-BIG", 0) == 0) {
        const int page = static_cast<int>(number_after(l, "page="));
        big_open[page].push_back(number_after(l, "open="));
        big_scroll[page].push_back(number_after(l, "scroll="));
        big_rows[page].push_back(number_after(l, "rows="));
      }
    });
    platform.reset();
    platform.set_list_rows(10000);
    if (wanted("rows")) {
      run(BENCH_APP, with_mode("rows", home / "rows"), 600, [&](const std::string &l) {
        if (l.rfind("BENCH-ROWS", 0) == 0)
          rows_drawn[static_cast<int>(number_after(l, "page="))].push_back(number_after(l, "ms="));
      });
      // Again with the answers the sample platform grew to 10,000 rows in that run kept: the first run's figures
      // include the platform's making of each big answer, which a user's platform spends on its own machine.
      run(BENCH_APP, with_mode("rows", home / "rows-made"), 600, [&](const std::string &l) {
        if (l.rfind("BENCH-ROWS", 0) == 0)
          rows_made[static_cast<int>(number_after(l, "page="))].push_back(number_after(l, "ms="));
      });
      // The same answers parsed and built by the bench itself, in this run: shown beside the press's wait.
      builder_lines.clear();
      std::map<int, double> page_work;  // a page whose load brings several big answers pays for all of them
      run(BENCH_BUILDERS, {}, 600, [&](const std::string &l) {
        builder_lines.push_back(l);
        const auto at = l.find(" builder ");
        if (at == std::string::npos) return;
        std::string name = l.substr(0, at);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (const int page = builder_page(name); page >= 0)
          page_work[page] += number_after(l, " builder ") + number_after(l, "JSON parse ");
      });
      for (const auto &[page, ms] : page_work) parse_build[page].push_back(ms);
    }
    platform.reset();
    if (wanted("frames")) gaps.push_back(worst);
    std::filesystem::remove_all(home);
    std::fprintf(stderr, "run %d of %d done\n", i + 1, runs);
  }
  std::filesystem::remove_all(scratch);
  const char *floor_name = software ? "Qt Quick floor (software)" : "Qt Quick floor";
  std::printf("median of %d runs, (min-max) the spread of the runs; the ratio is of the medians. Every Qt Quick floor\n"
              "draws with the program's renderer; with the software renderer, the same floor drawn with GL is shown\n"
              "beside it (no target). A frame bar is twice the median idle frame of that floor in the same runs; a\n"
              "frame target is met only if every run is within it.\n",
              runs);
  std::printf("first frame: exec to the moment the X server shows the splash picture in the window (its middle row\n"
              "read from outside with GetImage every millisecond: a tenth of it differs from the window colour);\n"
              "the Qt Quick floor is a bare window showing the same picture, decoded at its shown size before it is\n"
              "shown, with a regular and a bold line of CJK text, measured the same way, as is the Widgets floor that\n"
              "paints the same with QPainter. A first start has a fresh home and empty caches, a second the same home\n"
              "again. Memory 3 s after the screen is shown, from smaps_rollup: anonymous (the process's own; the\n"
              "targets), PSS and RSS; its floor is the bare window with the two lines alone.\n"
              "The list floor is a bare ListView of the same size whose rows are plain Text delegates (up to six\n"
              "texts a row) over a plain C++ model, showing the texts of each page's longest list from the same\n"
              "10,000-row answers; its memory per row is the anonymous memory with the agents, workflows and\n"
              "knowledge pages' rows held minus without, divided by the rows, in a process of its own. Its first\n"
              "opens are measured as the program meets them, in another process: the pages in the program's order,\n"
              "each page's rows shown for the first time there (the earlier pages' drawn and scrolled through, the\n"
              "splash's two lines shown above the list from the start, as the program has drawn its splash and login\n"
              "screen), read from their file before the press as the program's worker builds its rows before they\n"
              "reach the view; then the same rows again (the warm load, shown beside, no target) and scrolling them\n"
              "through. Its press to rows drawn, in a third process, reads each page's file at the press, every\n"
              "page's rows shown there for the first time.\n");
  if (own_cpus)
    std::printf("The sample platform ran on CPUs %s, apart from the program's (VESTRIA_BENCH_PLATFORM_CPUS).\n",
                platform_list);
  else
    std::printf("The sample platform ran on the program's CPUs: its answers take CPU time from the program.\n");
  std::printf("Qt Quick renderer of the program: %s; the Qt Quick floors drew with %s.\n", renderer.c_str(),
              software ? "the software renderer (QT_QUICK_BACKEND=software)" : "the toolkit's default");
  // One figure against the same-renderer floor, then against the GL floor (information only).
  auto against = [&](const char *what, const std::vector<double> &app, const std::vector<double> &floor,
                     const std::vector<double> &gl, const char *unit, double limit) {
    print(what, app, floor, unit, limit);
    if (software && !gl.empty()) print("   ... against the GL floor", app, gl, unit, 0);
  };
  const char *starts[2] = {"1. first frame (picture), first start", "1. first frame (picture), second start"};
  for (int k = 0; k < 2; ++k) {
    against(starts[k], start_app[k], start_floor[k], start_gl[k], "ms", 1.0);
    print("   ... against the Widgets floor", start_app[k], start_widgets[k], "ms", 0);
    print("   ... the probe's swap of that frame", probe_app[k], probe_floor[k], "ms", 0);
  }
  against("1. first frame with a stored session", start_stored, start_floor[1], start_gl[1], "ms", 1.0);
  // Frame figures are held to two idle frames of the same-renderer floor, measured in the same runs.
  std::vector<double> two_idle;
  for (double v : floor_idle) two_idle.push_back(2 * v);
  print_plain((std::string("   idle frame of the ") + floor_name).c_str(), floor_idle, "ms");
  if (software) print_plain("   idle frame of the GL floor", gl_idle, "ms");
  print_plain("   idle frame of the program (login screen)", splash_idle, "ms");
  print_plain("   idle frame of the program (10,000-row cockpit)", big_idle, "ms");
  print("1. splash gone to login screen drawn", splash_end, two_idle, "ms", 0, true);
  print("1. splash gone to workspace drawn (stored)", stored_end, two_idle, "ms", 0, true);
  auto memory_against = [&](const std::string &what, const Memory &app, const Memory &floor, double limit) {
    print_memory(what, app, floor, limit);
    if (software && !mem_gl.anon.empty()) print("   ... anonymous, against the GL floor", app.anon, mem_gl.anon, "MB", 0);
  };
  memory_against("2. login screen", mem_login, mem_floor, 2.0);
  memory_against("2. cockpit loaded", mem_cockpit, mem_floor, 2.2);
  memory_against("2. cockpit (stored session)", mem_stored, mem_floor, 2.2);
  memory_against("2. login screen after a session (cockpit)", mem_after, mem_floor, 2.1);
  memory_against("2. login screen after 10,000-row pages", mem_after_big, mem_floor, 2.1);
  print("2. Widgets floor against the Qt Quick floor, anon", mem_widgets.anon, mem_floor.anon, "MB", 0);
  print("   ... PSS", mem_widgets.pss, mem_floor.pss, "MB", 0);
  print("   ... RSS", mem_widgets.rss, mem_floor.rss, "MB", 0);
  for (const Screen &sc : screens) {
    const std::string size = std::to_string(sc.width) + "x" + std::to_string(sc.height);
    if (sc.floor.rss.empty()) continue;
    print_memory("2. login screen, " + size + " screen", sc.login, sc.floor, 2.0);
    print_memory("2. cockpit loaded, " + size + " screen", sc.cockpit, sc.floor, 2.2);
  }
  std::printf("2. while a user works: the agents, workflows and knowledge pages opened one after the other at\n"
              "   10,000 rows in every list (per row: the anonymous memory at 10,000 rows minus that with the\n"
              "   platform's few rows, divided by the rows the window's row lists hold more)\n");
  print_memory("2. three 10,000-row pages open", mem_work, mem_floor, 0);
  print_plain("   ... rows held", work.rows_with, "");
  print("2. memory held per row, against the list floor", work.per_row_bytes(), list_held.per_row_bytes(), "B", 1.5);
  std::printf("3. 10,000-row lists: longest frame gap from the login press to the cockpit's rows drawn, then of\n"
              "   each page's first open (press to rows drawn) and of scrolling it through, a frame forced after\n"
              "   every frame so that a blocked UI thread shows; against the list floor's first open of the same\n"
              "   page's rows (the login press against its first open with the cockpit's, the cockpit's reload after\n"
              "   the login against its warm load of them), the settings page against the bar\n");
  const char *warm_line = "   ... the floor's warm load (rows shown before)";
  print("   login press to cockpit rows drawn, gap", login_gap, list_open[0], "ms", 1.5, true);
  print(warm_line, login_gap, list_warm[0], "ms", 0, true);
  for (const auto &[page, v] : big_open) {
    const std::string open = "   page " + std::to_string(page) + " first open";
    const std::string scroll = "   page " + std::to_string(page) + " scrolling";
    const bool listed = list_open.count(page) != 0;
    if (!listed) {
      print(open.c_str(), v, two_idle, "ms", 1.0, true);
    } else if (page == 0) {
      // The cockpit's open after the login is a reload of the rows it shows already: held to the warm load.
      print((open + " (a reload)").c_str(), v, list_warm[page], "ms", 1.5, true);
      print("   ... the floor's first load (rows never drawn)", v, list_open[page], "ms", 0, true);
    } else {
      print(open.c_str(), v, list_open[page], "ms", 1.5, true);
      print(warm_line, v, list_warm[page], "ms", 0, true);
    }
    print(scroll.c_str(), big_scroll[page], listed ? list_scroll[page] : two_idle, "ms", listed ? 1.5 : 1.0, true);
  }
  std::printf("   press to rows drawn, no frame forced (page 0: from the login press), against the list floor's\n"
              "   load of the same rows to their first frame in the same runs; the bench's own JSON parse and\n"
              "   build of the same answers beside it, and the same presses again once the sample platform has\n"
              "   made its 10,000-row answers (the first figure includes its making them, no target):\n");
  for (const auto &[page, v] : rows_drawn) {
    const std::string what = "   page " + std::to_string(page) + " rows drawn";
    if (list_drawn.count(page) == 0) {
      print_plain((what + " (no big list)").c_str(), v, "ms");
      continue;
    }
    print(what.c_str(), v, list_drawn[page], "ms", 1.5);
    if (median(measured(parse_build[page])) >= 1.0) print("   ... against parse and build", v, parse_build[page], "ms", 0);
    print("   ... the platform's answers made before", rows_made[page], list_drawn[page], "ms", 0);
  }
  std::printf("   press to rows drawn with frames forced (no target), the list floor's beside it:\n");
  print("   login press to cockpit rows drawn", login_rows, list_rows[0], "ms", 0);
  for (const auto &[page, v] : big_rows) {
    const std::string what = "   page " + std::to_string(page);
    if (measured(v).empty()) continue;  // the cockpit's reload brings the rows it shows already
    if (list_rows.count(page) != 0) print(what.c_str(), v, list_rows[page], "ms", 0);
    else print_plain(what.c_str(), v, "ms");
  }
  for (const std::string &l : builder_lines) std::printf("%s\n", l.c_str());
  std::printf("4. longest frame gap while a page loads (answers delayed 5 s):\n");
  for (const auto &[page, v] : page_gaps) print_plain(("   page " + std::to_string(page)).c_str(), v, "ms");
  print_plain("   worst page", gaps, "ms");
  print_plain("5. frames drawn, login press to cockpit loaded", still_frames, "");
  print_plain("5. ... of which changed a pixel", still_changed, "");
  std::size_t met = 0;
  for (const auto &t : g_targets) met += t.second ? 1 : 0;
  std::printf("targets met: %zu of %zu%s\n", met, g_targets.size(), met < g_targets.size() ? "; not met:" : "");
  std::string last_figure;
  for (const auto &[what, ok] : g_targets) {
    // "   ... against the Widgets floor" and the like name the figure printed above them.
    std::string name = what;
    name.erase(0, name.find_first_not_of(' '));
    if (name.rfind("...", 0) != 0) last_figure = name;
    else name = last_figure + " " + name;
    if (!ok) std::printf("   %s\n", name.c_str());
  }
  return 0;
}
