// The update check and installation: manifest rules as tables, the thread's pass and the download against the
// in-process sample update server.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/shell/update.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

// A file that cannot be opened gives an empty string, so a wait that compares the marker's text
// simply tries again.
std::string slurp(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parsing never fails: a part that does not start with a number counts 0, missing parts count 0
// and a fourth part is dropped. Leading lower-case v's are skipped but an upper-case V is not, so
// "V1.0.0" loses its 1. In "3-beta.rc1.7" the parts read 3, 0 and 7. A part above 4294967295
// counts 0.
TEST(UpdateVersion, ParseVersionTable) {
  struct Case {
    const char *text;
    VersionTriple want;
  } cases[] = {
      {"0.8.1", {0, 8, 1}},       {"v0.9", {0, 9, 0}},         {"vv1.2.3", {1, 2, 3}},
      {"V1.0.0", {0, 0, 0}},      {"1.0.0-beta", {1, 0, 0}},   {"3-beta.rc1.7", {3, 0, 7}},
      {"0.8.1.7", {0, 8, 1}},     {"0.8.01", {0, 8, 1}},       {"", {0, 0, 0}},
      {"4294967296.1.2", {0, 1, 2}}, {"4294967295", {4294967295u, 0, 0}}, {" 0.9.0", {0, 9, 0}},
  };
  for (const Case &c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
  // Parts compare as numbers; as text, "0.10.0" would sort before "0.9.9".
  EXPECT_GT(parse_version("0.10.0"), parse_version("0.9.9"));
}

TEST(UpdateManifest, WhichVersionsOffer) {
  struct Case {
    const char *manifest;
    bool offers;
  } cases[] = {
      {R"({"version":"0.8.1"})", false},        {R"({"version":"0.8.01"})", false},
      {R"({"version":"0.8.1.7"})", false},      {R"({"version":"v0.8.1"})", false},
      {R"({"version":"V1.0.0"})", false},       {R"({"version":0.9})", false},
      {R"({"version":"  "})", false},           {R"({"min_version":"9.0.0"})", false},
      {R"({"version":"0.8.2"})", true},         {R"({"version":"0.10.0"})", true},
      {R"({"version":"1.0.0-beta"})", true},    {R"({"version":"v0.9"})", true},
      {R"({"version":"0.9.0"} x)", false},      {R"({"version":"0.9.0"} )" "\n\t\r ", true},
      {R"(["0.9.0"])", false},                  {"not json", false},
      {"", false},
  };
  for (const Case &c : cases) EXPECT_EQ(read_update_manifest(c.manifest, "0.8.1").has_value(), c.offers) << c.manifest;
}

TEST(UpdateManifest, ReadStrictly) {
  using namespace std::string_literals;
  // The text is a std::string built with the s suffix because a const char pointer would end at
  // the NUL byte, and the reader would never see what follows it.
  struct Case {
    std::string manifest;
    bool offers;
  } cases[] = {
      {R"({"version":"0.9.0","notes":"测试"})", true},
      {R"({"version":"8.8.8","notes":"测试"})" "\0garbage"s, false},  // the parser's end of input
      {R"({"version":"0.9.0"})" "\0"s, false},
      {R"({"version":"0.9.0","version":"0.9.1"})", false},
      {R"({"version":"0.9.0","notes":"a","notes":"b"})", false},
      {"\xEF\xBB\xBF" R"({"version":"0.9.0"})", false},
  };
  // A repeated member voids the whole manifest, even when it is only the notes, and so does a
  // leading byte order mark.
  for (const Case &c : cases) EXPECT_EQ(read_update_manifest(c.manifest, "0.8.1").has_value(), c.offers) << c.manifest;
}

// The bell comes in as a JSON escape, so the characters have to be removed from the decoded
// values, not from the raw manifest. Removing them does not reject the manifest: what is left,
// 0.9.0, is still compared with 0.8.1 and offered.
TEST(UpdateManifest, FormatAndControlCharactersNeverReachTheBanner) {
  // U+202E would show the banner's text in reverse from there on; U+2066..U+2069, U+200E/F and U+FEFF reorder
  // or hide; BEL and the like draw boxes.
  const auto offer = read_update_manifest(
      "{\"version\":\"\u202E0.9.0\u200F\",\"notes\":\"\u2066修复\u2069\\u0007与\uFEFF优化\u200E\"}", "0.8.1");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "0.9.0");
  EXPECT_EQ(offer->notes, "修复与优化");
  EXPECT_EQ(update_offer_text(*offer), "0.9.0（修复与优化）");
  // A version of nothing but such characters is no version.
  EXPECT_FALSE(read_update_manifest("{\"version\":\"\u202E\u200B\"}", "0.8.1"));
}

// An absent member and an empty one differ: without notes or url the defaults apply, while an
// empty string is kept as it is. The version is trimmed, the digest is not.
TEST(UpdateManifest, MembersAndDefaults) {
  auto offer = read_update_manifest(R"({"version":" 0.9.0 "})", "0.8.1");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "0.9.0");
  EXPECT_EQ(offer->notes, "修复与优化");
  EXPECT_EQ(offer->url, std::string(settings::kDefaultEndpoint) + "/downloads/");
  EXPECT_EQ(offer->sha256, "");
  EXPECT_EQ(offer->size, 0u);
  EXPECT_FALSE(offer->required);
  EXPECT_EQ(update_offer_text(*offer), "0.9.0（修复与优化）");

  // The minimum 0.9.0 is above the running 0.8.1, which makes the offer required and switches the
  // banner to the wording without notes. The unknown member x is ignored.
  offer = read_update_manifest(
      R"({"version":"0.9.1","min_version":"0.9.0","notes":"","url":"","sha256":" AB ","size":12,"x":1})", "0.8.1");
  ASSERT_TRUE(offer);
  EXPECT_TRUE(offer->required);
  EXPECT_EQ(offer->notes, "");
  EXPECT_EQ(offer->url, "");
  EXPECT_EQ(offer->sha256, " AB ");
  EXPECT_EQ(offer->size, 12u);
  EXPECT_EQ(update_offer_text(*offer), "必须升级：0.9.1");

  // Two things make an offer required: forced as a JSON true, not "true" or 1, or a min_version
  // string above the running version. A minimum equal to 0.8.1 does not, and " 0" parses to 0.0.0,
  // which is below it.
  struct Required {
    const char *manifest;
    bool required;
  } required[] = {
      {R"({"version":"0.9.0","forced":true})", true},
      {R"({"version":"0.9.0","forced":"true"})", false},
      {R"({"version":"0.9.0","forced":1})", false},
      {R"({"version":"0.9.1","min_version":" 0.9.0"})", true},  // " 0" counts 0, then 9 and 0
      {R"({"version":"0.9.1","min_version":" 0"})", false},
      {R"({"version":"0.9.1","min_version":"0.8.1"})", false},
      {R"({"version":"0.9.1","min_version":5})", false},
  };
  for (const Required &r : required) {
    offer = read_update_manifest(r.manifest, "0.8.1");
    ASSERT_TRUE(offer) << r.manifest;
    EXPECT_EQ(offer->required, r.required) << r.manifest;
  }
  // A negative or fractional size does not cost the offer; it reads as 0, the same as an absent
  // size.
  offer = read_update_manifest(R"({"version":"0.9.0","size":-1})", "0.8.1");
  EXPECT_EQ(offer->size, 0u);
  offer = read_update_manifest(R"({"version":"0.9.0","size":1.5})", "0.8.1");
  EXPECT_EQ(offer->size, 0u);
}

