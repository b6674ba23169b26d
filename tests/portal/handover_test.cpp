// The main program's side: theme file, portal program lookup, start and browser fallback, the four handlers.
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/shell/portal_handover.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/ui_thread.h"
#include "portal/launch/portal_launch.h"
#include "portal/launch/portal_theme.h"
#include "portal/launch/single_instance.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "tests/common/bad_files.h"
#include "tests/common/lone_thread.h"
#include "tests/common/test_support.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vestria/settings.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vestria;

namespace {

// Bytes come back unchanged, so comparisons are exact down to line ends. A file that cannot be
// opened reads as "", which makes a comparison with expected text fail instead of throwing.
std::string read_all(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders and replaces earlier content. The stream is a temporary that
// closes at the end of its statement, so the text is on disk before the caller's next line reads
// it or starts it as a script.
void write_file(const fs::path &p, const std::string &text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Records what open_portal asks of the system.
struct FakeSystem {
  // Empty stands for a program folder that could not be found out. open_portal then goes to the
  // browser, as it does for a folder without the portal.
  std::optional<fs::path> dir;
  std::optional<std::string> origin;  // the VESTRIA_ENT_BASE platform's origin
  // A start succeeds unless a test says otherwise; the browser fallback after a failed start needs
  // this set to false with an error text.
  platform::LaunchResult result{true, {}};
  std::vector<std::pair<fs::path, std::vector<std::string>>> launches;
  std::vector<std::string> urls;
  std::vector<std::string> errors;
  std::function<void()> window_up;  // what the last start is told by once its window is up

  // The functions hold a pointer to this object and read its fields when called. The object must
  // therefore outlive every PortalSystem made from it, and a change to dir, origin or result
  // counts for later calls without building a new system.
  PortalSystem system() {
    PortalSystem s;
    s.executable_dir = [this] { return dir; };
    // Runs no program and never calls `up` itself: it only keeps it, each start replacing the one
    // before. A test decides when the window counts as open by calling window_up.
    s.launch = [this](const fs::path &p, const std::vector<std::string> &a, const std::function<void()> &up) {
      launches.emplace_back(p, a);
      window_up = up;
      return result;
    };
    s.platform_origin = [this] { return origin; };
    s.open_url = [this](const std::string &u) { urls.push_back(u); };
    s.error_line = [this](const std::string &l) { errors.push_back(l); };
    return s;
  }
};

// The whole error line expected when the folder holds neither program name or is unknown. Compared
// exactly, so a change of wording in the program must be repeated here.
const std::string kMissing = "[portal] 未找到 pexo-portal.exe（安装目录同级），退级系统浏览器";

// Puts the fake in place of the process-wide portal_system(), so handlers that take no system
// argument reach it too. Each test starts without a config folder. That folder is deleted whole
// before and after, so it must not be a user's real one: main calls isolate_home before any test
// runs.
class HandoverFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(app_config_dir());
    // Saved before it is overwritten. TearDown also runs after a failed ASSERT, so the functions
    // pointing into fake_ are gone from the global before fake_ is destroyed.
    saved_ = portal_system();
    portal_system() = fake_.system();
  }
  void TearDown() override {
    portal_system() = saved_;
    fs::remove_all(app_config_dir());
  }
  // Writes the text as given, past save_portal_theme, so that tests can store themes and JSON the
  // program itself would not write.
  void store_theme(const std::string &text) { write_file(app_config_dir() / "portal-theme.json", text); }
  std::string stored() { return read_all(app_config_dir() / "portal-theme.json"); }

  FakeSystem fake_;
  PortalSystem saved_;
};

} // namespace

TEST(PortalHandover, ThemeTableMatchesBothPrograms) {
  const auto &mine = kPortalThemes;
  const auto &portal = portal::portal_theme_table();
  // The size is asserted before mine[9] is read below. The order counts as well as the content,
  // because a theme's row number is what the app keeps as its selected index.
  ASSERT_EQ(mine.size(), 10u);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    EXPECT_EQ(mine[i].id, portal[i].id);
    EXPECT_EQ(mine[i].name, portal[i].label);
    EXPECT_EQ(portal_theme_position(mine[i].id), static_cast<int>(i));
  }
  EXPECT_EQ(mine[0].id, "flight-white");
  EXPECT_EQ(mine[9].id, "lava-orange");
  // Ids match exactly: an unknown id, another letter case or a leading space gives no position,
  // not the nearest theme.
  EXPECT_FALSE(portal_theme_position("obsidian-gold"));
  EXPECT_FALSE(portal_theme_position("Graphite"));
  EXPECT_FALSE(portal_theme_position(" graphite"));
}

