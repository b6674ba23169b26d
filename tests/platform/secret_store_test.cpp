// Phases of the secret-store test; secret_store_test.sh runs each in its own process and D-Bus session.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/protect.h"
#include "platform/secret_store.h"

namespace fs = std::filesystem;

namespace vestria::platform {
namespace {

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

} // namespace
} // namespace vestria::platform

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