// The environment variable overrides the built-in manifest address after trimming. Blank text or
// bytes that are not UTF-8 count as unset, so the built-in address is used again.
TEST(UpdateManifest, AddressesAndTheirSchemes) {
  qputenv("PEXO_UPDATE_URL", "  https://u.example/m.json \t");
  EXPECT_EQ(update_manifest_address(), "https://u.example/m.json");
  qputenv("PEXO_UPDATE_URL", "   ");
  EXPECT_EQ(update_manifest_address(), settings::kUpdateManifestUrl);
  qputenv("PEXO_UPDATE_URL", "\xff\xfe");
  EXPECT_EQ(update_manifest_address(), settings::kUpdateManifestUrl);
  qunsetenv("PEXO_UPDATE_URL");
  EXPECT_EQ(update_manifest_address(), settings::kUpdateManifestUrl);

  // Any https host passes, while plain http passes only for loopback hosts, whatever the port.
  for (const char *ok : {"https://u.example/x", "http://127.0.0.1:8080/x", "http://localhost/x", "http://[::1]:3/x"})
    EXPECT_TRUE(update_address_allowed(ok)) << ok;
  for (const char *bad : {"http://u.example/x", "file:///etc/passwd", "ftp://u.example/x", "", "http://127.0.0.1.evil/x",
                          "http://1127.0.0.1/x"})
    EXPECT_FALSE(update_address_allowed(bad)) << bad;
}

