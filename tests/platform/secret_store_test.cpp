// Phases of the secret-store test; secret_store_test.sh runs each in its own process and D-Bus session.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ent-app/api/session.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/protect.h"
#include "platform/secret_store.h"
#include "portal/launch/portal_launch.h"
#include "tests/common/lone_thread.h"

namespace fs = std::filesystem;

namespace vestria::platform {
namespace {

using vestria::Session;
using vestria::StoredSession;
using vestria::read_stored_session;
using vestria::store_login_files;

fs::path work(const char *name) { return fs::path(std::getenv("SECRET_TEST_DIR")) / name; }

void save(const fs::path &p, const std::string &bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string load(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SecretStore, NoBusUsesTheKeyFile) {
  EXPECT_EQ(read_secret("protect-key").status, SecretStatus::Unreachable);
  const auto sealed = protect("token-before-the-store");
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(fs::exists(*protect_key_path()));
  EXPECT_EQ(unprotect(*sealed).value_or("?"), "token-before-the-store");
  save(work("old-blob"), *sealed);
}

TEST(SecretStore, OldKeyFileMovesIntoTheStore) {
  ASSERT_TRUE(fs::exists(*protect_key_path()));
  const std::string old_key = load(*protect_key_path());
  EXPECT_EQ(unprotect(load(work("old-blob"))).value_or("?"), "token-before-the-store");
  EXPECT_FALSE(fs::exists(*protect_key_path())) << "the key file goes once the store holds the key";
  const SecretResult stored = read_secret("protect-key");
  ASSERT_EQ(stored.status, SecretStatus::Ok);
  EXPECT_EQ(stored.value, old_key);
  EXPECT_FALSE(secret_store_given_up());
}

TEST(SecretStore, WriteInOneRun) {
  const auto sealed = protect("token-of-run-one");
  ASSERT_TRUE(sealed);
  EXPECT_FALSE(fs::exists(*protect_key_path())) << "the key lives in the store, not on disk";
  save(work("blob"), *sealed);
}

TEST(SecretStore, ReadInTheNext) {
  EXPECT_EQ(unprotect(load(work("blob"))).value_or("?"), "token-of-run-one");
  EXPECT_FALSE(fs::exists(*protect_key_path()));
  // Without the store's key the blob does not open.
  ASSERT_TRUE(delete_secret("protect-key"));
  EXPECT_FALSE(unprotect(load(work("blob"))));
}

TEST(SecretStore, RefusingStoreFallsBackToTheKeyFile) {
  const auto sealed = protect("token-without-store");
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(secret_store_given_up());
  EXPECT_TRUE(fs::exists(*protect_key_path()));
  EXPECT_EQ(unprotect(*sealed).value_or("?"), "token-without-store");
  ASSERT_TRUE(protect("again"));  // no second line, no second wait
}

// A login made while the keyring is locked, then read once it is open again.
fs::path config_dir() { return work("config"); }

Session locked_time_session() {
  return Session{"ent_made-while-locked", "t-9", "岚序示范科技", "enterprise", "admin", {"kb.read"}, 1767225600};
}

TEST(KeyringLocked, LoginWithTheKeyringOpen) {
  // The store holds its key from an earlier login.
  ASSERT_TRUE(store_login_files(config_dir(), Session{"ent_first", "t-9", "x", "p", "admin", {}, 1}, ""));
  EXPECT_EQ(read_secret("protect-key").status, SecretStatus::Ok);
  EXPECT_FALSE(fs::exists(*protect_key_path()));
}

// The login of the phase above read while the keyring is locked: kept behind it, not lost.
TEST(KeyringLocked, ReadWhileLockedKeepsTheLogin) {
  const std::string session = load(config_dir() / "session.json");
  const std::string portal = load(config_dir() / "portal-session.json");
  const StoredSession stored = read_stored_session(config_dir());
  EXPECT_FALSE(stored.session);
  EXPECT_TRUE(stored.unreadable);
  EXPECT_TRUE(stored.locked) << "a locked keyring reads as a lost login";
  EXPECT_TRUE(secret_store_refused());
  EXPECT_EQ(load(config_dir() / "session.json"), session);
  EXPECT_EQ(load(config_dir() / "portal-session.json"), portal);
}

TEST(KeyringLocked, LoginWhileLocked) {
  ASSERT_TRUE(store_login_files(config_dir(), locked_time_session(), "demo@vestria.example"));
  EXPECT_TRUE(secret_store_refused());
  EXPECT_TRUE(fs::exists(*protect_key_path())) << "sealed under the key file";
  save(work("locked-session.json"), load(config_dir() / "session.json"));
  save(work("locked-portal.json"), load(config_dir() / "portal-session.json"));
  EXPECT_EQ(load(work("locked-portal.json")).find("ent_made-while-locked"), std::string::npos);
}

TEST(KeyringLocked, UnlockedAgainOpensItAndMovesItUnderTheStoresKey) {
  ASSERT_TRUE(fs::exists(*protect_key_path()));
  const StoredSession stored = read_stored_session(config_dir());
  ASSERT_TRUE(stored.session) << "the login made while the keyring was locked is not lost";
  EXPECT_FALSE(stored.unreadable);
  EXPECT_EQ(stored.session->token, "ent_made-while-locked");
  EXPECT_EQ(stored.session->tenant_name, "岚序示范科技");
  EXPECT_FALSE(fs::exists(*protect_key_path())) << "both files sealed again, the key file goes";
  EXPECT_NE(load(config_dir() / "session.json"), load(work("locked-session.json")));

  // The portal's file: its token sealed again, every other member as it was.
  const auto portal = vestria::portal::prepare_portal_launch({}, config_dir(), [](const std::string &) {}).session;
  ASSERT_TRUE(portal);
  EXPECT_EQ(portal->token, "ent_made-while-locked");
  EXPECT_EQ(portal->email, "demo@vestria.example");
  auto without_token = [](const std::string &text) {
    auto doc = nlohmann::ordered_json::parse(text);
    doc.erase("token");
    return doc.dump();
  };
  const std::string portal_text = load(config_dir() / "portal-session.json");
  EXPECT_EQ(without_token(portal_text), without_token(load(work("locked-portal.json"))));
  EXPECT_NE(portal_text, load(work("locked-portal.json")));
  EXPECT_EQ(portal_text.find("ent_made-while-locked"), std::string::npos);

  // What is on disk now opens with the store's key alone.
  EXPECT_EQ(read_stored_session(config_dir()).session.value().token, "ent_made-while-locked");
}

// The portal program as the main program starts it for the platform at VESTRIA_ENT_BASE (nothing listens
// there: the page fails, the start-up is what counts), on the login files of the phases above. The messages
// of its log.
std::vector<std::string> run_portal() {
  const fs::path handed = config_folder() / "portal-session.json";
  fs::create_directories(handed.parent_path());
  fs::copy_file(config_dir() / "portal-session.json", handed, fs::copy_options::overwrite_existing);
  const fs::path log = vestria::portal::portal_log_path().value();
  fs::remove(log);
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("QT_QPA_PLATFORM", "offscreen");
  e.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
  e.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  e.insert("PEXO_PORTAL_EXIT_AFTER_MS", "1500");
  e.insert("VESTRIA_ENT_BASE", "http://127.0.0.1:9");
  p.setProcessEnvironment(e);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QString::fromLocal8Bit(std::getenv("PEXO_PORTAL_PATH")), {"--url", "http://127.0.0.1:9/enterprise/"});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  EXPECT_EQ(load(handed), load(config_dir() / "portal-session.json")) << "the portal writes nothing back";
  const std::string text = load(log);
  for (const char *token : {"ent_first", "ent_made-while-locked"})
    EXPECT_EQ(text.find(token), std::string::npos) << "a token in the portal's log";
  std::vector<std::string> messages;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) messages.push_back(line.substr(line.find("] ") + 2));
  return messages;
}

TEST(KeyringLocked, PortalOpensTheTokenSealedUnderTheStoresKey) {
  ASSERT_EQ(load(config_dir() / "portal-session.json").find("ent_first"), std::string::npos);
  const auto log = run_portal();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "session loaded: email= role=admin tenant=t-9 token_len=9");
  EXPECT_EQ(log[2], "loading http://127.0.0.1:9/enterprise/?desktop_token=1");
  EXPECT_EQ(log[3], "webview created ok");
}