TEST(PortalHandover, ThemeFileFormatAndReading) {
  // Two-space indent and no line end after the closing brace; the save test below compares whole
  // files with this form.
  EXPECT_EQ(portal_theme_file_text("deep-sea"), "{\n  \"theme\": \"deep-sea\"\n}");
  // Reading has two stages. This one only takes out a string member and passes it on untouched, so
  // " graphite" keeps its space and "Graphite" its capital. A value that is no string, a top level
  // that is no object, and broken or empty text give nothing.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"({"theme": "graphite"})", "graphite"},
      {R"({"theme": " graphite"})", " graphite"},
      {R"({"theme": "Graphite", "other": [1, 2]})", "Graphite"},
      {R"({"theme": 5})", std::nullopt},
      {R"({"theme": null})", std::nullopt},
      {R"(["graphite"])", std::nullopt},
      {R"({"other": "graphite"})", std::nullopt},
      {R"({"theme": "graphite")", std::nullopt},
      {"\xff\xfe", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &[text, expected] : cases) EXPECT_EQ(portal::stored_theme_member(text), expected) << text;

  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  EXPECT_FALSE(portal::read_stored_theme(dir));
  EXPECT_EQ(current_portal_theme(dir), "flight-white");
  // The second stage checks the string against the table. " lava-orange" is a valid member but no
  // known id, so it ends at flight-white, the first row, just as unreadable text does.
  for (const auto &[text, current] : std::vector<std::pair<std::string, std::string>>{
           {R"({"theme": "lava-orange"})", "lava-orange"},
           {R"({"theme": " lava-orange"})", "flight-white"},
           {R"({"theme": "Lava-orange"})", "flight-white"},
           {R"({"theme": "obsidian-gold"})", "flight-white"},
           {"not json", "flight-white"}}) {
    write_file(dir / "portal-theme.json", text);
    EXPECT_EQ(current_portal_theme(dir), current) << text;
  }
}

TEST(PortalHandover, SaveCreatesFolderAndReplacesWhole) {
  QTemporaryDir d;
  const fs::path dir = fs::path(d.path().toStdString()) / "a" / "VestriaEnterprise";
  save_portal_theme(dir, "graphite");
  EXPECT_EQ(read_all(dir / "portal-theme.json"), "{\n  \"theme\": \"graphite\"\n}");
  // Longer than the text saved next, so a write over the old bytes without cutting the file would
  // leave x's behind the closing brace.
  write_file(dir / "portal-theme.json", std::string(500, 'x'));
  save_portal_theme(dir, "mist-blue");
  EXPECT_EQ(read_all(dir / "portal-theme.json"), "{\n  \"theme\": \"mist-blue\"\n}");
  int entries = 0;
  for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";

  // A file where the folder should be: nothing is written, nothing thrown.
  const fs::path blocked = fs::path(d.path().toStdString()) / "blocked";
  // With a regular file at this path, the folder below it cannot be created, so the save has
  // nowhere to write.
  write_file(blocked, "file");
  save_portal_theme(blocked / "VestriaEnterprise", "graphite");
  EXPECT_EQ(read_all(blocked), "file");
}

TEST(PortalHandover, ProgramLookup) {
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  EXPECT_FALSE(find_portal_program(dir));
  // An empty file without execute permission is enough: the lookup checks neither content nor
  // permissions, so a program that cannot run only shows when it is started.
  write_file(dir / "pexo-portal", "");
  EXPECT_EQ(find_portal_program(dir), dir / "pexo-portal");
  fs::create_directory(dir / "pexo-portal.exe");  // a folder does not count
  EXPECT_EQ(find_portal_program(dir), dir / "pexo-portal");
  // The folder has to go before a file can take its name. With both files present the .exe name
  // then wins, though pexo-portal was found up to here.
  fs::remove(dir / "pexo-portal.exe");
  write_file(dir / "pexo-portal.exe", "");
  EXPECT_EQ(find_portal_program(dir), dir / "pexo-portal.exe");

  const auto own = own_executable_dir();
  ASSERT_TRUE(own);
  EXPECT_TRUE(fs::is_directory(*own));
}