// Runs the check, the download and the start of the installer against the sample server. The
// update state and the environment variables outlive a single test, so they are set anew before
// each one. A file at marker_ is the proof that an installer ran.
class UpdateFlow : public test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    reset_update_state();
    marker_ = test::isolate_home() / "installer-marker.txt";
    // A marker left by an earlier test would make installer_ran() true at once.
    std::filesystem::remove(marker_);
    qputenv("SAMPLE_INSTALLER_MARKER", QByteArray::fromStdString(marker_.string()));
    // The slow_ms=400 transfer has to run into this limit within its test's 15 second wait, while
    // the slow_ms=30 one still has to finish inside it.
    ClientOptions fast;
    fast.total_timeout = std::chrono::milliseconds(3000);
    set_update_download_options(fast);
  }
  // The variable stays set after the test; a loopback address in it keeps later checks in this
  // process away from the built-in one.
  void TearDown() override { qputenv("PEXO_UPDATE_URL", "http://127.0.0.1:9/latest.json"); }

  // The query picks what the sample server's manifest says, such as its version or digest. It
  // takes effect at the next check_for_update().
  void serve_manifest(const std::string &query) {
    qputenv("PEXO_UPDATE_URL", QByteArray::fromStdString(platform_->base_url() + "/downloads/ent/latest.json?" + query));
  }
  // The marker's existence shows only that the installer has begun; its text may still be on the
  // way.
  bool installer_ran() { return test::wait_until([&] { return std::filesystem::exists(marker_); }, 60000); }

  std::filesystem::path marker_;
};

TEST_F(UpdateFlow, EachVersionIsPostedOnceAndANewerOneReplacesTheOffer) {
  App &app = test::fresh_app();
  const WeakWindow weak(app);
  serve_manifest("version=0.9.0");
  check_for_update(weak, "0.8.1");
  ASSERT_TRUE(test::wait_until([&] { return app.update_banner_visible(); }));
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("0.9.0（修复与优化）"));
  ASSERT_TRUE(pending_update());
  EXPECT_EQ(pending_update()->version, "0.9.0");

  // A text no offer would produce: if the second check posted 0.9.0 again, it would be
  // overwritten.
  app.set_update_banner_text(QStringLiteral("seen"));
  check_for_update(weak, "0.8.1");
  // Nothing signals that a post did not come, so this condition never holds and the wait runs its
  // full 200 ms to let a stray one arrive.
  test::wait_until([] { return false; }, 200);
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("seen"));

  serve_manifest("version=0.9.1");
  check_for_update(weak, "0.8.1");
  ASSERT_TRUE(test::wait_until([&] { return app.update_banner_text() != QStringLiteral("seen"); }));
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("0.9.1（修复与优化）"));
  EXPECT_EQ(pending_update()->version, "0.9.1");
}

// Four passes that must leave no offer: an equal version, a 500 answer, a manifest with trailing
// text and a refused address. One wait at the end covers them all.
TEST_F(UpdateFlow, FailedPassesChangeNothing) {
  App &app = test::fresh_app();
  const WeakWindow weak(app);
  serve_manifest("version=0.8.1");
  check_for_update(weak, "0.8.1");
  sample::Fault broken;
  broken.path = "/downloads/ent/latest.json";
  broken.status = 500;
  platform_->set_fault(broken);
  serve_manifest("version=0.9.0");
  check_for_update(weak, "0.8.1");
  platform_->reset();
  // With status 200 the answer itself is accepted, so only the text after the closing brace can
  // spoil this manifest.
  broken.status = 200;
  broken.body = R"({"version":"0.9.0"} trailing)";
  platform_->set_fault(broken);
  check_for_update(weak, "0.8.1");
  // An http manifest address that is not loopback is never asked.
  qputenv("PEXO_UPDATE_URL", "http://update.example/latest.json");
  check_for_update(weak, "0.8.1");
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(app.update_banner_visible());
  EXPECT_FALSE(pending_update());
}

// Each body is a well-formed manifest with a version far above 0.8.1, so the status is the only
// thing that can keep it from being offered.
TEST_F(UpdateFlow, OnlyA2xxAnswerIsAManifest) {
  App &app = test::fresh_app();
  const WeakWindow weak(app);
  serve_manifest("version=0.8.1");
  for (int status : {301, 302, 303, 307, 308}) {
    sample::Fault moved;
    moved.path = "/downloads/ent/latest.json";
    moved.status = status;
    moved.body = R"({"version":"7.7.7","notes":"改道"})";
    platform_->set_fault(moved);
    check_for_update(weak, "0.8.1");
    platform_->reset();
  }
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(app.update_banner_visible());
  EXPECT_FALSE(pending_update());
}

