/*
 * Checks how the appearance preferences travel between JSON text, a Prefs value and prefs.json in
 * the configuration folder. Parsing and writing are tested on plain text first, then the handlers
 * that change the App and store the result, which read_prefs reads back as a start would. These
 * tests share the App and the real folder, so they remove the file or set the state they depend
 * on. The last test covers small form and login handlers that store nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/app/prefs.h"
#include "platform/file_io.h"
#include "tests/common/bad_files.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

// The reader takes a text whole or not at all: skin 12 with motion false gives {0, true}, not {0,
// false}. A missing member is no error and keeps its default, so motion false alone gives {0,
// false}. Skins 0 and 11 are accepted, -1 and 12 are not. An array is read by position and may
// hold up to two values.
TEST(Prefs, ReaderTable) {
  // 4294967299 is 2^32 + 3, which would pass as skin 3 if it were cut to 32 bits. Repeated keys
  // are refused even inside a member that is otherwise ignored.
  struct Case {
    const char *text;
    Prefs expected;
  } cases[] = {
      {R"({"skin_index": 5})", {5, true}},
      {R"({"skin_index": 11, "motion": false})", {11, false}},
      {R"({"skin_index": 12, "motion": false})", {0, true}},
      {R"({"skin_index": -1, "motion": false})", {0, true}},
      {R"({"skin_index": 3, "motion": false, "extra": [1, 2]})", {3, false}},
      {R"({"skin_index": 3} x)", {0, true}},
      {"{\"skin_index\": 3}\n\t \r\n", {3, true}},
      {R"({"skin_index": 3, "skin_index": 4})", {0, true}},
      {R"({"skin_index": 3, "extra": {"a": 1, "a": 2}})", {0, true}},
      {R"({"skin_index": 3.0})", {0, true}},
      {R"({"skin_index": "3"})", {0, true}},
      {R"({"skin_index": null})", {0, true}},
      {R"({"skin_index": 4294967299})", {0, true}},
      {R"({"skin_index": 2, "motion": 0})", {0, true}},
      {R"({"motion": false})", {0, false}},
      {R"([7, false])", {7, false}},
      {R"([7])", {7, true}},
      {R"([])", {0, true}},
      {R"([7, false, 1])", {0, true}},
      {R"("text")", {0, true}},
      {"", {0, true}},
      {"{\"skin_index\": 3, \"x\": \"\xff\"}", {0, true}},
      {"\xEF\xBB\xBF{\"skin_index\": 3}", {0, true}},
  };
  for (const auto &c : cases) {
    const Prefs got = parse_prefs(c.text);
    EXPECT_EQ(got.skin_index, c.expected.skin_index) << c.text;
    EXPECT_EQ(got.motion, c.expected.motion) << c.text;
  }
}

TEST(Prefs, WrittenFormIsExact) {
  EXPECT_EQ(prefs_text({0, true}), "{\n  \"skin_index\": 0,\n  \"motion\": true\n}");
  // The writer checks no range: -3 is written as it stands, and it is the reader that refuses it.
  EXPECT_EQ(prefs_text({-3, false}), "{\n  \"skin_index\": -3,\n  \"motion\": false\n}");
}

TEST(Prefs, HandlersWriteTheFileAndStartupReadsIt) {
  App &app = test::fresh_app();
  const auto file = app_config_dir() / "prefs.json";
  // With the file gone, the next read shows that a missing file gives the defaults.
  std::filesystem::remove(file);
  EXPECT_EQ(read_prefs(), (Prefs{0, true}));

  select_skin(app, 7);
  EXPECT_EQ(platform::read_file(file).value_or(""), "{\n  \"skin_index\": 7,\n  \"motion\": true\n}");
  toggle_motion(app);
  EXPECT_EQ(read_prefs(), (Prefs{7, false}));

  // An out-of-range skin is stored unchanged and falls back at the next start.
  select_skin(app, 12);
  EXPECT_EQ(app.skin_index(), 12);
  // Motion was switched off above, yet true comes back, because the bad skin makes the reader drop
  // the whole file.
  EXPECT_EQ(read_prefs(), (Prefs{0, true}));

  reset_appearance(app);
  EXPECT_EQ(platform::read_file(file).value_or(""), "{\n  \"skin_index\": 0,\n  \"motion\": true\n}");
  EXPECT_TRUE(app.motion_enabled());
}

TEST(Prefs, BadFilesGiveTheDefaultsAndWritesStayInTheFolder) {
  App &app = test::fresh_app();
  ASSERT_TRUE(ensure_config_dir());
  const auto file = app_config_dir() / "prefs.json";
  // The valid text holds {7, false}, which differs from the defaults in both members, so a damaged
  // file that was read in part would show.
  for (const test::BadFile &bad :
       test::bad_files(prefs_text({7, false}), "{\n  \"skin_index\": 7,\n  \"skin_index\": 7,\n  \"motion\": false\n}")) {
    test::write_bad_file(file, bad);
    EXPECT_EQ(read_prefs(), (Prefs{0, true})) << bad.what;
  }
  test::expect_write_stays_inside(app_config_dir(), {"prefs.json"}, [&] { select_skin(app, 3); });
  EXPECT_EQ(read_prefs().skin_index, 3);
  std::filesystem::remove(file);
}

TEST(Prefs, ConfigDirFallsBackToWorkingDirectory) {
  // The environment belongs to the whole process, so both values are kept and put back for later
  // tests.
  const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
  qunsetenv("HOME");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(app_config_dir(), std::filesystem::path(".") / "VestriaEnterprise");
  qputenv("HOME", home);
  qputenv("XDG_CONFIG_HOME", xdg);
  // With both variables set again, XDG_CONFIG_HOME decides the folder and not HOME.
  EXPECT_EQ(app_config_dir(), std::filesystem::path(xdg.constData()) / "VestriaEnterprise");
}

TEST(SmallHandlers, FormValueIndexTableAndToggles) {
  App &app = test::fresh_app();
  set_form_value(app, 0, "a");
  set_form_value(app, 3, "d");
  // Indexes outside the table share the last field: 7 and then -1 both write value 4, the second
  // over the first.
  set_form_value(app, 7, "x");
  EXPECT_EQ(app.form_value_0(), "a");
  EXPECT_EQ(app.form_value_3(), "d");
  EXPECT_EQ(app.form_value_4(), "x");
  set_form_value(app, -1, "y");
  EXPECT_EQ(app.form_value_4(), "y");
  EXPECT_EQ(app.form_value_1(), "");

  install_callbacks(app);
  // Both are filled so that the toggle has something to clear; hiding the form below has to clear
  // the error field just as showing it does.
  app.set_login_error_field(2);
  app.set_login_message("m");
  app.toggle_email_login();
  EXPECT_TRUE(app.email_login_visible());
  EXPECT_EQ(app.login_error_field(), 0);
  EXPECT_EQ(app.login_message(), "");
  app.set_login_error_field(3);
  app.toggle_email_login();
  EXPECT_FALSE(app.email_login_visible());
  EXPECT_EQ(app.login_error_field(), 0);

  app.toggle_result_more();
  app.toggle_quick_actions();
  EXPECT_TRUE(app.result_more_expanded());
  EXPECT_TRUE(app.quick_actions_expanded());
  // No expectation follows: the call only has to return.
  app.ignore_text("anything");
}

} // namespace
} // namespace vestria
