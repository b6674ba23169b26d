// Starting programs without a shell: arguments arrive verbatim, failures carry the system's text, no zombies.
#include "platform/process_launcher.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace vestria::platform;

namespace {

// Polls up to 250 times, 20 ms apart, so it gives up after about five seconds. True means only
// that the name exists; its content may still be unwritten.
bool wait_for_file(const fs::path &p) {
  for (int i = 0; i < 250; ++i) {
    if (fs::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

} // namespace

TEST(Launcher, ArgumentsReachTheProgramVerbatim) {
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  const fs::path touch = find_in_path("touch");
  ASSERT_FALSE(touch.empty());
  // Shell syntax in an argument is just text: the file gets exactly this name.
  const std::string name = "a b;$(echo x)|'q'&`y`";
  const LaunchResult r = launch_detached(touch, {(dir / name).string()});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(wait_for_file(dir / name));
  int entries = 0;
  for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir)) ++entries;
  // Counting the entries catches what the check above cannot: extra files made from pieces of a
  // name split at its blank.
  EXPECT_EQ(entries, 1);

  // Returns without waiting and leaves no child of ours behind.
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(launch_detached(find_in_path("sleep"), {"3"}).started);
  // The program sleeps for three seconds, so a launcher that waited for its end would exceed the
  // two allowed here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  errno = 0;
  // With WNOHANG, 0 would mean a child still running and a positive value one that had ended
  // unreaped. Only -1 with ECHILD says this process has no child at all, even while the sleep may
  // still be going.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Launcher, FailuresCarryTheSystemText) {
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  LaunchResult r = launch_detached(dir / "missing-program", {});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, "No such file or directory");

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // launch. It is created without execute permission, which is what makes the start fail.
  std::ofstream(dir / "plain-file") << "#!/bin/sh\n";
  r = launch_detached(dir / "plain-file", {"x"});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, "Permission denied");
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(Launcher, TheProgramInheritsNoDescriptorButTheStandardThree) {
  QTemporaryDir d;
  const fs::path out = fs::path(d.path().toStdString()) / "open-fds";
  // A file and a socket left open without close-on-exec, as a library might leave them.
  const int file = ::open("/dev/null", O_RDONLY);
  int pair[2];
  ASSERT_GE(file, 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Fixed high numbers let the script ask for them by name, whatever numbers open and socketpair
  // returned. A descriptor made by dup2 never has close-on-exec set.
  ASSERT_EQ(::dup2(file, 47), 47);
  ASSERT_EQ(::dup2(pair[0], 48), 48);
  // The shell looks up its own descriptors under /proc/$$/fd and appends a blank and the number
  // for each one found, so 0, 1 and 2 alone give "open: 0 1 2". The output file is opened only
  // after the loop.
  const std::string script = "r=; for n in 0 1 2 47 48; do [ -e /proc/$$/fd/$n ] && r=\"$r $n\"; done; echo \"open:$r\" > '" +
                             out.string() + "'";
  const LaunchResult r = launch_detached(find_in_path("sh"), {"-c", script});
  // Closed before the first assertion on the result, because a failing ASSERT returns from the
  // test at once.
  for (const int fd : {file, pair[0], pair[1], 47, 48}) ::close(fd);
  ASSERT_TRUE(r.started) << r.error;
  ASSERT_TRUE(wait_for_file(out));
  std::string line;
  // The shell creates the file before echo writes to it, so the first reads may find it empty.
  // Reading is retried for about two seconds.
  for (int i = 0; i < 100 && line.empty(); ++i) {
    std::ifstream in(out);
    std::getline(in, line);
    if (line.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(line, "open: 0 1 2");
}

TEST(Launcher, OutputOfAQuietProgramIsDiscarded) {
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  // The loud run is the control: it proves that the chatter would reach the captured stream if it
  // were not discarded.
  for (const bool quiet : {false, true}) {
    const fs::path marker = dir / (quiet ? "quiet" : "loud");
    ::testing::internal::CaptureStderr();
    const LaunchResult r =
        launch_detached(find_in_path("sh"), {"-c", "echo chatter >&2; touch '" + marker.string() + "'"}, quiet);
    // The script touches the marker after its echo, so once the marker exists the output has been
    // written. The result is asserted only after the capture has ended, since an early return
    // would leave stderr redirected.
    const bool done = r.started && wait_for_file(marker);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done) << r.error;
    EXPECT_EQ(err, quiet ? "" : "chatter\n");
  }
}

TEST(Launcher, AWatchedProgramThatFailsAtOnceIsReportedAndReaped) {
  QTemporaryDir d;
  const fs::path out = fs::path(d.path().toStdString()) / "env";
  qputenv("PEXO_KEPT", "kept");
  qputenv("PEXO_REPLACED", "old");
  struct Case {
    std::string script;
    ProgramEnd expected;
  };
  std::vector<std::string> last_ten;
  // The script prints twelve lines and the report keeps the last ten, hence 3 to 12.
  for (int i = 3; i <= 12; ++i) last_ten.push_back("line " + std::to_string(i));
  // The code is the exit status, or the signal number when signalled is true. In the last case a
  // three-byte character follows 299 letters; a cut inside it must drop it whole, leaving the 299.
  const Case cases[] = {
      {"echo \"$PEXO_KEPT|$PEXO_REPLACED|$PEXO_ADDED\" > '" + out.string() + "'; exit 4", {false, 4, {}}},
      {"kill -9 $$", {true, 9, {}}},
      // Its standard error's last lines, blank ones left out, a long one cut on a character boundary.
      {"printf 'first\\n\\n' >&2; printf 'last, unended' >&2; exit 5", {false, 5, {"first", "last, unended"}}},
      {"for i in $(seq 1 12); do echo \"line $i\" >&2; done; exit 6", {false, 6, last_ten}},
      {"printf 'a%.0s' $(seq 1 299) >&2; printf '\\342\\224\\200b\\n' >&2; kill -9 $$", {true, 9, {std::string(299, 'a')}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    std::mutex m;
    std::condition_variable cv;
    // Fresh for each case, so an earlier report cannot satisfy the wait below.
    std::optional<ProgramEnd> ended;
    const LaunchResult r = launch_watched(find_in_path("sh"), {"-c", c.script}, {"PEXO_REPLACED=new", "PEXO_ADDED=1"},
                                          std::chrono::seconds(30), [&](const ProgramEnd &e) {
                                            std::lock_guard lock(m);
                                            ended = e;
                                            cv.notify_all();
                                          });
    ASSERT_TRUE(r.started) << r.error;
    std::unique_lock lock(m);
    // The predicate is tested before sleeping, so a report that arrived before this line is not
    // missed.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return ended.has_value(); }));
    EXPECT_EQ(ended->signalled, c.expected.signalled);
    EXPECT_EQ(ended->code, c.expected.code);
    EXPECT_EQ(ended->last_error_lines, c.expected.last_error_lines);
  }
  // No polling is needed here: the first case's shell had ended, its echo done, before its report
  // came.
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "kept|new|1");
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "reaped";
  EXPECT_EQ(errno, ECHILD);

  // A program that cannot start is the launcher's failure, not a report.
  bool reported = false;
  const LaunchResult missing = launch_watched(fs::path(d.path().toStdString()) / "missing", {}, {},
                                              std::chrono::seconds(30), [&](const ProgramEnd &) { reported = true; });
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.error, "No such file or directory");
  EXPECT_FALSE(reported);
}

TEST(Launcher, FindInPath) {
  EXPECT_FALSE(find_in_path("sh").empty());
  EXPECT_TRUE(find_in_path("no-such-program-pexo").empty());
  const QByteArray old = qgetenv("PATH");
  QTemporaryDir d;
  std::ofstream(fs::path(d.path().toStdString()) / "tool") << "";
  // The relative entries stand before the real folder, so the lookup has to get past them to find
  // the tool.
  qputenv("PATH", ".:relative:" + d.path().toUtf8());
  EXPECT_TRUE(find_in_path("tool").empty()) << "not executable";
  // Only the file's mode changes between the two lookups, so the execute permission alone decides
  // the result.
  fs::permissions(fs::path(d.path().toStdString()) / "tool", fs::perms::owner_all);
  EXPECT_EQ(find_in_path("tool"), fs::path(d.path().toStdString()) / "tool");
  // The checks above are EXPECTs, which do not return, so the old PATH is put back even when one
  // fails.
  qputenv("PATH", old);
}