TEST_F(UpdateFlow, ARedirectsBodyNeverBecomesTheInstaller) {
  // A body that would even pass the digest check: only a 2xx answer is the installer.
  const std::string body = "#!/bin/sh\necho redirected > '" + marker_.string() + "'\n";
  // Taken from the redirect's own body, so a download that accepted that body would pass the check
  // and return a descriptor instead of -1.
  const std::string digest =
      QCryptographicHash::hash(QByteArray::fromStdString(body), QCryptographicHash::Sha256).toHex().toStdString();
  const auto path = installer_path();
  ASSERT_TRUE(path);
  // Not even for a moment: the folder is watched for any file made under the installer's name.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Both events are needed: one for a file created under the name, the other for a file written
  // elsewhere and then renamed to it.
  ASSERT_GE(::inotify_add_watch(watch, path->parent_path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
  // Drains the watch and returns the matching names since the last call. The descriptor does not
  // block, so read() gives -1 once the queue is empty and the loop ends.
  const auto made = [watch, name = path->filename().string()] {
    std::vector<std::string> names;
    // The buffer is read as inotify_event records below, which requires their alignment.
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
      for (char *at = buf; at < buf + n;) {
        const auto *e = reinterpret_cast<const inotify_event *>(at);
        if (e->len > 0 && name == e->name) names.push_back(e->name);
        // Records vary in length: the header is followed by len bytes of padded name, and len is 0
        // when there is no name.
        at += sizeof(inotify_event) + e->len;
      }
    }
    return names;
  };
  for (int status : {301, 302, 307}) {
    sample::Fault moved;
    moved.path = "/downloads/ent/pexo-ent-update-setup.exe";
    moved.status = status;
    moved.body = body;
    moved.content_type = "application/octet-stream";
    platform_->set_fault(moved);
    EXPECT_EQ(download_update(platform_->base_url() + "/downloads/ent/pexo-ent-update-setup.exe", digest, *path), -1)
        << status;
    // This catches a file left behind; the watch below also catches one that was made and deleted
    // again.
    EXPECT_FALSE(std::filesystem::exists(*path)) << status;
    EXPECT_EQ(made(), std::vector<std::string>{}) << status;
    platform_->reset();
  }
  EXPECT_FALSE(std::filesystem::exists(marker_));
  // The watch sees a download that does make the file (here one that fails its digest check).
  (void)download_update(platform_->base_url() + "/downloads/ent/pexo-ent-update-setup.exe", digest, *path);
  // The last pass of the loop emptied the queue, so one entry here means the file was made exactly
  // once.
  EXPECT_EQ(made(), std::vector<std::string>{path->filename().string()});
  ::close(watch);
}

// The text is set before start_update_download() returns, so no wait is needed.
TEST_F(UpdateFlow, NoOfferSaysSo) {
  App &app = test::fresh_app();
  start_update_download(app);
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("暂时没有可用的更新信息，请稍后再试"));
}