TEST(PortalHandover, OpenPortalTable) {
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  write_file(dir / "pexo-portal", "");
  const std::string origin = settings::kDefaultEndpoint;

  // One row is one call of open_portal with all it may ask of the system. Three outcomes are
  // covered: the portal starts and nothing else happens; no program is found, giving one error
  // line and the browser; or the start fails, giving its reason and the browser.
  struct Case {
    QString path, theme;
    std::optional<fs::path> exe_dir;
    bool launch_ok;
    std::vector<std::string> launch_args;  // empty: no launch expected
    std::vector<std::string> errors;
    std::vector<std::string> urls;
  };
  // A known folder without the program, as opposed to the row where the folder itself is unknown;
  // both must end in the browser.
  const fs::path empty_dir = fs::path(d.path().toStdString()) / "empty";
  fs::create_directory(empty_dir);
  // Traced: " /enterprise/flow/ " is trimmed, empty_dir holds no program, so kMissing is reported
  // and the browser gets origin + "/enterprise/flow/", without the theme. A blank path becomes
  // "/enterprise/", and the wide space U+3000 is trimmed too. The theme is handed on unchecked,
  // even when empty or unknown.
  const std::vector<Case> cases = {
      {"  /enterprise/cockpit/ ", "graphite", dir, true, {"/enterprise/cockpit/", "--theme=graphite"}, {}, {}},
      {"   ", "flight-white", dir, true, {"/enterprise/", "--theme=flight-white"}, {}, {}},
      {"", "Not-A-Theme", dir, true, {"/enterprise/", "--theme=Not-A-Theme"}, {}, {}},
      {"\u3000/x/\u3000", "", dir, true, {"/x/", "--theme="}, {}, {}},
      {" /enterprise/flow/ ", "graphite", empty_dir, true, {}, {kMissing}, {origin + "/enterprise/flow/"}},
      {"", "graphite", std::nullopt, true, {}, {kMissing}, {origin + "/enterprise/"}},
      {"/enterprise/qa/", "graphite", dir, false, {"/enterprise/qa/", "--theme=graphite"},
       {"[portal] 启动 " + (dir / "pexo-portal").string() + " 失败: Permission denied"}, {origin + "/enterprise/qa/"}},
      // The browser joins origin and path as they are: without its "/" the path would name another host.
      {"enterprise/flow/", "graphite", dir, true, {"enterprise/flow/", "--theme=graphite"}, {}, {}},
      {".evil.example/x", "graphite", empty_dir, true, {},
       {kMissing, "[portal] 页面路径不以 / 开头，未打开浏览器：.evil.example/x"}, {}},
      {"@evil.example/", "graphite", dir, false, {"@evil.example/", "--theme=graphite"},
       {"[portal] 启动 " + (dir / "pexo-portal").string() + " 失败: Permission denied",
        "[portal] 页面路径不以 / 开头，未打开浏览器：@evil.example/"},
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // A new fake for each row, so no launch, error or address from an earlier row is counted.
    FakeSystem fake;
    fake.dir = c.exe_dir;
    fake.result = c.launch_ok ? platform::LaunchResult{true, {}} : platform::LaunchResult{false, "Permission denied"};
    open_portal(c.path, c.theme, fake.system());
    if (c.launch_args.empty()) {
      EXPECT_TRUE(fake.launches.empty());
    } else {
      ASSERT_EQ(fake.launches.size(), 1u) << "one start, the other candidate is never tried";
      EXPECT_EQ(fake.launches[0].first, dir / "pexo-portal");
      EXPECT_EQ(fake.launches[0].second, c.launch_args);
    }
    // Whole lists are compared, so an extra line, a missing one or another order fails, and rows
    // with empty lists prove that nothing was reported or opened.
    EXPECT_EQ(fake.errors, c.errors);
    EXPECT_EQ(fake.urls, c.urls);
  }
}

TEST(PortalHandover, APrivatePlatformsPagesComeFromThatPlatform) {
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  write_file(dir / "pexo-portal", "");
  const std::string base = "http://127.0.0.1:5";
  struct Case {
    std::optional<std::string> origin;
    QString path;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {base, " /enterprise/cockpit/ ", {"/enterprise/cockpit/", "--theme=graphite", "--url", base + "/enterprise/cockpit/"}},
      {base, "", {"/enterprise/", "--theme=graphite", "--url", base + "/enterprise/"}},
      {base, "cockpit/", {"cockpit/", "--theme=graphite"}},  // the portal's own rule for such paths
      {std::nullopt, "/enterprise/cockpit/", {"/enterprise/cockpit/", "--theme=graphite"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    FakeSystem fake;
    fake.dir = dir;
    fake.origin = c.origin;
    open_portal(c.path, "graphite", fake.system());
    ASSERT_EQ(fake.launches.size(), 1u);
    EXPECT_EQ(fake.launches[0].second, c.args);
  }

  // The real system takes the origin from VESTRIA_ENT_BASE.
  const QByteArray saved = qgetenv("VESTRIA_ENT_BASE");
  // qgetenv returns an empty value both for an unset variable and for one set to nothing, so the
  // difference is kept apart for the restore below.
  const bool was_set = qEnvironmentVariableIsSet("VESTRIA_ENT_BASE");
  // Scheme and host come back in lower case, the port stays and the path "/api/" is dropped: only
  // the origin is left to join with a page path.
  qputenv("VESTRIA_ENT_BASE", "HTTP://Private.Example:8080/api/");
  EXPECT_EQ(real_portal_system().platform_origin(), "http://private.example:8080");
  qunsetenv("VESTRIA_ENT_BASE");
  EXPECT_EQ(real_portal_system().platform_origin(), std::nullopt);
  if (was_set) qputenv("VESTRIA_ENT_BASE", saved);
}

TEST(PortalHandover, ThePortalStartsLikeScriptsRunAndAFailureAtOnceIsShown) {
  // Only the first combination adds the switch. The marker check further down ties it to running
  // as root, where Chromium does not start with its sandbox on.
  EXPECT_EQ(portal_environment(true, false), std::vector<std::string>{"QTWEBENGINE_DISABLE_SANDBOX=1"});
  EXPECT_TRUE(portal_environment(true, true).empty()) << "a switch set by the user stays as it is";
  EXPECT_TRUE(portal_environment(false, false).empty());
  const std::string log = portal::portal_log_path().value().string();
  ASSERT_TRUE(fs::path(log).is_absolute());
  // With true the number is a signal. A normal end is worded as an exit status instead, as the
  // status 3 below shows.
  EXPECT_EQ(portal_failure_text({true, 6}).toStdString(), "门户启动失败：被信号 6 终止（原因见 " + log + "）");

  // A stand-in portal that tells what it got, writes to its standard error and fails at once.
  App &app = test::fresh_app();
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  const fs::path marker = dir / "sandbox-switch";
  // The script leaves three traces: two lines on standard error, the switch's value in the marker
  // file, and exit status 3. Each is checked separately below.
  write_file(dir / "pexo-portal", "#!/bin/sh\necho portal-chatter >&2\necho \"$QTWEBENGINE_DISABLE_SANDBOX\" > '" +
                                      marker.string() +
                                      "'\necho 'error while loading shared libraries: libQt6WebEngineCore.so.6' >&2\n"
                                      "exit 3\n");
  // It ends before writing a line of its own: the log named in the window must still say why.
  fs::remove(log);
  fs::permissions(dir / "pexo-portal", fs::perms::owner_all);
  const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
  const bool was_set = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
  // The script inherits this process's environment, so the switch must be unset here; a value in
  // the marker can then only come from the launch itself.
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  ::testing::internal::CaptureStderr();
  const platform::LaunchResult r = real_portal_system().launch(dir / "pexo-portal", {"/enterprise/", "--theme=x"}, {});
  // The failure is reported some time after launch has returned, so the started flag alone proves
  // nothing about it. The wait comes before the captured output is taken, so that the script has
  // had time to write.
  const bool shown = test::wait_until([&] { return !app.portal_status().isEmpty(); }, 60000);
  // Capture and environment are put back before the first ASSERT: one that failed earlier would
  // leave the function with standard error still redirected and the switch unset for later tests.
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (was_set) qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
  ASSERT_TRUE(r.started) << r.error;
  ASSERT_TRUE(shown);
  EXPECT_EQ(app.portal_status().toStdString(), "门户启动失败：退出状态 3（原因见 " + log + "）");
  EXPECT_TRUE(app.portal_failed());
  EXPECT_NE(err.find("portal-chatter"), std::string::npos) << "the portal's output is ours: " << err;
  const std::string written = read_all(log);
  std::vector<std::string> messages;
  // Splits the log into lines and keeps what follows "] ", leaving out the changing prefix. A last
  // line without a line end gives npos: substr then takes the rest, and `at` moves to the size,
  // which ends the loop.
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = written.find('\n', at);
    const std::string line = written.substr(at, end - at);
    messages.push_back(line.substr(line.find("] ") + 2));
    at = end == std::string::npos ? written.size() : end + 1;
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"ended during start-up (exit 3), seen by vestria-ent",
                                                "stderr: portal-chatter",
                                                "stderr: error while loading shared libraries: libQt6WebEngineCore.so.6"}))
      << written;
  // echo adds the line end, so an unset switch leaves "\n" and not an empty file. Which result is
  // right depends on the user running the test.
  EXPECT_EQ(read_all(marker), ::geteuid() == 0 ? "1\n" : "\n");

  // The next opening starts afresh.
  FakeSystem fake;
  fake.dir = dir;
  // The fake starts without error and never tells of a window, so the cleared text and flag come
  // from the opening itself.
  open_portal("/enterprise/", "graphite", fake.system());
  EXPECT_EQ(app.portal_status(), "");
  EXPECT_FALSE(app.portal_failed());
}