TEST(KeyringLocked, PortalOpensTheLoginMadeWhileLocked) {
  const auto log = run_portal();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[1], "session loaded: email=demo@vestria.example role=admin tenant=t-9 token_len=21");
  EXPECT_EQ(log[2], "loading http://127.0.0.1:9/enterprise/?desktop_token=1");
}

TEST(KeyringLocked, PortalOpensTheLoginSealedAgainAndWithoutTheKeyRunsWithoutSession) {
  ASSERT_FALSE(fs::exists(*protect_key_path()));
  auto log = run_portal();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[1], "session loaded: email=demo@vestria.example role=admin tenant=t-9 token_len=21");

  // The keyring lost its key: no login reaches the page, and the log says why.
  ASSERT_TRUE(delete_secret("protect-key"));
  log = run_portal();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "portal-session.json: its sealed token did not open (no key of this user opens it)");
  EXPECT_EQ(log[2], "no portal-session.json (page may show login)");
  EXPECT_EQ(log[3], "loading http://127.0.0.1:9/enterprise/");
}

TEST(KeyringLocked, TheCallingThreadRunsNoEventsWhileTheStoreAnswers) {
  bool fired = false;
  QTimer::singleShot(0, [&fired] { fired = true; });
  EXPECT_EQ(read_secret("protect-key").status, SecretStatus::Ok);
  ASSERT_TRUE(protect("x"));
  EXPECT_FALSE(fired) << "a timer ran inside the keyring call";
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
}

