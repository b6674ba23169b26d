// The stored login of the built program, from its start to its workspace, while the desktop's secret store
// cannot give the login's key: a real gnome-keyring on a private session bus (keyring_program_test.sh), locked
// with no unlock prompt that can show, or no session bus at all when the program starts. Both files stay,
// the login screen says why, and the workspace comes once the store answers. The program runs as a user starts
// it, in its QA mode "watch", which only tells its screen on standard output.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ent-app/api/session.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/session/session_flow.h"
#include "platform/protect.h"
#include "tests/common/platform_fixture.h"
#include "tests/platform/keyring_control.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

const char *g_program = nullptr;  // the built vestria-ent

// How long the workspace may take once the store answers (the store asked again, the token checked), however
// loaded the machine. Without the store's answer followed it never comes.
constexpr int kBackWithinMs = 30000;

// vestria-ent in QA mode "watch", its standard output read line by line.
class Program {
 public:
  explicit Program(const QProcessEnvironment &env) {
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QString::fromUtf8(g_program), {});
  }
  ~Program() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }
  // Waits up to `limit_ms` for a "QA-STATE" line holding `part`; the last such line stays in state().
  bool wait_for_state(const std::string &part, int limit_ms) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      while (process_.canReadLine()) {
        const std::string line = process_.readLine().trimmed().toStdString();
        if (line.rfind("QA-STATE ", 0) == 0) state_ = line;
      }
      if (state_.find(part) != std::string::npos) return true;
      if (waited.elapsed() > limit_ms || process_.state() == QProcess::NotRunning) return false;
      process_.waitForReadyRead(100);
    }
  }
  const std::string &state() const { return state_; }
  std::string errors() { return process_.readAllStandardError().toStdString(); }

 private:
  QProcess process_;
  std::string state_;
};

class KeyringProgram : public test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::error_code ec;
    fs::remove(app_config_dir() / kSessionFileName, ec);
    fs::remove(app_config_dir() / kPortalSessionFileName, ec);
  }

  // A login stored while the keyring is open: sealed under the store's key, no key file beside it.
  std::string store_login(const char *tenant_name) {
    const std::string token = platform_->issue_token("admin", "");
    EXPECT_TRUE(store_login_files(app_config_dir(), Session{token, "t", tenant_name, "p", "admin", {}, 1}, ""));
    const auto key_file = platform::protect_key_path();
    EXPECT_TRUE(key_file && !fs::exists(*key_file)) << "the login is sealed under the store's key";
    return token;
  }
  static QProcessEnvironment program_env() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VESTRIA_ENT_BASE", QString::fromStdString(platform_->base_url()));
    env.insert("VESTRIA_QA_ENT", "watch");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  static bool files_kept() {
    return fs::exists(app_config_dir() / kSessionFileName) && fs::exists(app_config_dir() / kPortalSessionFileName);
  }
  static bool asked_with(const std::string &token) {
    for (const auto &r : platform_->requests())
      if (r.header("Authorization") == "Bearer " + token) return true;
    return false;
  }
};

std::string message_part(const char *text) { return std::string("screen=login logged_in=0 message=") + text; }

TEST_F(KeyringProgram, ALockedKeyringUnlockedElsewhereBringsTheLoginBack) {
  const std::string token = store_login("已存企业");
  test::lock_keyring();
  ASSERT_FALSE(HasFailure());
  Program program(program_env());
  ASSERT_TRUE(program.wait_for_state(message_part(kStoredLoginLocked), 60000)) << program.state() << program.errors();
  EXPECT_TRUE(files_kept());

  test::unlock_keyring_elsewhere();
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(program.wait_for_state("screen=workspace logged_in=1", kBackWithinMs))
      << "no workspace " << since.elapsed() << " ms after the unlock: " << program.state() << "\n" << program.errors();
  std::printf("workspace %lld ms after the unlock\n", static_cast<long long>(since.elapsed()));
  EXPECT_TRUE(asked_with(token)) << "the restored login is checked with the platform";
  EXPECT_TRUE(files_kept());
}

TEST_F(KeyringProgram, NoSessionBusAtTheStartKeepsTheLoginUntilTheStoreAnswers) {
  const std::string token = store_login("已存企业");
  ASSERT_FALSE(HasFailure());
  // The program's runtime folder has no bus yet, and no bus address is given.
  const fs::path runtime = fs::path(std::getenv("XDG_RUNTIME_DIR")).parent_path() / "run-late";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  QProcessEnvironment env = program_env();
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  Program program(env);
  ASSERT_TRUE(program.wait_for_state(message_part(kStoredLoginStoreAway), 60000)) << program.state() << program.errors();
  EXPECT_TRUE(files_kept()) << "a store that is away loses no login";

  // The session bus comes (the desktop session started late).
  fs::create_symlink(fs::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", runtime / "bus");
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(program.wait_for_state("screen=workspace logged_in=1", kBackWithinMs))
      << "no workspace " << since.elapsed() << " ms after the bus came: " << program.state() << "\n" << program.errors();
  EXPECT_TRUE(asked_with(token));
  EXPECT_TRUE(files_kept());
}

} // namespace
} // namespace vestria

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <vestria-ent>\n", argv[0]);
    return 2;
  }
  vestria::g_program = argv[1];
  // The store is reached through the application object (sealing the stored login).
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