TEST_F(HandoverFiles, BadThemeFilesGiveTheDefaultAndWritesStayInTheFolder) {
  const fs::path dir = app_config_dir();
  // SetUp removed the folder, and the bad files need it to exist.
  ASSERT_TRUE(platform::ensure_dir(dir));
  for (const test::BadFile &bad :
       test::bad_files(portal_theme_file_text("graphite"), R"({"theme": "graphite", "theme": "graphite"})")) {
    // Each damaged form replaces the theme file in turn, among them one with the "theme" member
    // twice, which must not count as graphite.
    test::write_bad_file(dir / "portal-theme.json", bad);
    EXPECT_EQ(current_portal_theme(dir), "flight-white") << bad.what;
  }
  test::expect_write_stays_inside(dir, {"portal-theme.json"}, [&] { save_portal_theme(dir, "deep-sea"); });
  EXPECT_EQ(current_portal_theme(dir), "deep-sea");
}

TEST_F(HandoverFiles, ChooseAndResetWriteTheFileAndOpenAWindow) {
  App &app = test::fresh_app();
  QTemporaryDir d;
  fake_.dir = fs::path(d.path().toStdString());
  write_file(*fake_.dir / "pexo-portal", "");
  portal_system() = fake_.system();

  // An index outside the table is held to its ends: 12 becomes 9, lava-orange, and -3 becomes 0,
  // flight-white. The file and the window get the id of that corrected row.
  choose_portal_theme(app, 12);
  EXPECT_EQ(app.portal_theme_index(), 9);
  EXPECT_EQ(stored(), "{\n  \"theme\": \"lava-orange\"\n}");
  choose_portal_theme(app, -3);
  EXPECT_EQ(app.portal_theme_index(), 0);
  EXPECT_EQ(stored(), "{\n  \"theme\": \"flight-white\"\n}");
  choose_portal_theme(app, 5);
  choose_portal_theme(app, 5);  // the same choice again still opens another window
  EXPECT_EQ(app.portal_theme_index(), 5);
  EXPECT_EQ(stored(), "{\n  \"theme\": \"graphite\"\n}");
  reset_portal_theme(app);
  EXPECT_EQ(app.portal_theme_index(), 0);
  EXPECT_EQ(stored(), "{\n  \"theme\": \"flight-white\"\n}");

  // The five launches are checked in call order: three different choices, one repeated, then the
  // reset. Each has exactly two arguments because the fake has no origin, so no --url follows; the
  // size is asserted before args[1] is read.
  std::vector<std::string> themes;
  for (const auto &[path, args] : fake_.launches) {
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "/enterprise/");
    themes.push_back(args[1]);
  }
  EXPECT_EQ(themes, (std::vector<std::string>{"--theme=lava-orange", "--theme=flight-white", "--theme=graphite",
                                              "--theme=graphite", "--theme=flight-white"}));
}

