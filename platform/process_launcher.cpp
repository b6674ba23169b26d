#include "platform/process_launcher.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vestria::platform {
namespace {

LaunchResult failed_start(int err) {
  return {false, std::system_category().message(err), std::error_code(err, std::generic_category())};
}

// Closes every descriptor above 2 but `keep_a` and `keep_b` (-1: none) (async-signal-safe): the program must
// not inherit the parent's connections and sockets.
void close_inherited(int keep_a, int keep_b = -1) {
  if (keep_a > keep_b) {
    const int t = keep_a;
    keep_a = keep_b;
    keep_b = t;
  }
  bool ok = true;
  unsigned lo = 3;
  for (int keep : {keep_a, keep_b}) {
    if (keep < 3) continue;
    if (lo + 1 <= static_cast<unsigned>(keep)) ok = ::close_range(lo, static_cast<unsigned>(keep) - 1, 0) == 0 && ok;
    lo = static_cast<unsigned>(keep) + 1;
  }
  ok = ::close_range(lo, ~0U, 0) == 0 && ok;
  if (ok) return;
  long max = ::sysconf(_SC_OPEN_MAX);
  if (max < 0 || max > 1 << 20) max = 1 << 20;
  for (int fd = 3; fd < max; ++fd)
    if (fd != keep_a && fd != keep_b) ::close(fd);
}

void report_and_exit(int fd, int status) {
  const int err = errno;
  ssize_t ignored = ::write(fd, &err, sizeof err);
  (void)ignored;
  ::_exit(status);
}

} // namespace

struct LaunchSpec {
  std::string argv0;
  int exec_fd = -1;  // < 0: run the file at argv0; otherwise the file open as exec_fd
  std::vector<std::string> args;
  bool discard_output = false;
  std::vector<std::string> env;  // "NAME=value" added to (or replacing in) the inherited environment
  bool watched = false;          // a child of ours (reaped by the caller) instead of one adopted by init
  int error_fd = -1;             // >= 0: the program's standard error (it then ignores SIGPIPE)
};

