// Starting another program without a shell and without waiting for it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vestria::platform {

struct LaunchResult {
  bool started = false;
  std::string error;  // the system's text for a failed start
};

// Runs `program` (a path, used as given: no shell, no search) with `args` as its arguments. Standard streams
// and environment are inherited; no other descriptor is. `discard_output` points standard output and error
// at /dev/null instead. Returns once the program is running; it is never waited for and never left behind
// as a zombie.
LaunchResult launch_detached(const std::filesystem::path &program, const std::vector<std::string> &args,
                             bool discard_output = false);

// Like launch_detached, but starts the program that the open descriptor `fd` refers to (so the file that was
// checked is the file that runs, whatever its name points to by then). `argv0` is the program's own name.
LaunchResult launch_detached_fd(int fd, const std::string &argv0, const std::vector<std::string> &args);

// The first executable regular file named `name` in the folders of PATH.
std::filesystem::path find_in_path(const std::string &name);

} // namespace vestria::platform