TEST_F(HandoverFiles, HomeAndPathTakeTheThemeFromTheFile) {
  App &app = test::fresh_app();
  install_callbacks(app);
  app.set_portal_theme_index(3);
  store_theme(R"({"theme": "deep-sea"})");
  QTemporaryDir d;
  fake_.dir = fs::path(d.path().toStdString());
  write_file(*fake_.dir / "pexo-portal", "");
  portal_system() = fake_.system();

  app.open_portal_home();
  // Home is still waiting for its window here, yet this opens: a page path is an action of its own
  // and is not held back by home.
  app.open_portal_path(QStringLiteral(" /enterprise/knowledge/ "));
  // The leading space makes the stored id unknown. The third launch therefore gets flight-white,
  // row 0, while the selection stays at 3, which shows that the theme is not taken from the
  // selection.
  store_theme(R"({"theme": " deep-sea"})");
  release_all_actions(app);  // a later visit, once the first window has opened
  app.open_portal_home();
  ASSERT_EQ(fake_.launches.size(), 3u);
  EXPECT_EQ(fake_.launches[0].second, (std::vector<std::string>{"/enterprise/", "--theme=deep-sea"}));
  EXPECT_EQ(fake_.launches[1].second, (std::vector<std::string>{"/enterprise/knowledge/", "--theme=deep-sea"}));
  EXPECT_EQ(fake_.launches[2].second, (std::vector<std::string>{"/enterprise/", "--theme=flight-white"}));
  EXPECT_EQ(app.portal_theme_index(), 3) << "opening a page never touches the selection";

  // Wiring of the two theme callbacks.
  app.choose_portal_theme(7);
  EXPECT_EQ(app.portal_theme_index(), 7);
  app.reset_portal_theme();
  EXPECT_EQ(app.portal_theme_index(), 0);
  // Three openings above plus one each for choosing and resetting: both callbacks open a window as
  // well as move the selection.
  EXPECT_EQ(fake_.launches.size(), 5u);
}

