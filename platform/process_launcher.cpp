#include "platform/process_launcher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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
    ::signal(SIGPIPE, SIG_DFL);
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

LaunchResult launch_watched(const std::filesystem::path &program, const std::vector<std::string> &args,
                            const std::vector<std::string> &env, std::chrono::milliseconds watch,
                            std::function<void(const ProgramEnd &)> on_early_failure) {
  const auto started_at = std::chrono::steady_clock::now();
  const auto [result, pid] = launch({program.string(), -1, args, false, env, true});
  if (!result.started) return result;
  const auto reap = [pid = pid, started_at, watch, on_early_failure = std::move(on_early_failure)] {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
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