TEST_F(UpdateFlow, VerifiedInstallerStartsWithTheFourSwitches) {
  App &app = test::fresh_app();
  serve_manifest("version=0.9.0");
  check_for_update(WeakWindow(app), "0.8.1");
  // start_update_download() works from the stored offer, so the check has to have delivered it
  // first.
  ASSERT_TRUE(test::wait_until([&] { return pending_update().has_value(); }));
  start_update_download(app);
  // Set before the call returns, while the transfer goes on in the background.
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("正在下载新版本…"));
  ASSERT_TRUE(installer_ran());
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("下载完成，正在安装…"));
  // The marker can exist before it is fully written, hence a second wait for its text: one switch
  // per line, in this order.
  EXPECT_TRUE(test::wait_until([&] { return slurp(marker_) == "/VERYSILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/CLOSEAPPLICATIONS\n"; }));
  // The verified file stays, executable for its owner only.
  const auto path = installer_path();
  ASSERT_TRUE(path);
  struct stat st {};
  ASSERT_EQ(::stat(path->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The first two queries fail on the digest, the third on the time limit. All three must end in the
// same banner text, with neither the installer's file nor the marker present.
TEST_F(UpdateFlow, BadDigestsAndBrokenTransfersStartNothingAndLeaveNoFile) {
  const auto path = installer_path();
  ASSERT_TRUE(path);
  for (const char *query : {"version=0.9.0&digest=wrong", "version=0.9.0&digest=none", "version=0.9.0&slow_ms=400"}) {
    App &app = test::fresh_app();
    // Every round offers 0.9.0 again, and a version is posted only once, so without this reset the
    // later rounds would never get an offer.
    reset_update_state();
    serve_manifest(query);
    check_for_update(WeakWindow(app), "0.8.1");
    ASSERT_TRUE(test::wait_until([&] { return pending_update().has_value(); })) << query;
    start_update_download(app);
    ASSERT_TRUE(test::wait_until(
        [&] { return app.update_banner_text() == QStringLiteral("下载或校验失败，请到官网手动下载"); }, 15000))
        << query;
    EXPECT_FALSE(std::filesystem::exists(*path)) << query;
    EXPECT_FALSE(std::filesystem::exists(marker_)) << query;
  }
  // Upper-case or padded digests never match.
  const std::string url = platform_->base_url() + "/downloads/ent/pexo-ent-update-setup.exe";
  EXPECT_EQ(download_update(url, std::string(64, 'A'), *path), -1);
  // In these two calls the address is refused: an empty one, then plain http to a host that is not
  // loopback.
  EXPECT_EQ(download_update("", std::string(64, 'a'), *path), -1);
  EXPECT_EQ(download_update("http://update.example/setup.exe", std::string(64, 'a'), *path), -1);
}

TEST_F(UpdateFlow, ASecondPressWhileDownloadingStartsNothing) {
  App &app = test::fresh_app();
  // The slowed transfer keeps the first download under way when the second press comes.
  serve_manifest("version=0.9.0&slow_ms=30");
  check_for_update(WeakWindow(app), "0.8.1");
  ASSERT_TRUE(test::wait_until([&] { return pending_update().has_value(); }));
  platform_->clear_requests();
  start_update_download(app);
  start_update_download(app);
  // By now the first download is complete, so the requests counted below include it.
  ASSERT_TRUE(installer_ran());
  int downloads = 0;
  for (const auto &r : platform_->requests())
    if (r.path == "/downloads/ent/pexo-ent-update-setup.exe") ++downloads;
  EXPECT_EQ(downloads, 1);
}

// download_update() returns an open descriptor of the verified file and launch_installer() starts
// from that descriptor, so what the name points to later does not matter.
TEST_F(UpdateFlow, TheVerifiedFileIsTheOneStartedEvenIfTheNameIsSwapped) {
  App &app = test::fresh_app();
  serve_manifest("version=0.9.0");
  check_for_update(WeakWindow(app), "0.8.1");
  ASSERT_TRUE(test::wait_until([&] { return pending_update().has_value(); }));
  const auto offer = pending_update();
  const auto path = installer_path();
  const int fd = download_update(offer->url, offer->sha256, *path);
  ASSERT_GE(fd, 0);
  // Someone replaces the file under its name after the check.
  const auto swapped_marker = marker_.string() + ".swapped";
  // Removing the name leaves the verified file alive behind fd. Writing into it in place would
  // change what fd refers to and test something else.
  std::filesystem::remove(*path);
  {
    std::ofstream out(*path);
    out << "#!/bin/sh\necho swapped > '" << swapped_marker << "'\n";
  }
  // The replacement is made executable so that a start by name would succeed and leave its marker,
  // rather than fail unnoticed.
  std::filesystem::permissions(*path, std::filesystem::perms::owner_all);
  launch_installer(app, fd);
  ASSERT_TRUE(installer_ran());
  // Gives a wrongly started replacement time to write its marker before its absence is checked.
  test::wait_until([] { return false; }, 300);
  EXPECT_FALSE(std::filesystem::exists(swapped_marker));
}

TEST_F(UpdateFlow, AnInstallerThatCannotStartKeepsTheProgramOpenAndSaysSo) {
  App &app = test::fresh_app();
  const auto path = test::isolate_home() / "not-a-program.txt";
  {
    std::ofstream out(path);
    out << "plain text\n";
  }
  // Takes the place of the descriptor download_update() would return. A file written through
  // ofstream has no execute permission, so starting it is denied.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The failure is known before this call returns, so the banner can be read at once.
  launch_installer(app, fd);
  // The reason in words (the file may not be run), not the system's "Permission denied".
  EXPECT_EQ(app.update_banner_text(), QStringLiteral("安装程序无法启动：没有权限，请到官网手动下载"));
}

} // namespace
} // namespace vestria
