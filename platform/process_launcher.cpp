#include "platform/process_launcher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace vestria::platform {
namespace {

std::string error_text(int err) { return std::system_category().message(err); }

void report_and_exit(int fd, int status) {
  const int err = errno;
  ssize_t ignored = ::write(fd, &err, sizeof err);
  (void)ignored;
  ::_exit(status);
}

} // namespace

// exec_fd < 0: run the file at argv0; otherwise the file open as exec_fd.
static LaunchResult launch(const std::string &argv0, int exec_fd, const std::vector<std::string> &args) {
  // Everything the child needs is built before fork: after it only async-signal-safe calls are made.
  std::vector<std::string> strings;
  strings.reserve(args.size() + 1);
  strings.push_back(argv0);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char *> argv;
  argv.reserve(strings.size() + 1);
  for (std::string &s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return {false, error_text(errno)};

  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    return {false, error_text(err)};
  }
  if (pid == 0) {
    // Intermediate child: forks the real one and ends, so the program is adopted by init.
    ::close(pipefd[0]);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) report_and_exit(pipefd[1], 1);
    if (grandchild > 0) ::_exit(0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (exec_fd >= 0) {
      // A script is read by its interpreter through /dev/fd: the descriptor must survive the exec.
      ::fcntl(exec_fd, F_SETFD, 0);
      ::fexecve(exec_fd, argv.data(), environ);
    } else {
      ::execv(argv[0], argv.data());
    }
    report_and_exit(pipefd[1], 127);
  }

  ::close(pipefd[1]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  do {
    n = ::read(pipefd[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(pipefd[0]);
  if (n == static_cast<ssize_t>(sizeof err)) return {false, error_text(err)};
  return {true, {}};
}

LaunchResult launch_detached(const std::filesystem::path &program, const std::vector<std::string> &args) {
  return launch(program.string(), -1, args);
}

LaunchResult launch_detached_fd(int fd, const std::string &argv0, const std::vector<std::string> &args) {
  if (fd < 0) return {false, error_text(EBADF)};
  return launch(argv0, fd, args);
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
