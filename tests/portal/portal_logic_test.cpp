// Start-up rules, theme layer and injected script text of the portal program.
#include "portal/launch/portal_launch.h"
#include "portal/main/portal_script.h"
#include "portal/launch/portal_theme.h"
#include "platform/protect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <fstream>
#include <sys/stat.h>

#include <vestria/settings.h>

#include "tests/common/bad_files.h"

namespace fs = std::filesystem;
using namespace vestria::portal;

namespace {

// Each instance owns a new, empty folder that QTemporaryDir deletes with the object, so a test
// must keep the TempDir alive for as long as it uses a path from it.
struct TempDir {
  QTemporaryDir dir;
  fs::path path() const { return fs::path(dir.path().toStdString()); }
  // Writing the same name again truncates the old file, which the sealed-token test uses to swap
  // in an altered session. The stream is a temporary, so the file is flushed and closed before the
  // next statement reads it. Binary mode keeps the bytes exactly as given.
  void write(const std::string &name, const std::string &text) const {
    std::ofstream(path() / name, std::ios::binary) << text;
  }
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_all(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kOrigin = "https://origin.example";

} // namespace

// ---- arguments ----

struct ArgsCase {
  std::vector<std::string> args;
  // An empty optional and an empty string differ: "--theme" as the last word gives no theme, while
  // "--theme=" gives the theme "".
  std::optional<std::string> url, theme;
  bool no_session;
  std::string page;
};

TEST(PortalArgs, Table) {
  const std::vector<ArgsCase> cases = {
      {{}, {}, {}, false, ""},
      {{"/enterprise/", "--theme=graphite"}, {}, "graphite", false, "/enterprise/"},
      {{"--theme"}, {}, {}, false, ""},
      {{"--url"}, {}, {}, false, ""},
      {{"/cockpit/", "--url"}, {}, {}, false, "/cockpit/"},
      {{"--url", "-odd", "/p"}, "-odd", {}, false, "/p"},
      {{"--theme", "--no-session"}, {}, "--no-session", false, ""},
      {{"--theme=deep-sea", "--theme=nope"}, {}, "nope", false, ""},
      {{"--theme="}, {}, "", false, ""},
      {{"--url=http://x/", "p"}, {}, {}, false, "p"},
      {{"-x", "", "first", "second"}, {}, {}, false, "first"},
      {{"--no-session", "--url", "http://a/", "--url", "http://b/"}, "http://b/", {}, true, ""},
  };
  for (const auto &c : cases) {
    const PortalArgs a = parse_portal_args(c.args);
    // The trace adds the argument list to a failure of any of the four checks below, which would
    // otherwise not tell which row failed.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(a.url, c.url);
    EXPECT_EQ(a.theme, c.theme);
    EXPECT_EQ(a.no_session, c.no_session);
    EXPECT_EQ(a.page_path, c.page);
  }
}

// ---- theme ----

TEST(PortalTheme, TableAndLabels) {
  const auto &t = portal_theme_table();
  // This has to stop the test on a mismatch, because the loop below indexes ids by the size of the
  // table and would read past its end if the table grew.
  ASSERT_EQ(t.size(), 11u);
  const char *ids[] = {"flight-white", "aurora-cyan", "mist-blue", "jade-green", "titanium", "graphite",
                       "quantum-purple", "deep-sea", "carbon-black", "lava-orange", "obsidian-gold"};
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].id, ids[i]);
    // The table lists the light themes first: indexes 0 to 4, up to titanium, are light, and
    // graphite at index 5 is the first dark one. A new light theme has to go before graphite and
    // move this bound.
    EXPECT_EQ(t[i].light, i < 5) << ids[i];
  }
  EXPECT_EQ(theme_label("obsidian-gold"), "经典暗金");
  EXPECT_EQ(theme_label("graphite"), "石墨黑");
  // Ids match exactly, case included. An unknown or empty id gets the label of flight-white, the
  // default theme, so a caller always has text to show.
  EXPECT_EQ(theme_label("Graphite"), "星舰白");
  EXPECT_EQ(theme_label(""), "星舰白");
  EXPECT_TRUE(is_portal_theme("obsidian-gold"));
  EXPECT_FALSE(is_portal_theme(" graphite"));
}

struct ThemeCase {
  std::optional<std::string> arg;
  std::optional<std::string> file;  // portal-theme.json content, none = no file
  std::string expected;
};