// A store that answers (or goes away) only after the call has given up on it, as a locked keyring's prompt
// answered late does: the late answer must reach nothing that is gone. The stand-in holds the first call
// 7 s ($SECRET_STANDIN_MODE: "answer" or "end"); this process lives on past that.
class HeldStore {
public:
  HeldStore() {
    process_.start(QString::fromLocal8Bit(std::getenv("SECRET_STANDIN")),
                   {QString::fromLocal8Bit(std::getenv("SECRET_STANDIN_MODE")), QStringLiteral("7000")});
    ready_ = process_.waitForReadyRead(10000) && process_.readLine() == "ready\n";
  }
  ~HeldStore() {
    process_.kill();
    process_.waitForFinished(2000);
  }
  bool ready() const { return ready_; }
  // Waits for the held answer (or the end) and goes on a while: the store's thread takes it meanwhile.
  void outlive_the_answer() {
    QByteArray said;
    for (int i = 0; i < 40 && !said.contains('\n'); ++i) {
      process_.waitForReadyRead(500);
      said += process_.readAll();
    }
    EXPECT_TRUE(said == "answered\n" || said == "ending\n") << said.toStdString();
    QThread::msleep(2000);
  }

private:
  QProcess process_;
  bool ready_ = false;
};

// The call gives up within its bound, the key file serves the rest of the run, and the process survives the
// answer.
template <typename Call>
void give_up_and_survive(Call call) {
  HeldStore store;
  ASSERT_TRUE(store.ready());
  QElapsedTimer waited;
  waited.start();
  call();
  EXPECT_LT(waited.elapsed(), 6500);
  EXPECT_TRUE(secret_store_given_up());
  store.outlive_the_answer();
  const auto sealed = protect("after-the-answer");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(unprotect(*sealed).value_or("?"), "after-the-answer");
}

TEST(LateAnswer, Read) {
  give_up_and_survive([] { EXPECT_EQ(read_secret("protect-key").status, SecretStatus::Unreachable); });
}

TEST(LateAnswer, Write) {
  give_up_and_survive([] { EXPECT_FALSE(write_secret("protect-key", std::string(32, 'k'))); });
}

TEST(LateAnswer, Delete) {
  give_up_and_survive([] { EXPECT_FALSE(delete_secret("protect-key")); });
}

} // namespace
} // namespace vestria::platform

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  {
    QCoreApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  return vestria::test::end_test_program(status);
}
