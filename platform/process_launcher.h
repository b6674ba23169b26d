// Starting another program without a shell and without waiting for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace vestria::platform {

struct LaunchResult {
  bool started = false;
  std::string error;  // the system's text for a failed start
  std::error_code code{};  // and its reason
};

// Runs `program` (a path, used as given: no shell, no search) with `args` as its arguments. Standard streams
// and environment are inherited; no other descriptor is. `discard_output` points standard output and error
// at /dev/null instead. Returns once the program is running; it is never waited for and never left behind
// as a zombie.
LaunchResult launch_detached(const std::filesystem::path &program, const std::vector<std::string> &args,
                             bool discard_output = false);

// How a watched program ended: its exit status, or the signal that ended it.
struct ProgramEnd {
  bool signalled = false;
  int code = 0;
  // The last lines the program wrote to its standard error (at most kErrorTailLines, each cut to
  // kErrorLineBytes), oldest first.
  std::vector<std::string> last_error_lines;
};
inline constexpr std::size_t kErrorTailLines = 10;
inline constexpr std::size_t kErrorLineBytes = 300;

// Like launch_detached (no descriptor above 2 inherited, standard output inherited), but the program stays a
// child of this process: a detached thread waits for it, and when it ends within `watch` of the start with a
// failure (a status other than 0, or a signal), calls `on_early_failure` on that thread with the end of what
// it wrote to its standard error. That goes through a pipe and on to this process's standard error; the
// program ignores SIGPIPE, so it runs on when this process has ended. `env` entries ("NAME=value") are laid
// over the inherited environment. `on_end`, when given, is called on that thread once the program has ended,
// however and whenever (after `on_early_failure`).
LaunchResult launch_watched(const std::filesystem::path &program, const std::vector<std::string> &args,
                            const std::vector<std::string> &env, std::chrono::milliseconds watch,
                            std::function<void(const ProgramEnd &)> on_early_failure,
                            std::function<void()> on_end = {});

// Like launch_detached, but starts the program that the open descriptor `fd` refers to (so the file that was
// checked is the file that runs, whatever its name points to by then). `argv0` is the program's own name.
LaunchResult launch_detached_fd(int fd, const std::string &argv0, const std::vector<std::string> &args);

// The first executable regular file named `name` in the folders of PATH.
std::filesystem::path find_in_path(const std::string &name);

} // namespace vestria::platform