TEST_F(HandoverFiles, StartUpReadsTheStoredTheme) {
  App &app = test::fresh_app();
  apply_stored_portal_theme(app);
  EXPECT_EQ(app.portal_theme_index(), 0);
  store_theme(R"({"theme": "lava-orange"})");
  apply_stored_portal_theme(app);
  EXPECT_EQ(app.portal_theme_index(), 9);
  for (const char *text : {R"({"theme": "Graphite"})", R"({"theme": " graphite"})", R"({"theme": "obsidian-gold"})",
                           R"({"theme": 5})", "[]"}) {
    // Set anew for each text, to a row that is neither the default nor a stored theme's result.
    // Staying at 4 shows that start-up leaves the selection alone on a bad file, whereas
    // current_portal_theme would answer with flight-white.
    app.set_portal_theme_index(4);
    store_theme(text);
    apply_stored_portal_theme(app);
    EXPECT_EQ(app.portal_theme_index(), 4) << text;
  }
}

// Tests register themselves before main starts, so the one defined below it runs as well.
int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Comes before anything that asks for the config folder, since the fixture deletes that folder.
  test::isolate_home();
  // Qt picks its platform plugin while QGuiApplication is constructed, so setting this later would
  // have no effect. Offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int status = 0;
  {
    // The inner scope destroys the application before end_test_program takes the status.
    QGuiApplication app(argc, argv);
    init_ui_dispatch();
    status = RUN_ALL_TESTS();
  }
  return test::end_test_program(status);
}