TEST(PortalTheme, ResolveTable) {
  // The argument is used if it names a known theme, then the file, then flight-white. A bad
  // argument does not block the file: "nope" with "  deep-sea " in the file gives deep-sea after
  // trimming. An unknown id, a number, an array or cut-off JSON in the file falls through to the
  // default, and other members beside "theme" are ignored.
  const std::vector<ThemeCase> cases = {
      {{}, {}, "flight-white"},
      {"graphite", R"({"theme": "deep-sea"})", "graphite"},
      {"nope", R"({"theme": "  deep-sea "})", "deep-sea"},
      {"nope", {}, "flight-white"},
      {"Graphite", {}, "flight-white"},
      {{}, "{\"theme\": \"\u3000graphite\\t\"}", "graphite"},  // Unicode white space is trimmed
      {{}, R"({"theme": "obsidian-gold"})", "obsidian-gold"},
      {{}, R"({"theme": "Graphite"})", "flight-white"},
      {{}, R"({"theme": 5})", "flight-white"},
      {{}, R"(["graphite"])", "flight-white"},
      {{}, R"({"theme": "graphite")", "flight-white"},
      {"", R"({"theme": "titanium", "extra": [1]})", "titanium"},
  };
  for (const auto &c : cases) {
    // A new folder for each row keeps the file of one row from answering for a later row that has
    // none.
    TempDir d;
    if (c.file) d.write("portal-theme.json", *c.file);
    EXPECT_EQ(resolve_theme(c.arg, d.path()), c.expected) << (c.file ? *c.file : "(no file)");
  }
  // The last theme argument wins even when it is unusable.
  TempDir d;
  // The parser keeps a single theme value, so "deep-sea" is already gone when "nope" is rejected.
  // With no file in the folder, only the default is left.
  EXPECT_EQ(resolve_theme(parse_portal_args({"--theme=deep-sea", "--theme=nope"}).theme, d.path()), "flight-white");
}

TEST(PortalTheme, StyleSheetStructure) {
  const std::string &css = theme_style_sheet();
  // Searching backwards from position 0 is a prefix test. The composed script test also counts on
  // the sheet opening with a comment.
  ASSERT_EQ(css.rfind("/*", 0), 0u);
  for (std::size_t i = 0; i < css.size(); ++i)
    if (css[i] == '\n') {
      // The rule scan further down splits the sheet at "\r\n", so a bare line feed would join two
      // rules into one line there.
      ASSERT_TRUE(i > 0 && css[i - 1] == '\r') << "bare line feed at " << i;
    }

  const char *props[] = {"--bg", "--bg-soft", "--panel", "--panel-2", "--panel-3", "--line", "--line-soft", "--text",
                         "--muted", "--faint", "--gold", "--gold-soft", "--accent", "--accent-soft", "--accent-ink",
                         "--teal", "--blue", "--green", "--red", "--amber", "--btn-grad", "--shadow", "--glow1",
                         "--glow2"};
  // The first block must start after offset 0, which holds because the sheet opens with a comment.
  std::size_t last = 0;
  for (const auto &t : portal_theme_table()) {
    // The closing "] {" picks the block that defines a theme's variables and passes over rules
    // such as the one for .card, which have more selector after the bracket.
    const std::string head = "html[data-theme=\"" + std::string(t.id) + "\"] {";
    const std::size_t at = css.find(head);
    ASSERT_NE(at, std::string::npos) << t.id;
    EXPECT_GT(at, last) << "theme blocks follow the table order";
    last = at;
    // The block ends at the first closing brace, so no property value may contain one.
    const std::string block = css.substr(at, css.find('}', at) - at);
    std::size_t pos = 0;
    for (const char *p : props) {
      // The two leading spaces and the colon make this match a whole name, so "--bg" is not
      // satisfied by "--bg-soft". Each search starts after the previous hit, which makes the order
      // of props part of the check.
      const std::size_t found = block.find(std::string("  ") + p + ": ", pos);
      ASSERT_NE(found, std::string::npos) << t.id << " " << p;
      pos = found + 1;
    }
    // Searching on from pos also requires color-scheme to come after the last of the variables.
    EXPECT_NE(block.find(t.light ? "color-scheme: light;" : "color-scheme: dark;", pos), std::string::npos) << t.id;
    EXPECT_EQ(block.find("!important"), std::string::npos) << t.id;
  }
  // Reads one value out of a theme's block without checking for a miss, so it may only be asked
  // for ids and properties that the loop above has asserted. The value starts past two spaces, the
  // name, a colon and a space: for "--gold" that is 6 + 4 = 10 characters after the hit.
  auto value = [&](const std::string &id, const std::string &prop) {
    const std::size_t at = css.find("html[data-theme=\"" + id + "\"] {");
    const std::size_t p = css.find("  " + prop + ": ", at);
    const std::size_t start = p + prop.size() + 4;
    return css.substr(start, css.find(';', start) - start);
  };
  EXPECT_EQ(value("flight-white", "--gold"), "#2563eb");
  EXPECT_EQ(value("flight-white", "--accent"), "#2563eb");
  EXPECT_EQ(value("flight-white", "--blue"), "#2563eb");
  EXPECT_EQ(value("lava-orange", "--gold"), "#d08a5f");
  EXPECT_EQ(value("lava-orange", "--accent"), "#c2703b");
  EXPECT_EQ(value("obsidian-gold", "--shadow"), "0 18px 48px rgba(0,0,0,.38)");
  EXPECT_EQ(value("titanium", "--btn-grad"), "linear-gradient(145deg,#6488bb,#3d5d8c)");

  // Page ground, fallback rules (prefixed, important except the hover filter), light-theme shadows.
  EXPECT_NE(css.find("html[data-theme] { background: var(--bg); }"), std::string::npos);
  EXPECT_NE(css.find("html[data-theme] body { background: var(--bg); color: var(--text); }"), std::string::npos);
  EXPECT_NE(css.find("html[data-theme] .btn.primary:hover { filter: brightness(1.06); }"), std::string::npos);
  // The trailing comma shows that this is one line of a longer selector list. Such lines have no
  // brace, and the scan below does not count them as rules.
  EXPECT_NE(css.find("html[data-theme] [style*=\"linear-gradient(135deg, #c8a45c\"],"), std::string::npos);
  EXPECT_NE(css.find("html[data-theme] .ai-label { background: var(--accent-soft) !important; color: var(--gold) "
                     "!important; border: 1px solid var(--line) !important; }"),
            std::string::npos);
  const std::size_t fallback = css.find("html[data-theme] body {");
  const std::size_t shadows = css.find("html[data-theme=\"flight-white\"] .card");
  ASSERT_LT(fallback, shadows);
  // The slice starts on the line after the body rule, because that rule has declarations without
  // "!important" and would fail the count below.
  const std::string rules = css.substr(css.find("\r\n", fallback) + 2, shadows - fallback);
  std::size_t line_start = 0;
  int rule_count = 0;
  while (line_start < rules.size()) {
    const std::size_t end = rules.find("\r\n", line_start);
    const std::string line = rules.substr(line_start, end - line_start);
    // A last line without a line break sets line_start to the end of the text, which ends the
    // loop.
    line_start = end == std::string::npos ? rules.size() : end + 2;
    // Rules for a single theme are passed over here; the remaining lines must carry the general
    // prefix.
    if (line.empty() || line.rfind("html[data-theme=\"", 0) == 0) continue;
    EXPECT_EQ(line.rfind("html[data-theme] ", 0), 0u) << line;
    // Selector-only lines have no declarations to count, and the hover filter is deliberately not
    // important.
    if (line.find('{') == std::string::npos || line.find(":hover") != std::string::npos) continue;
    ++rule_count;
    const std::string decls = line.substr(line.find('{'));
    std::size_t semis = 0, imps = 0;
    for (std::size_t p = decls.find(';'); p != std::string::npos; p = decls.find(';', p + 1)) ++semis;
    for (std::size_t p = decls.find("!important"); p != std::string::npos; p = decls.find("!important", p + 1)) ++imps;
    // Equal counts mean that each declaration is important, provided the last one also ends in a
    // semicolon. The .ai-label rule, for example, has three of each.
    EXPECT_EQ(semis, imps) << line;
  }
  // The exact number keeps the scan from passing on an empty slice. Adding or removing a fallback
  // rule on a line of its own means changing it.
  EXPECT_EQ(rule_count, 27);
  for (const auto &t : portal_theme_table()) {
    const bool has = css.find("html[data-theme=\"" + std::string(t.id) + "\"] .panel { box-shadow: var(--shadow); }") !=
                     std::string::npos;
    // The check runs both ways: a light theme must have the panel shadow rule and a dark one must
    // not.
    EXPECT_EQ(has, t.light) << t.id;
  }
}

