// The built program in QA mode against the sample platform: one run per scenario, its "QA-" lines in order and
// what it left behind (requests the platform received, exported files).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ent-app/api/session.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/prefs.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

// How the window size every run asks for is reported.
constexpr const char *kSize = "QSize(1600, 1000)";

struct ProgramCase {
  const char *test_name;
  const char *scenario;
  bool signed_in;
  // Every "QA-" line after the ready line, in order.
  std::vector<std::string> lines;
  // When set, the platform's answer to the pending workflow tasks.
  const char *pending_answer = nullptr;
};

void PrintTo(const ProgramCase &c, std::ostream *os) { *os << c.test_name; }

class QaProgram : public test::PlatformTest, public ::testing::WithParamInterface<ProgramCase> {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A home of its own for every run: session, downloads and configuration start empty.
    ASSERT_TRUE(home_.isValid());
    const QByteArray base = home_.path().toUtf8();
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_RUNTIME_DIR", base + "/run");
    fs::create_directories(downloads());
    fs::create_directories(home() / "run");
    fs::permissions(home() / "run", fs::perms::owner_all);
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(5000)) {
        program_.kill();
        program_.waitForFinished(5000);
      }
    }
  }

  fs::path home() const { return fs::path(home_.path().toStdString()); }
  fs::path downloads() const { return home() / "Downloads"; }

  void sign_in() {
    const std::string token = platform_->issue_token("admin", "qa@lanxu.example");
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    ASSERT_TRUE(write_session_file(app_config_dir(), Session{token, platform_->tenant().tenant_id,
                                                             platform_->tenant().tenant_name, "enterprise", "admin",
                                                             {}, static_cast<std::uint64_t>(now.count())}));
  }

  void start(const char *scenario) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VESTRIA_ENT_BASE", QString::fromStdString(platform_->base_url()));
    env.insert("VESTRIA_QA_ENT", QString::fromUtf8(scenario));
    env.insert("VESTRIA_QA_W", "1600");
    env.insert("VESTRIA_QA_H", "+1000");
    program_.setProcessEnvironment(env);
    program_.start(QStringLiteral(VESTRIA_ENT_PROGRAM), {});
    ASSERT_TRUE(program_.waitForStarted(10000)) << program_.errorString().toStdString();
  }

  // Reads standard output until `count` "QA-" lines have arrived or `ms` pass.
  std::vector<std::string> qa_lines(std::size_t count, int ms) {
    QElapsedTimer t;
    t.start();
    while (qa_.size() < count && t.elapsed() < ms && program_.state() == QProcess::Running) {
      program_.waitForReadyRead(200);
      while (program_.canReadLine()) {
        const std::string line = program_.readLine().trimmed().toStdString();
        if (line.rfind("QA-", 0) == 0) qa_.push_back(line);
      }
    }
    return qa_;
  }

  // Waits (events of the program, not of this process) until `done` holds or `ms` pass.
  static bool eventually(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QThread::msleep(50);
    }
    return true;
  }

  static bool received(const std::string &method, const std::string &target) {
    for (const auto &r : requests(method))
      if (r.target == target) return true;
    return false;
  }

  std::string stderr_text() { return program_.readAllStandardError().toStdString(); }

  QTemporaryDir home_;
  QProcess program_;
  std::vector<std::string> qa_;
};