// The inherited environment with `extra` laid over it.
static std::vector<std::string> merged_environment(const std::vector<std::string> &extra) {
  std::vector<std::string> out;
  for (char **e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string &x : extra)
      if (std::string_view(x).substr(0, x.find('=')) == name) replaced = true;
    if (!replaced) out.emplace_back(entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

// The started process's id (the program itself when watched), or the failure.
static std::pair<LaunchResult, pid_t> launch(const LaunchSpec &spec) {
  // Everything the child needs is built before fork: after it only async-signal-safe calls are made.
  std::vector<std::string> strings;
  strings.reserve(spec.args.size() + 1);
  strings.push_back(spec.argv0);
  strings.insert(strings.end(), spec.args.begin(), spec.args.end());
  std::vector<char *> argv;
  argv.reserve(strings.size() + 1);
  for (std::string &s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  std::vector<char *> envp;
  if (!spec.env.empty()) {
    env_strings = merged_environment(spec.env);
    for (std::string &s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
  }
  char **const child_env = spec.env.empty() ? environ : envp.data();
  const int exec_fd = spec.exec_fd;

  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return {failed_start(errno), -1};

  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    return {failed_start(err), -1};
  }
  if (pid == 0) {
    ::close(pipefd[0]);
    if (!spec.watched) {
      // Intermediate child: forks the real one and ends, so the program is adopted by init.
      const pid_t grandchild = ::fork();
      if (grandchild < 0) report_and_exit(pipefd[1], 1);
      if (grandchild > 0) ::_exit(0);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, spec.error_fd >= 0 ? SIG_IGN : SIG_DFL);
    if (spec.error_fd >= 0) ::dup2(spec.error_fd, 2);
    if (spec.discard_output) {
      const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (null_fd >= 0) {
        ::dup2(null_fd, 1);
        ::dup2(null_fd, 2);
      }
    }
    close_inherited(pipefd[1], exec_fd);  // the pipe is close-on-exec: it reports only a failed start
    if (exec_fd >= 0) {
      // A script is read by its interpreter through /dev/fd: the descriptor must survive the exec.
      ::fcntl(exec_fd, F_SETFD, 0);
      ::fexecve(exec_fd, argv.data(), child_env);
    } else {
      ::execve(argv[0], argv.data(), child_env);
    }
    report_and_exit(pipefd[1], 127);
  }

  ::close(pipefd[1]);
  if (!spec.watched) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  int err = 0;
  ssize_t n;
  do {
    n = ::read(pipefd[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(pipefd[0]);
  if (n == static_cast<ssize_t>(sizeof err)) {
    if (spec.watched) {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    return {failed_start(err), -1};
  }
  return {{true, {}, {}}, pid};
}

LaunchResult launch_detached(const std::filesystem::path &program, const std::vector<std::string> &args,
                             bool discard_output) {
  return launch({program.string(), -1, args, discard_output, {}, false}).first;
}

LaunchResult launch_detached_fd(int fd, const std::string &argv0, const std::vector<std::string> &args) {
  if (fd < 0) return failed_start(EBADF);
  return launch({argv0, fd, args, false, {}, false}).first;
}

namespace {

// What a watched program writes to its standard error: passed on to ours, its end kept.
struct ErrorTail {
  std::mutex m;
  std::condition_variable cv;
  std::string kept;
  bool ended = false;

  static constexpr std::size_t kKeep = kErrorTailLines * (kErrorLineBytes + 1) * 2;

  void read_from(int fd) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(2, buf + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += w;
      }
      std::lock_guard lock(m);
      kept.append(buf, static_cast<std::size_t>(n));
      if (kept.size() > kKeep) kept.erase(0, kept.size() - kKeep);
    }
    ::close(fd);
    std::lock_guard lock(m);
    ended = true;
    cv.notify_all();
  }

  // The last non-empty lines; waits a little for the pipe's end (a program's children may hold it open).
  std::vector<std::string> last_lines() {
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(1), [this] { return ended; });
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < kept.size()) {
      std::size_t end = kept.find('\n', start);
      if (end == std::string::npos) end = kept.size();
      std::string line = kept.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kErrorLineBytes) {
        std::size_t cut = kErrorLineBytes;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
      }
      if (!line.empty()) lines.push_back(std::move(line));
      start = end + 1;
    }
    if (lines.size() > kErrorTailLines) lines.erase(lines.begin(), lines.end() - kErrorTailLines);
    return lines;
  }
};

} // namespace

LaunchResult launch_watched(const std::filesystem::path &program, const std::vector<std::string> &args,
                            const std::vector<std::string> &env, std::chrono::milliseconds watch,
                            std::function<void(const ProgramEnd &)> on_early_failure,
                            std::function<void()> on_end) {
  const auto started_at = std::chrono::steady_clock::now();
  int error_pipe[2] = {-1, -1};
  const bool piped = ::pipe2(error_pipe, O_CLOEXEC) == 0;
  auto tail = std::make_shared<ErrorTail>();
  LaunchSpec spec{program.string(), -1, args, false, env, true};
  spec.error_fd = piped ? error_pipe[1] : -1;
  const auto [result, pid] = launch(spec);
  if (piped) {
    ::close(error_pipe[1]);
    bool reading = false;
    if (result.started) {
      try {
        std::thread([tail, fd = error_pipe[0]] { tail->read_from(fd); }).detach();
        reading = true;
      } catch (const std::system_error &) {
      }
    }
    if (!reading) {
      ::close(error_pipe[0]);
      tail->ended = true;
    }
  } else {
    tail->ended = true;
  }
  if (!result.started) return result;
  const auto reap = [pid = pid, started_at, watch, tail, on_early_failure = std::move(on_early_failure),
                     on_end = std::move(on_end)] {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    // Told last, whichever way the watch below ends.
    struct Ended {
      const std::function<void()> &f;
      ~Ended() {
        try {
          if (f) f();
        } catch (...) {
          // a report that fails is dropped: the thread must not end the process
        }
      }
    } ended{on_end};
    if (r != pid || std::chrono::steady_clock::now() - started_at > watch) return;
    ProgramEnd end;
    if (WIFSIGNALED(status)) {
      end.signalled = true;
      end.code = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
      end.code = WEXITSTATUS(status);
    }
    if (!end.signalled && end.code == 0) return;
    try {
      end.last_error_lines = tail->last_lines();
      if (on_early_failure) on_early_failure(end);
    } catch (...) {
      // a report that fails is dropped: the thread must not end the process
    }
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error &) {
    // No thread for the watch: the program still runs, unwatched (reaped when this process ends).
  }
  return result;
}

std::filesystem::path find_in_path(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && dir.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(dir) / name;
      struct stat st{};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

} // namespace vestria::platform