// ---- session file ----

TEST(PortalSession, ParseTable) {
  struct Case {
    std::string text;
    bool session;
  };
  // A session needs a non-empty string token. The other known members may be missing, but one that
  // is present must be a string, so a null tenant_name rejects the whole file. Repeating a known
  // member also rejects it, even with equal values, while unknown members may repeat. Only white
  // space may follow the closing brace.
  const std::vector<Case> cases = {
      {R"({"token":"t","token_type":"tenant","email":"a@b","role":"owner","tenant":"t1","tenant_name":"T"})", true},
      {R"({"token":"t","plan":"pro","saved_at":1700000000})", true},
      {"{\"token\":\"t\"}\n  \t", true},
      {R"({"token":"t","extra":{"token":1,"token":2},"dup":1,"dup":2})", true},  // only the six count
      {R"({"token":""})", false},
      {R"({"token":null})", false},
      {R"({"email":"a@b"})", false},
      {R"({"token":"t","email":5})", false},
      {R"({"token":"t","tenant_name":null})", false},
      {R"({"token":"t","token":"u"})", false},
      {R"({"token":"t","role":"a","role":"a"})", false},
      {R"({"token":"t"} x)", false},
      {R"({"token":"t"}{})", false},
      {R"(["t"])", false},
      {R"("t")", false},
      {R"({"token":"t",)", false},
      {"", false},
  };
  for (const auto &c : cases) EXPECT_EQ(parse_portal_session(c.text).has_value(), c.session) << c.text;

  const auto s = parse_portal_session(R"({"token":"tok","role":"owner","tenant":"t1","tenant_name":"名"})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->token, "tok");
  // A member missing from the file becomes an empty string, so callers need not tell absent from
  // empty.
  EXPECT_EQ(s->email, "");
  EXPECT_EQ(s->role, "owner");
  EXPECT_EQ(s->tenant, "t1");
  EXPECT_EQ(s->tenant_name, "名");
}

// The session a portal started with `args` over `dir` opens with.
std::optional<PortalSession> launched_session(const fs::path &dir, const std::vector<std::string> &args = {}) {
  // Without a "--url" the start origin is the built-in one, and the session survives only if that
  // is a platform origin. Tests that expect a session here therefore need VESTRIA_ENT_BASE to be
  // unset or to name that origin.
  return prepare_portal_launch(args, dir, [](const std::string &) {}).session;
}

TEST(PortalSession, NoSessionOptionReadsNothing) {
  TempDir d;
  d.write("portal-session.json", R"({"token":"tok"})");
  EXPECT_TRUE(launched_session(d.path()));
  // The same folder gave a session one line earlier, so its absence here comes from the option
  // alone.
  EXPECT_FALSE(launched_session(d.path(), {"--no-session"}));
  TempDir empty;
  EXPECT_FALSE(launched_session(empty.path()));
}

TEST(PortalSession, SealedTokenOpensAndOneThatDoesNotIsNoSession) {
  TempDir d;
  // The sealed text goes into the JSON below as it is, so it must not contain characters that JSON
  // would need escaped.
  const std::string member = vestria::platform::protect_token("ent_sealed-7").value();
  d.write("portal-session.json", R"({"token":")" + member + R"(","email":"a@b"})");
  const auto s = launched_session(d.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->token, "ent_sealed-7");
  EXPECT_EQ(s->email, "a@b");
  std::string altered = member;
  // Choosing between two letters guarantees a real change whatever stood there. The sealed text
  // must be longer than 30 characters for this index to exist.
  altered[30] = altered[30] == 'A' ? 'B' : 'A';
  d.write("portal-session.json", R"({"token":")" + altered + R"("})");
  // A seal that does not open drops the session altogether; the sealed text is not passed on as if
  // it were the token.
  EXPECT_FALSE(launched_session(d.path()));
}

// ---- start address, origin, title ----

TEST(PortalFiles, BadFilesGiveNoSessionAndTheDefaultTheme) {
  TempDir d;
  const std::string session = R"({"token":"t","email":"a@b","tenant_name":"T"})";
  // The intact text would give a session, so an empty result shows that the damage was noticed and
  // no partly read session got through.
  for (const auto &bad : vestria::test::bad_files(session, R"({"token":"t","email":"a@b","token":"u"})")) {
    vestria::test::write_bad_file(d.path() / "portal-session.json", bad);
    EXPECT_FALSE(launched_session(d.path())) << bad.what;
  }
  for (const auto &bad : vestria::test::bad_files(R"({"theme": "graphite"})", R"({"theme": "graphite", "theme": "graphite"})")) {
    vestria::test::write_bad_file(d.path() / "portal-theme.json", bad);
    // The intact file would select graphite, so getting flight-white means the file was discarded
    // as a whole.
    EXPECT_EQ(resolve_theme(std::nullopt, d.path()), "flight-white") << bad.what;
  }
}

TEST(PortalStart, AddressTable) {
  struct Case {
    std::vector<std::string> args;
    bool session;
    std::string expected;
  };
  // A "--url" beats the page. A page starting with "http" is taken as a full address, even
  // "httpfoo"; one starting with "/" is joined to the origin, and any other is put below
  // /enterprise/. With a session, desktop_token=1 is added with "?" or, after an existing query,
  // with "&". It goes before the fragment, so the "?" in "#frag?x" does not count as a query.
  const std::vector<Case> cases = {
      {{}, false, kOrigin + "/enterprise/"},
      {{"/enterprise/", "--theme=graphite"}, true, kOrigin + "/enterprise/?desktop_token=1"},
      {{"cockpit/"}, false, kOrigin + "/enterprise/cockpit/"},
      {{"/cockpit/?tab=2"}, true, kOrigin + "/cockpit/?tab=2&desktop_token=1"},
      {{"/cockpit/?tab=2"}, false, kOrigin + "/cockpit/?tab=2"},
      {{" /cockpit/"}, false, kOrigin + "/enterprise/ /cockpit/"},  // not trimmed
      {{"https://elsewhere.example/a"}, true, "https://elsewhere.example/a?desktop_token=1"},
      {{"httpfoo"}, false, "httpfoo"},
      {{"--url", "http://127.0.0.1:9/x?y=1", "/cockpit/"}, true, "http://127.0.0.1:9/x?y=1&desktop_token=1"},
      {{"--url", "http://127.0.0.1:9/x?y=1"}, false, "http://127.0.0.1:9/x?y=1"},
      {{"--url", "http://h/p#frag?x"}, true, "http://h/p?desktop_token=1#frag?x"},
  };
  for (const auto &c : cases) {
    const PortalArgs a = parse_portal_args(c.args);
    // The session enters as a plain flag, so the address can only say that there is one and never
    // carries the token.
    EXPECT_EQ(start_address(a, c.session, kOrigin), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(PortalStart, SessionOriginIsThePlatformOnly) {
  const std::vector<std::string> platform = {kOrigin, "http://127.0.0.1:8123", "https://staging.example"};
  const std::optional<std::string> none;
  const std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> cases = {
      {{}, kOrigin},
      {{"/cockpit/"}, kOrigin},
      {{"https://elsewhere.example/enterprise/"}, kOrigin},  // a full address as page never gets the login
      {{"--url", "http://127.0.0.1:8123/enterprise/"}, "http://127.0.0.1:8123/enterprise/"},
      {{"--url", "HTTPS://Staging.example:443/"}, "HTTPS://Staging.example:443/"},
      {{"--url", kOrigin + "/enterprise/"}, kOrigin + "/enterprise/"},
      // Any other origin runs without the session.
      {{"--url", "https://other.example/"}, none},
      {{"--url", "http://127.0.0.1:8124/enterprise/"}, none},
      {{"--url", "https://127.0.0.1:8123/"}, none},
      {{"--url", "http://staging.example/"}, none},
      {{"--url", "https://staging.example.other.example/"}, none},
      {{"--url", "https://staging.example@other.example/"}, none},
      {{"--url", "file:///etc/passwd"}, none},
      {{"--url", "javascript:alert(1)"}, none},
  };
  for (const auto &[args, expected] : cases)
    EXPECT_EQ(session_origin_address(parse_portal_args(args), kOrigin, platform), expected)
        << ::testing::PrintToString(args);

  // A private platform's token: the built-in origin is not among the platform's, so it gets nothing.
  const std::vector<std::string> private_only = {"http://127.0.0.1:8123"};
  for (const auto &[args, expected] : std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>>{
           {{}, none},
           {{"/cockpit/"}, none},
           {{"--url", kOrigin + "/enterprise/"}, none},
           {{"--url", "http://127.0.0.1:8123/enterprise/"}, "http://127.0.0.1:8123/enterprise/"}})
    EXPECT_EQ(session_origin_address(parse_portal_args(args), kOrigin, private_only), expected)
        << ::testing::PrintToString(args);

  // Whose token it is follows VESTRIA_ENT_BASE.
  const QByteArray saved = qgetenv("VESTRIA_ENT_BASE");
  // qgetenv returns an empty array both for an unset and for an empty variable, so this flag is
  // needed to put the right state back at the end.
  const bool was_set = qEnvironmentVariableIsSet("VESTRIA_ENT_BASE");
  qunsetenv("VESTRIA_ENT_BASE");
  EXPECT_EQ(platform_web_origins(), std::vector<std::string>{*web_origin(vestria::settings::kDefaultEndpoint)});
  qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:5/api-base/");
  // Only the origin of the setting counts: its path /api-base/ is cut off.
  EXPECT_EQ(platform_web_origins(), std::vector<std::string>{"http://127.0.0.1:5"});
  qputenv("VESTRIA_ENT_BASE", "not an address");
  // A setting that is no address gives an empty list and not the built-in origin, so no start
  // address can then receive the session.
  EXPECT_TRUE(platform_web_origins().empty());
  // Environment variables belong to the whole process, so later tests would see whatever is left
  // here.
  if (was_set) {
    qputenv("VESTRIA_ENT_BASE", saved);
  } else {
    qunsetenv("VESTRIA_ENT_BASE");
  }

  // Scheme and host become lower case, the default port 80 goes, and so do path, query and
  // fragment. A port that is not the default, such as 8443, stays, and schemes other than http and
  // https have no origin.
  EXPECT_EQ(web_origin("HTTP://LocalHost:80/a?b#c"), "http://localhost");
  EXPECT_EQ(web_origin("https://x.example:8443"), "https://x.example:8443");
  EXPECT_EQ(web_origin("ftp://x.example/"), none);
  EXPECT_EQ(web_origin(""), none);
}

TEST(PortalStart, PageLabelAndTitle) {
  // The path is trimmed and its query cut off before matching, so "/enterprise/?a=/cockpit" is
  // still the catalogue. Matching is case-sensitive and needs the leading slash: "/COCKPIT/" and
  // "cockpit/" get the general label. With two known parts a fixed priority decides and not the
  // position, so knowledge beats flow in either order.
  const std::vector<std::pair<std::string, std::string>> labels = {
      {"", "智能体目录"},
      {"/", "智能体目录"},
      {"/enterprise/", "智能体目录"},
      {"/enterprise/index.html", "智能体目录"},
      {" \u3000/enterprise/\t", "智能体目录"},
      {"/enterprise/?a=/cockpit", "智能体目录"},
      {"/enterprise/cockpit/", "经营驾驶舱"},
      {"https://x.example/app/cockpit", "经营驾驶舱"},
      {"/cockpit/?x=/flow", "经营驾驶舱"},
      {"/knowledge/flow/", "企业知识库"},
      {"/flow/knowledge/", "企业知识库"},
      {"/agents-live/", "岗位干活看板"},
      {"/graph", "AI 原生运转台"},
      {"/enterprise/test-guide/", "验收测试导览"},
      {"/beta", "内测页"},
      {"cockpit/", "企业门户"},
      {"/enterprise/unknown/", "企业门户"},
      {"/COCKPIT/", "企业门户"},
  };
  for (const auto &[path, label] : labels) EXPECT_EQ(page_label(path), label) << path;
  EXPECT_EQ(window_title("", "graphite"), "岚序霁川慧核 · 企业门户 · 智能体目录 · 石墨黑");
  // An unknown theme id still gives a complete title, with the default theme's label at the end.
  EXPECT_EQ(window_title("/cockpit/", "no-such"), "岚序霁川慧核 · 企业门户 · 经营驾驶舱 · 星舰白");
}

TEST(PortalStart, PrepareLogsInOrderWithoutTheToken) {
  {
    TempDir d;
    std::vector<std::string> log;
    const PortalLaunch l = prepare_portal_launch({}, d.path(), [&](const std::string &m) { log.push_back(m); });
    const std::string origin = vestria::settings::kDefaultEndpoint;
    EXPECT_EQ(l.theme, "flight-white");
    EXPECT_FALSE(l.session);
    EXPECT_EQ(l.start_address, origin + "/enterprise/");
    EXPECT_EQ(l.session_origin, origin);
    EXPECT_EQ(l.title, "岚序霁川慧核 · 企业门户 · 智能体目录 · 星舰白");
    // Comparing the whole list fixes both the order (theme, session, address) and the absence of
    // further lines.
    EXPECT_EQ(log, (std::vector<std::string>{"theme = flight-white (星舰白)",
                                             "no portal-session.json (page may show login)",
                                             "loading " + origin + "/enterprise/"}));
  }
  {
    // The platform set by VESTRIA_ENT_BASE gets the session.
    TempDir d;
    d.write("portal-session.json", R"({"token":"secret-token-42","role":"owner","tenant":"t1"})");
    d.write("portal-theme.json", R"({"theme":"deep-sea"})");
    // Must be set before the launch is prepared, since that is when the platform's origins are
    // worked out.
    qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:5");
    std::vector<std::string> log;
    const PortalLaunch l = prepare_portal_launch({"--url", "http://127.0.0.1:5/enterprise/", "--theme", "bad"},
                                                 d.path(), [&](const std::string &m) { log.push_back(m); });
    // Removed before the checks, because a failing ASSERT leaves the test at once and would keep
    // the variable set for later tests.
    qunsetenv("VESTRIA_ENT_BASE");
    EXPECT_EQ(l.theme, "deep-sea");
    ASSERT_TRUE(l.session);
    EXPECT_EQ(l.start_address, "http://127.0.0.1:5/enterprise/?desktop_token=1");
    // The full "--url" text is kept here, path included, and not just its origin.
    EXPECT_EQ(l.session_origin, "http://127.0.0.1:5/enterprise/");
    EXPECT_EQ(l.title, "岚序霁川慧核 · 企业门户 · 智能体目录 · 深海蓝");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "theme = deep-sea (深海蓝)");
    // The token shows up only as its length: "secret-token-42" has 15 characters. The missing
    // email is logged as empty.
    EXPECT_EQ(log[1], "session loaded: email= role=owner tenant=t1 token_len=15");
    EXPECT_EQ(log[2], "loading http://127.0.0.1:5/enterprise/?desktop_token=1");
  }
  {
    // A private platform's token never goes to the built-in origin.
    TempDir d;
    d.write("portal-session.json", R"({"token":"secret-token-42","role":"owner","tenant":"t1"})");
    qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:5");
    std::vector<std::string> log;
    const PortalLaunch l =
        prepare_portal_launch({"/enterprise/cockpit/"}, d.path(), [&](const std::string &m) { log.push_back(m); });
    qunsetenv("VESTRIA_ENT_BASE");
    const std::string origin = vestria::settings::kDefaultEndpoint;
    EXPECT_FALSE(l.session);
    EXPECT_EQ(l.start_address, origin + "/enterprise/cockpit/");
    // An ordinary start logs three lines; the refusal adds a fourth between the session line and
    // the address.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "start origin " + origin + " is not the platform's: running without session");
    EXPECT_EQ(log[3], "loading " + origin + "/enterprise/cockpit/");
    // Follows the refusal through to the injected text: the script built from this launch must not
    // contain the token.
    EXPECT_EQ(compose_init_script("flight-white", l.session, l.session_origin).find("secret-token-42"),
              std::string::npos);
  }
  {
    // Any other start origin: no session, and the log says why.
    TempDir d;
    d.write("portal-session.json", R"({"token":"secret-token-42","role":"owner","tenant":"t1"})");
    qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:5/api-base");
    std::vector<std::string> log;
    const PortalLaunch l = prepare_portal_launch({"--url", "https://other.example/enterprise/"}, d.path(),
                                                 [&](const std::string &m) { log.push_back(m); });
    qunsetenv("VESTRIA_ENT_BASE");
    EXPECT_FALSE(l.session);
    EXPECT_EQ(l.start_address, "https://other.example/enterprise/");
    // The refused address does not become the session origin. The field falls back to the built-in
    // origin, with no session to go with it.
    EXPECT_EQ(l.session_origin, vestria::settings::kDefaultEndpoint);
    ASSERT_EQ(log.size(), 4u);
    // Only the origin of the refused address is named, while the path appears in the loading line
    // alone.
    EXPECT_EQ(log[2], "start origin https://other.example is not the platform's: running without session");
    EXPECT_EQ(log[3], "loading https://other.example/enterprise/");
    EXPECT_EQ(compose_init_script("flight-white", l.session, l.session_origin).find("secret-token-42"),
              std::string::npos);
  }
}

TEST(PortalStart, ASealedTokenWaitsForTheSecondStepAndOneThatDoesNotOpenIsNoSession) {
  const std::string member = vestria::platform::protect_token("ent_sealed-7").value();
  struct Case {
    const char *what;
    std::string token_member;
    std::vector<std::string> args;
    bool needs_keyring;
    std::vector<std::string> finish_log;  // after the theme line
  };
  const std::string start = "http://127.0.0.1:5/enterprise/";
  std::string altered = member;
  altered[30] = altered[30] == 'A' ? 'B' : 'A';
  // The keyring is needed only for a sealed token that is really wanted: not for a plain one, and
  // not with "--no-session". The altered seal still asks for it, because only opening it shows
  // that it is bad. token_len is that of the opened text, 12 for "ent_sealed-7".
  const std::vector<Case> cases = {
      {"sealed", member, {"--url", start}, true,
       {"session loaded: email=a@b role=owner tenant=t1 token_len=12", "loading " + start + "?desktop_token=1"}},
      {"as issued by an older version", "ent_plain-7", {"--url", start}, false,
       {"session loaded: email=a@b role=owner tenant=t1 token_len=11", "loading " + start + "?desktop_token=1"}},
      {"sealed, but no session wanted", member, {"--no-session", "--url", start}, false,
       {"no portal-session.json (page may show login)", "loading " + start}},
      {"sealed under no key of this user", altered, {"--url", start}, true,
       {"portal-session.json: its sealed token did not open (no key of this user opens it)",
        "no portal-session.json (page may show login)", "loading " + start}},
  };
  qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:5");
  for (const Case &c : cases) {
    TempDir d;
    d.write("portal-session.json",
            R"({"token":")" + c.token_member + R"(","email":"a@b","role":"owner","tenant":"t1"})");
    std::vector<std::string> log;
    const LogSink sink = [&](const std::string &m) { log.push_back(m); };
    const PortalStart begun = begin_portal_launch(c.args, d.path(), sink);
    // The first step may log the theme only. What became of the session is not known until the
    // token has been opened in the second step.
    EXPECT_EQ(log, (std::vector<std::string>{"theme = flight-white (星舰白)"})) << c.what;
    EXPECT_EQ(portal_start_needs_keyring(begun), c.needs_keyring) << c.what;
    // Emptied so that the comparison below sees the lines of the second step alone.
    log.clear();
    const PortalLaunch l = finish_portal_launch(begun, sink);
    EXPECT_EQ(log, c.finish_log) << c.what;
    // The expectation is read from the row's own first line, so the table needs no separate column
    // for it.
    const bool has_session = c.finish_log.front().rfind("session loaded", 0) == 0;
    ASSERT_EQ(l.session.has_value(), has_session) << c.what;
    if (has_session) {
      // A sealed token must come out opened and a plain one unchanged. The "--no-session" row uses
      // the sealed text too but never gets here.
      EXPECT_EQ(l.session->token, c.token_member == member ? "ent_sealed-7" : c.token_member) << c.what;
    }
  }
  qunsetenv("VESTRIA_ENT_BASE");
}

// ---- log file ----

TEST(PortalLog, LineFormatAndOwnerOnlyFile) {
  EXPECT_EQ(portal_log_line(1700000000, "webview created ok"), "[1700000000] webview created ok\n");
  // A time before the epoch is written as 0, so the bracketed number has no minus sign.
  EXPECT_EQ(portal_log_line(-5, "x"), "[0] x\n");

  TempDir d;
  const fs::path f = d.path() / "pexo-portal.log";
  // The first call has to create the file, the second to add to it without losing the first line.
  ASSERT_TRUE(append_log_line(f, "[1] a\n"));
  ASSERT_TRUE(append_log_line(f, "[2] b\n"));
  EXPECT_EQ(read_all(f), "[1] a\n[2] b\n");
  struct stat st{};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  // The mask leaves the nine permission bits and removes the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A file others could read is narrowed when appended to.
  const fs::path wide = d.path() / "wide.log";
  d.write("wide.log", "old\n");
  ::chmod(wide.c_str(), 0644);
  ASSERT_TRUE(append_log_line(wide, "[3] c\n"));
  ASSERT_EQ(::stat(wide.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_all(wide), "old\n[3] c\n");

  // A missing parent folder is reported as a failure and not created.
  EXPECT_FALSE(append_log_line(d.path() / "missing" / "x.log", "[4] d\n"));
}

TEST(PortalLog, TemporaryFolderAndTokenMasked) {
  TempDir d;
  const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
  // Set before the path is asked for, so that the log lands in the test's own folder.
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(d.path().string()));
  const auto path = portal_log_path();
  ASSERT_TRUE(path);
  // The log lies exactly one folder below the runtime directory, not directly in it.
  EXPECT_EQ(path->parent_path().parent_path(), d.path());
  // A shorter secret inside the longer ones must not leave their rest in the clear.
  add_portal_log_secret("tok");
  // Added after the shorter "tok" on purpose. Replacing in the order of adding would turn this one
  // into "***-SECRET-1" and "older-token" into "older-***en", so longer secrets have to be masked
  // first.
  add_portal_log_secret("tok-SECRET-1");
  add_portal_log_secret("older-token");
  append_portal_log("page loaded: https://x.example/?t=tok-SECRET-1&u=tok-SECRET-1&o=older-token");
  // The secrets are held for the whole process, so they are removed to keep them from masking text
  // in later tests.
  clear_portal_log_secrets();
  const std::string text = read_all(*path);
  EXPECT_EQ(text.find("tok-SECRET-1"), std::string::npos);
  // The search starts at the closing bracket because the time in front of it differs from run to
  // run.
  EXPECT_NE(text.find("] page loaded: https://x.example/?t=***&u=***&o=***\n"), std::string::npos) << text;
  EXPECT_EQ(text.front(), '[');
  qputenv("XDG_RUNTIME_DIR", old);
}

// ---- script text ----

TEST(PortalScript, StringLiteralTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"a\"<", R"("a\"\u003c")"},
      {"\r\n", R"("\r\n")"},
      {"back\\slash", R"("back\\slash")"},
      {"</script>", R"("\u003c/script>")"},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"星", R"("\u661f")"},
      {"\xff", R"("\ufffd")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
  };
  for (const auto &[in, out] : cases) EXPECT_EQ(js_string_literal(in), out);

  // Whatever goes in, the literal is one printable ASCII line without "<" that reads back as the text.
  const std::string nasty = "\"';\n</script><script>alert(1)</script>\\u0022\t\x01\xE2\x80\xA8名";
  const std::string lit = js_string_literal(nasty);
  for (const unsigned char c : lit) EXPECT_TRUE(c >= 0x20 && c < 0x7f && c != '<') << int(c);
  // Reading the literal back with a JSON parser shows that the escaping loses nothing and uses
  // only escapes that JSON knows too.
  EXPECT_EQ(nlohmann::json::parse(lit).get<std::string>(), nasty);
}

TEST(PortalScript, ComposedWithoutSession) {
  const std::string s = compose_init_script("graphite", std::nullopt, kOrigin);
  EXPECT_EQ(s.rfind("(function(){\n  var t = \"graphite\";\n  var CSS = \"/*", 0), 0u);
  EXPECT_NE(s.find("})();\n\n/*"), std::string::npos) << "blank line before the normaliser";
  // The normaliser must appear word for word, with the session part following directly after it.
  EXPECT_NE(s.find(contrast_normaliser_script() + "\n(function(){"), std::string::npos);
  const std::string tail = "\n/* pexo-portal: no session */";
  // Stops the test if the script is too short, since the unsigned subtraction below would wrap
  // around and substr would throw.
  ASSERT_GE(s.size(), tail.size());
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
  EXPECT_NE(s.find("var ORIGIN = \"https://origin.example\";"), std::string::npos);
  // Without a session the script clears the stored token, so a login kept from an earlier run does
  // not live on.
  EXPECT_NE(s.find("localStorage.removeItem('vt_token')"), std::string::npos);
  EXPECT_EQ(s.find("__pexoFetchPatch"), std::string::npos);
  // The sheet travels as a literal: no raw "<" or line break of it reaches the script.
  EXPECT_EQ(s.find("</"), std::string::npos);
  EXPECT_NE(s.find(js_string_literal(theme_style_sheet())), std::string::npos);
}

TEST(PortalScript, ComposedWithSession) {
  PortalSession session;
  // The quote would end the string and the tag would end the script if either reached the text
  // unescaped.
  session.token = "tok\"</script><script>x()</script>";
  session.email = "";
  session.role = "owner";
  session.tenant = "t1";
  // A line feed or U+2028 would end a "//" comment early, and the rest of the name would then run
  // as code.
  session.tenant_name = "某公司\n第二行\xE2\x80\xA8";
  const std::string s = compose_init_script("flight-white", session, "http://127.0.0.1:9/enterprise/");
  EXPECT_EQ(s.find("</script"), std::string::npos);
  EXPECT_NE(s.find("  var TOKEN = " + js_string_literal(session.token) + ";\n"), std::string::npos);
  EXPECT_NE(s.find("  var MEMBER = \"\";\n"), std::string::npos);
  EXPECT_NE(s.find("var ORIGIN = \"http://127.0.0.1:9/enterprise/\";"), std::string::npos);
  // A cookie for the run only (no max-age, no expiry): a lasting one would be written to the profile.
  EXPECT_NE(s.find("encodeURIComponent(TOKEN) + '; path=/; SameSite=Lax' + secure"), std::string::npos);
  EXPECT_EQ(s.find("max-age=2592000"), std::string::npos);
  EXPECT_EQ(s.find("expires="), std::string::npos);
  // The Secure attribute depends on the page's protocol, because browsers can refuse such a cookie
  // on plain http, which local platforms use.
  EXPECT_NE(s.find("location.protocol === 'https:' ? '; Secure' : ''"), std::string::npos);
  EXPECT_NE(s.find("[pexo-portal] injected token len="), std::string::npos);
  EXPECT_NE(s.find("[pexo-portal] inject failed"), std::string::npos);
  EXPECT_EQ(s.find("pexo-portal: no session"), std::string::npos);
  // The tenant-name comment is the last line and stays one line.
  const std::string last_line = s.substr(s.rfind('\n') + 1);
  EXPECT_EQ(last_line, "// tenant_name=" + js_string_literal(session.tenant_name));
}