// "正在打开企业门户窗口…" stays for as long as the started portal has no window up, however long that takes (a
// loaded machine took 9–10 s), and goes once the portal says its window is up, or once it ended: with the real
// system, a stand-in portal that waits for a file, its window up told through the portal's channel.
TEST_F(HandoverFiles, TheOpeningNoticeStaysUntilThePortalsWindowIsUpOrItEnded) {
  // Used for waits that are expected to run out, so a passing test spends this span in full both
  // times. A shorter one would prove less about a slow start.
  constexpr int kSecondsOn = 6000;
  App &app = test::fresh_app();
  const QString opening = QString::fromUtf8(kPortalOpeningText);
  QTemporaryDir d;
  const fs::path dir = d.path().toStdString();
  // Works as a signal in both directions: the test creates it to let the script end, and the
  // script removes it to show that it has seen it.
  const fs::path go = dir / "go";
  // Ends once it finds the file, and takes it away.
  write_file(dir / "pexo-portal",
             "#!/bin/sh\nwhile [ ! -e '" + go.string() + "' ]; do sleep 0.05; done\nrm -f '" + go.string() + "'\nexit 0\n");
  fs::permissions(dir / "pexo-portal", fs::perms::owner_all);

  // Told by the system: the window up.
  fake_.dir = dir;
  portal_system() = fake_.system();
  // The three openings use different paths and so different action keys, which keeps one from
  // being taken for a repeat of another.
  open_portal_entry(app, action_key("open_portal_path", "/a/"), "/a/", "graphite");
  // Checked without waiting: the notice is set within the call, before any event is handled.
  ASSERT_EQ(app.portal_status(), opening);
  // Seconds on: nothing but the window takes the notice away.
  EXPECT_FALSE(test::wait_until([&] { return app.portal_status() != opening; }, kSecondsOn));
  // Calling an empty std::function throws, so the test stops here if the start was given nothing
  // to call.
  ASSERT_TRUE(fake_.window_up);
  fake_.window_up();
  EXPECT_TRUE(test::wait_until([&] { return app.portal_status().isEmpty(); }, 60000));

  // The real system with only the program folder changed, so the start, the watch for its end and
  // the channel are the program's own. The folder is captured by value.
  PortalSystem real = real_portal_system();
  real.executable_dir = [dir] { return std::optional<fs::path>(dir); };
  portal_system() = real;
  // The real system: the portal ends.
  open_portal_entry(app, action_key("open_portal_path", "/b/"), "/b/", "graphite");
  ASSERT_EQ(app.portal_status(), opening);
  EXPECT_FALSE(test::wait_until([&] { return app.portal_status() != opening; }, kSecondsOn));
  // The script now leaves its loop and exits with 0. The status must become empty, not turn into a
  // failure text as it did for exit status 3.
  write_file(go, "");
  EXPECT_TRUE(test::wait_until([&] { return app.portal_status().isEmpty(); }, 60000));
  // The next script waits for the same file. One left over would end it at once, and the notice
  // would go because of that end and not because of the channel.
  EXPECT_TRUE(test::wait_until([&] { return !fs::exists(go); }, 60000));

  // The real system: the portal answers on its channel, which it does once its window is up.
  open_portal_entry(app, action_key("open_portal_path", "/c/"), "/c/", "graphite");
  ASSERT_EQ(app.portal_status(), opening);
  const auto run = platform::temp_folder();
  ASSERT_TRUE(run);
  {
    // The test plays the portal's part: it claims the channel for the same data and run folders
    // that the waiting main program looks at. A false result from hand_over_or_claim means no
    // other instance held it, so this one now listens.
    portal::PortalInstance up(portal::webview_data_dir(), *run);
    ASSERT_FALSE(up.hand_over_or_claim({{"/c/"}, app_config_dir()}));
    ASSERT_TRUE(up.listening());
    // The script is still in its loop, as `go` is written only afterwards, so the notice can only
    // go through the channel.
    EXPECT_TRUE(test::wait_until([&] { return app.portal_status().isEmpty(); }, 60000));
  }
  write_file(go, "");
  // Waits for the script before the temporary folder is deleted; with the folder gone, the file
  // could no longer appear and the loop would run on after the test.
  EXPECT_TRUE(test::wait_until([&] { return !fs::exists(go); }, 60000)) << "the stand-in portal ended";
}