TEST_P(QaProgram, MarkerLinesAndEndState) {
  const ProgramCase &c = GetParam();
  if (c.signed_in) sign_in();
  if (c.pending_answer != nullptr) fail("/api/ent/workflow/tasks/pending", 200, c.pending_answer);
  start(c.scenario);

  // The ready line comes 3.6 s after start.
  const std::vector<std::string> lines = qa_lines(1 + c.lines.size(), 60000);
  ASSERT_FALSE(lines.empty()) << "no ready line; stderr: " << stderr_text();
  EXPECT_EQ(lines.front(), std::string("QA-ENT-READY ") + c.scenario + " size=" + kSize + " scale=1");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines) << "stderr: " << stderr_text();

  const std::string scenario = c.scenario;
  const auto arrives = [](const char *target) { return eventually([target] { return received("GET", target); }, 60000); };
  if (scenario == "wf") {
    EXPECT_TRUE(arrives("/api/ent/workflow/run/run_seed_wait01"));
  } else if (scenario == "skins") {
    EXPECT_TRUE(arrives("/api/ent/health"));  // the settings page's loader
  } else if (scenario == "dl" || scenario == "result") {
    EXPECT_TRUE(arrives("/api/ent/task-runs/run-20260307-0941"));  // the latest run's detail
  }
  if (scenario == "dl") {
    // Each format leaves a complete file of its own in the Downloads folder.
    const std::set<std::string> wanted{".csv", ".json", ".md", ".txt"};
    std::set<std::string> found;
    EXPECT_TRUE(eventually(
        [&] {
          found.clear();
          std::error_code ec;
          for (const auto &entry : fs::directory_iterator(downloads(), ec)) {
            const std::string extension = entry.path().extension().string();
            if (wanted.count(extension) != 0 && entry.is_regular_file() && entry.file_size() > 0) found.insert(extension);
          }
          return found == wanted;
        },
        15000))
        << found.size() << " of the four formats";
  }
  if (scenario == "approve") {
    EXPECT_TRUE(received("GET", "/api/ent/workflow/tasks/pending"));
    EXPECT_TRUE(received("GET", "/api/ent/task-runs?limit=100"));
    // The same approval a row of the workflows page sends, and none without a pending task.
    EXPECT_EQ(c.pending_answer == nullptr, eventually(
        [] {
          for (const auto &r : requests("POST"))
            if (r.path == "/api/ent/task-runs/run-20260307-0902/workflow-approve" &&
                r.body.find("\"wft-301\"") != std::string::npos)
              return true;
          return false;
        },
        c.pending_answer == nullptr ? 10000 : 2000));
  }
  // The scenarios never log in themselves.
  for (const auto &r : requests("POST")) EXPECT_NE(r.path, "/api/ent/auth/login");
}

const std::string kLater = std::string("QA-ENT-LATER size=") + kSize;

// "cycles": one login cycle per line on standard input, every page of the table opened in each, a refused login
// pressed again, and the end of the input ends the program.
TEST_F(QaProgram, CyclesRunOnePerInputLineAndEndWithTheInput) {
  sample::Fault refused = fault("POST", "/api/ent/auth/login", 502);
  refused.times = 1;
  platform_->set_fault(refused);
  start("cycles");
  ASSERT_EQ(qa_lines(1, 60000).size(), 1u) << "no ready line; stderr: " << stderr_text();
  program_.write("\n\n");
  program_.waitForBytesWritten(5000);
  std::vector<std::string> cycle;
  for (const Page &page : page_table()) cycle.push_back("QA-CYCLE page " + std::to_string(page.index));
  std::vector<std::string> expected{"QA-CYCLE login refused"};
  for (int i = 1; i <= 2; ++i) {
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.push_back("QA-CYCLE at-login " + std::to_string(i));
  }
  std::vector<std::string> lines = qa_lines(1 + expected.size() + 1, 180000);
  // The later size line comes 5 s after the ready line, wherever the cycles are then.
  std::erase(lines, kLater);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected) << "stderr: " << stderr_text();
  const std::vector<sample::RecordedRequest> posts = requests("POST");
  EXPECT_EQ(std::count_if(posts.begin(), posts.end(), [](const auto &r) { return r.path == "/api/ent/auth/login"; }), 3);
  program_.closeWriteChannel();
  ASSERT_TRUE(program_.waitForFinished(60000));
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0) << "stderr: " << stderr_text();
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, QaProgram,
    ::testing::Values(
        ProgramCase{"wf", "wf", true, {kLater}},
        ProgramCase{"dl", "dl", true, {kLater, "QA-DL md", "QA-DL json", "QA-DL txt", "QA-DL csv"}},
        ProgramCase{"demo", "demo", true, {kLater}},
        ProgramCase{"skins", "skins", true, {kLater}},
        ProgramCase{"login", "login", false, {kLater}},
        ProgramCase{"drawer", "drawer", true, {kLater}},
        ProgramCase{"result", "result", true, {kLater}},
        ProgramCase{"approve", "approve", true, {kLater, "QA-APPROVE approve:wft-301|run-20260307-0902|wfr-88"}},
        ProgramCase{"approve_nothing_pending", "approve", true, {kLater, "QA-APPROVE none"}, R"({"pending":[],"count":0})"},
        ProgramCase{"loginerr", "loginerr", false, {kLater}},
        ProgramCase{"demo_hint", "demo-hint", false, {kLater}},
        ProgramCase{"default_empty", "", true, {kLater}}),
    [](const ::testing::TestParamInfo<ProgramCase> &info) { return std::string(info.param.test_name); });

} // namespace
} // namespace vestria
