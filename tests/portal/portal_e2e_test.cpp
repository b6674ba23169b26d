// The real portal program against loopback web servers: theme, session hand-over, fetch header, log file,
// and several starts sharing one web-view data folder.
#include <httplib.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ent-app/main/app/catalog.h"
#include "portal/launch/portal_launch.h"
#include "portal/launch/single_instance.h"
#include "tests/sample_platform/sample_platform.h"
#include "tests/common/lone_thread.h"

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Page of the platform origin: reports what the injected script did, exercises fetch, then leaves for the
// other origin (unless "stay" is in the query).
const char *kPageA = R"HTML(<!doctype html>
<html><head><title>A</title>
<style>.grey { color: rgb(150, 150, 150); font-size: 14px; } .tiny { color: rgb(150, 150, 150); font-size: 12px; }</style>
</head><body>
<div id="card" style="background: rgb(20, 20, 20); color: rgb(40, 40, 40)">dark card, dark text</div>
<p id="grey" class="grey">weak grey text</p>
<p id="tiny" class="tiny">weak small text</p>
<div data-pexo-skip><p id="skipped" class="grey">left alone</p></div>
<script>
var pageOwnBefore = localStorage.getItem('page_own');
localStorage.setItem('page_own', '1');
var early = {};
document.addEventListener('DOMContentLoaded', function() {
  var cs = getComputedStyle(document.getElementById('card'));
  early = { bg: cs.backgroundColor, color: cs.color };
});
function post(obj) { return fetch('/report', { method: 'POST', body: JSON.stringify(obj) }); }
function cookieToken() {
  var m = /(?:^|; )vt_token=([^;]*)/.exec(document.cookie);
  return m ? decodeURIComponent(m[1]) : null;
}
function color(id) { return getComputedStyle(document.getElementById(id)).color; }
window.addEventListener('load', function() {
  setTimeout(async function() {
    var root = document.documentElement, styles = document.head.querySelectorAll('style');
    await post({
      kind: 'A', early: early, page_own_before: pageOwnBefore,
      theme: root.getAttribute('data-theme'), scheme: root.getAttribute('data-theme-scheme'),
      accent: getComputedStyle(root).getPropertyValue('--accent').trim(),
      body_bg: getComputedStyle(document.body).backgroundColor,
      card_bg: getComputedStyle(document.getElementById('card')).backgroundColor,
      grey: color('grey'), tiny: color('tiny'), skipped: color('skipped'),
      last_style: styles.length ? styles[styles.length - 1].id : '',
      theme_styles: document.querySelectorAll('#pexo-theme-style').length,
      ent_session_v1: localStorage.getItem('ent_session_v1'), vt_token: localStorage.getItem('vt_token'),
      pexo_theme: localStorage.getItem('pexo_theme'), cookie_token: cookieToken(),
      patched: !!window.__pexoFetchPatch
    });
    await fetch('/api/ent/health');
    await fetch(new Request('/api/ent/request-object', { headers: { 'X-Custom': 'kept' } }));
    await fetch('/api/ent/own-header', { headers: { authorization: 'Bearer page-own' } });
    await fetch('/api/ent/array-headers', { headers: [['X-Custom', 'arr']] });
    await fetch('/enterprise/not-api');
    try { await fetch(OTHER + '/api/ent/cross', { mode: 'no-cors' }); } catch (e) {}
    localStorage.setItem('vt_ent_tok', 'page-token');
    await fetch('/api/ent/page-token');
    localStorage.removeItem('vt_ent_tok');
    await post({ kind: 'A-done' });
    if (location.search.indexOf('stay=1') === -1) location.href = OTHER + '/enterprise/other.html';
  }, 900);
});
</script></body></html>
)HTML";

// Page of another origin: nothing of the login may be there.
const char *kPageB = R"HTML(<!doctype html>
<html><head><title>B</title></head><body>other origin
<script>
window.addEventListener('load', function() {
  setTimeout(async function() {
    await fetch('/api/ent/b-health');
    await fetch('/report', { method: 'POST', body: JSON.stringify({
      kind: 'B', theme: document.documentElement.getAttribute('data-theme'),
      ent_session_v1: localStorage.getItem('ent_session_v1'), vt_token: localStorage.getItem('vt_token'),
      cookie: document.cookie, patched: !!window.__pexoFetchPatch }) });
  }, 300);
});
</script></body></html>
)HTML";

// Page for shared storage: stores a key named after the fragment and reports every key it sees.
const char *kPageC = R"HTML(<!doctype html>
<html><head></head><body>c
<script>
var k = location.hash.slice(1);
localStorage.setItem('k_' + k, '1');
window.addEventListener('load', function() {
  setTimeout(function() {
    fetch('/report', { method: 'POST', body: JSON.stringify({ kind: 'C', key: k,
      keys: Object.keys(localStorage).filter(function(x) { return x.indexOf('k_') === 0; }).sort() }) });
  }, 300);
});
</script></body></html>
)HTML";

// Page that reports the login it can see, again and again, so a change while it is open shows.
const char *kPageD = R"HTML(<!doctype html>
<html><head></head><body>d
<script>
function cookieToken() {
  var m = /(?:^|; )vt_token=([^;]*)/.exec(document.cookie);
  return m ? decodeURIComponent(m[1]) : null;
}
var n = 0;
setInterval(function() {
  fetch('/report', { method: 'POST', body: JSON.stringify({ kind: 'D', n: ++n,
    vt_token: localStorage.getItem('vt_token'), ent_session_v1: localStorage.getItem('ent_session_v1'),
    cookie_token: cookieToken() }) });
}, 300);
</script></body></html>
)HTML";

struct ApiCall {
  std::string path;
  std::string authorization;
  std::string custom;
};

class Site {
 public:
  // `host`: a loopback address; sites on different addresses are different origins with separate cookies.
  explicit Site(std::string host = "127.0.0.1") : host_(std::move(host)) {
    server_.Get("/enterprise/", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(m_);
      page_queries_.push_back(req.has_param("desktop_token") ? req.get_param_value("desktop_token") : "");
      std::string page = kPageA;
      const std::string other = "var OTHER = '" + other_origin_ + "';\n";
      page.replace(page.find("<script>\n") + 9, 0, other);
      res.set_content(page, "text/html; charset=utf-8");
    });
    server_.Get("/enterprise/other.html",
                [](const httplib::Request &, httplib::Response &res) { res.set_content(kPageB, "text/html"); });
    server_.Get("/enterprise/c.html",
                [](const httplib::Request &, httplib::Response &res) { res.set_content(kPageC, "text/html"); });
    server_.Get("/enterprise/d.html", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(m_);
      page_cookies_.push_back(req.get_header_value("Cookie"));
      res.set_content(kPageD, "text/html");
    });
    server_.Get("/enterprise/not-api", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(m_);
      api_.push_back({req.path, req.get_header_value("Authorization"), ""});
      res.set_content("{}", "application/json");
    });
    server_.Get(R"(/api/ent/.*)", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(m_);
      api_.push_back({req.path, req.get_header_value("Authorization"), req.get_header_value("X-Custom")});
      res.set_content(R"({"service":"sample","version":"0"})", "application/json");
    });
    server_.Post("/report", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(m_);
      reports_.push_back(json::parse(req.body, nullptr, false));
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port(host_);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Site() {
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://" + host_ + ":" + std::to_string(port_); }
  void set_other(const std::string &o) { other_origin_ = o; }
  void clear() {
    std::lock_guard lock(m_);
    api_.clear();
    reports_.clear();
    page_queries_.clear();
    page_cookies_.clear();
  }
  // Cookie headers of the requests for d.html.
  std::vector<std::string> page_cookies() {
    std::lock_guard lock(m_);
    return page_cookies_;
  }
  // The first report of `kind` for which `holds` is true, waiting for it up to `ms`.
  std::optional<json> report_where(const std::string &kind, int ms, const std::function<bool(const json &)> &holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      {
        std::lock_guard lock(m_);
        for (const json &r : reports_)
          if (r.is_object() && r.value("kind", "") == kind && holds(r)) return r;
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::vector<ApiCall> api() {
    std::lock_guard lock(m_);
    return api_;
  }
  std::vector<std::string> page_queries() {
    std::lock_guard lock(m_);
    return page_queries_;
  }
  // The first report of `kind` (and `key` for C pages), waiting for it up to `ms`.
  std::optional<json> report(const std::string &kind, int ms, const std::string &key = {}) {
    return report_where(kind, ms, [&key](const json &r) { return key.empty() || r.value("key", "") == key; });
  }
  std::optional<ApiCall> call(const std::string &path) {
    for (const ApiCall &c : api())
      if (c.path == path) return c;
    return std::nullopt;
  }

 private:
  std::string host_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::string other_origin_;
  std::vector<ApiCall> api_;
  std::vector<json> reports_;
  std::vector<std::string> page_queries_;
  std::vector<std::string> page_cookies_;
};

// A private home for one portal user: configuration, data and temporary folders.
class PortalUser {
 public:
  PortalUser() : dir_(QStringLiteral("/tmp/pexo-e2e-XXXXXX")) {
    base_ = dir_.path().toStdString();
    fs::create_directories(config_dir());
    fs::create_directories(base_ / "data");
    fs::create_directories(base_ / "run");
    fs::permissions(base_ / "run", fs::perms::owner_all);
  }
  fs::path config_dir() const { return base_ / "config" / "VestriaEnterprise"; }
  fs::path webview_dir() const { return base_ / "data" / "VestriaEnterprise" / "portal-webview"; }
  fs::path run_dir() const { return base_ / "run" / "VestriaEnterprise-tmp"; }
  // The platform base the main program would hand down (VESTRIA_ENT_BASE); empty: unset.
  std::string ent_base;
  fs::path log_file() const { return base_ / "run" / "VestriaEnterprise-tmp" / "pexo-portal.log"; }
  std::string log() const {
    std::ifstream in(log_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  QProcessEnvironment env(int exit_after_ms) const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    const QString b = QString::fromStdString(base_.string());
    e.insert("HOME", b);
    e.insert("XDG_CONFIG_HOME", b + "/config");
    e.insert("XDG_DATA_HOME", b + "/data");
    e.insert("XDG_RUNTIME_DIR", b + "/run");
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    e.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    e.insert("PEXO_PORTAL_EXIT_AFTER_MS", QString::number(exit_after_ms));
    e.remove("VESTRIA_ENT_BASE");
    if (!ent_base.empty()) e.insert("VESTRIA_ENT_BASE", QString::fromStdString(ent_base));
    return e;
  }
  void start(QProcess &p, const QStringList &args, int exit_after_ms) const {
    p.setProcessEnvironment(env(exit_after_ms));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(PEXO_PORTAL_PATH), args);
  }
  // Runs the portal to its end; returns its exit status (-1 when it did not end normally).
  int run(const QStringList &args, int exit_after_ms) const {
    QProcess p;
    start(p, args, exit_after_ms);
    if (!p.waitForFinished(exit_after_ms + 60000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (p.exitStatus() != QProcess::NormalExit) return -1;
    return p.exitCode();
  }

 private:
  QTemporaryDir dir_;
  fs::path base_;
};

const std::string kToken = "e2e-\"tok'</script><b>-42";

std::vector<std::string> log_messages(const std::string &log) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find('\n', start);
    std::string line = log.substr(start, end - start);
    start = end == std::string::npos ? log.size() : end + 1;
    const std::size_t close = line.find("] ");
    EXPECT_EQ(line.front(), '[') << line;
    EXPECT_NE(close, std::string::npos) << line;
    out.push_back(line.substr(close + 2));
  }
  return out;
}

} // namespace

TEST(PortalEndToEnd, ThemeSessionAndFetchOnThePlatformOriginOnly) {
  Site platform, other("127.0.0.2");
  platform.set_other(other.origin());
  PortalUser user;
  user.ent_base = platform.origin();
  std::ofstream(user.config_dir() / "portal-session.json")
      << json{{"email", "qa@demo.example"}, {"plan", "pro"}, {"role", "owner"}, {"saved_at", 1},
              {"tenant", "t-demo"}, {"tenant_name", "演示企业\n二"}, {"token", kToken}, {"token_type", "tenant"}}
             .dump(2);
  std::ofstream(user.config_dir() / "portal-theme.json") << R"({"theme": "graphite"})";

  // With a session: the --theme argument wins over the file.
  const std::string start = platform.origin() + "/enterprise/";
  ASSERT_EQ(user.run({"--url", QString::fromStdString(start), "--theme=jade-green"}, 9000), 0);

  const auto a = platform.report("A", 1000);
  ASSERT_TRUE(a) << user.log();
  EXPECT_EQ((*a)["theme"], "jade-green");
  EXPECT_EQ((*a)["scheme"], "light");
  EXPECT_EQ((*a)["accent"], "#2e7d32");
  EXPECT_EQ((*a)["body_bg"], "rgb(243, 249, 242)");
  EXPECT_EQ((*a)["last_style"], "pexo-theme-style");
  EXPECT_EQ((*a)["theme_styles"], 1);
  EXPECT_EQ((*a)["pexo_theme"], "jade-green");
  // Contrast: the dark card turns into the panel colour at once and keeps its (now readable) text colour.
  EXPECT_EQ((*a)["early"]["bg"], "rgb(255, 255, 255)");
  EXPECT_EQ((*a)["early"]["color"], "rgb(40, 40, 40)");
  EXPECT_EQ((*a)["card_bg"], "rgb(255, 255, 255)");
  EXPECT_EQ((*a)["grey"], "rgb(21, 42, 19)");    // --text of jade-green
  EXPECT_EQ((*a)["tiny"], "rgb(74, 106, 69)");   // --muted
  EXPECT_EQ((*a)["skipped"], "rgb(150, 150, 150)");
  // Session storage of the platform origin.
  const json session = json::parse((*a)["ent_session_v1"].get<std::string>());
  EXPECT_EQ(session, (json{{"token", kToken}, {"tenant", "t-demo"}, {"member", "qa@demo.example"},
                           {"role", "owner"}, {"permissions", json::array()}}));
  EXPECT_EQ((*a)["vt_token"], kToken);
  EXPECT_EQ((*a)["cookie_token"], kToken);
  EXPECT_EQ((*a)["patched"], true);
  EXPECT_TRUE((*a)["page_own_before"].is_null());
  ASSERT_TRUE(platform.report("A-done", 1000));
  EXPECT_EQ(platform.page_queries(), (std::vector<std::string>{"1"}));

  // Bearer header on same-origin /api/ent/ fetches, kept headers, the page's own choices respected.
  const std::string bearer = "Bearer " + kToken;
  struct Expect {
    std::string path, authorization, custom;
  };
  for (const Expect &e : std::vector<Expect>{{"/api/ent/health", bearer, ""},
                                             {"/api/ent/request-object", bearer, "kept"},
                                             {"/api/ent/own-header", "Bearer page-own", ""},
                                             {"/api/ent/array-headers", bearer, "arr"},
                                             {"/api/ent/page-token", "Bearer page-token", ""},
                                             {"/enterprise/not-api", "", ""}}) {
    const auto c = platform.call(e.path);
    ASSERT_TRUE(c) << e.path;
    EXPECT_EQ(c->authorization, e.authorization) << e.path;
    EXPECT_EQ(c->custom, e.custom) << e.path;
  }

  // Another origin: themed, but no login, no wrapper, no header.
  const auto b = other.report("B", 1000);
  ASSERT_TRUE(b) << user.log();
  EXPECT_EQ((*b)["theme"], "jade-green");
  EXPECT_TRUE((*b)["ent_session_v1"].is_null());
  EXPECT_TRUE((*b)["vt_token"].is_null());
  EXPECT_EQ((*b)["cookie"].get<std::string>().find("vt_token"), std::string::npos);
  EXPECT_EQ((*b)["patched"], false);
  for (const char *path : {"/api/ent/cross", "/api/ent/b-health"}) {
    const auto c = other.call(path);
    ASSERT_TRUE(c) << path;
    EXPECT_EQ(c->authorization, "") << path;
  }

  // The log: its lines in order, owner-only, and never the token.
  const std::string log = user.log();
  EXPECT_EQ(log.find("tok'"), std::string::npos);
  const auto lines = log_messages(log);
  ASSERT_GE(lines.size(), 6u) << log;
  EXPECT_EQ(lines[0], "theme = jade-green (翡翠绿)");
  EXPECT_EQ(lines[1], "session loaded: email=qa@demo.example role=owner tenant=t-demo token_len=" +
                          std::to_string(kToken.size()));
  EXPECT_EQ(lines[2], "loading " + start + "?desktop_token=1");
  EXPECT_EQ(lines[3], "webview created ok");
  EXPECT_EQ(lines[4], "page loaded: " + start + "?desktop_token=1");
  EXPECT_EQ(lines[5], "page loaded: " + other.origin() + "/enterprise/other.html");
  struct stat st{};
  ASSERT_EQ(::stat(user.log_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Next start without a session: the login stored above is removed, the page's own data stays; the
  // theme now comes from the file (graphite, dark: no repainting).
  platform.clear();
  fs::remove(user.config_dir() / "portal-session.json");
  ASSERT_EQ(user.run({"--url", QString::fromStdString(start + "?stay=1"), "--theme", "Graphite"}, 6000), 0);
  const auto a2 = platform.report("A-done", 1000) ? platform.report("A", 0) : std::nullopt;  // all fetches done
  ASSERT_TRUE(a2) << user.log();
  EXPECT_EQ((*a2)["theme"], "graphite");
  EXPECT_TRUE((*a2)["scheme"].is_null());
  EXPECT_EQ((*a2)["accent"], "#5b9cf6");
  EXPECT_EQ((*a2)["early"]["bg"], "rgb(20, 20, 20)");
  EXPECT_EQ((*a2)["grey"], "rgb(150, 150, 150)");
  EXPECT_TRUE((*a2)["ent_session_v1"].is_null());
  EXPECT_TRUE((*a2)["vt_token"].is_null());
  EXPECT_TRUE((*a2)["cookie_token"].is_null());
  EXPECT_EQ((*a2)["page_own_before"], "1");
  EXPECT_EQ((*a2)["patched"], false);
  const auto health = platform.call("/api/ent/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->authorization, "");
  EXPECT_EQ(platform.page_queries(), (std::vector<std::string>{""}));
  EXPECT_NE(user.log().find("] no portal-session.json (page may show login)\n"), std::string::npos);

  // A start address of another origin runs without the session, and the log says so.
  other.clear();
  std::ofstream(user.config_dir() / "portal-session.json") << json{{"token", kToken}, {"role", "owner"}}.dump();
  const std::string foreign = other.origin() + "/enterprise/other.html";
  ASSERT_EQ(user.run({"--url", QString::fromStdString(foreign)}, 5000), 0);
  const auto b2 = other.report("B", 1000);
  ASSERT_TRUE(b2) << user.log();
  EXPECT_TRUE((*b2)["ent_session_v1"].is_null());
  EXPECT_TRUE((*b2)["vt_token"].is_null());
  EXPECT_EQ((*b2)["cookie"].get<std::string>().find("vt_token"), std::string::npos);
  EXPECT_EQ((*b2)["patched"], false);
  EXPECT_EQ(other.call("/api/ent/b-health")->authorization, "");
  EXPECT_NE(user.log().find("] start origin " + other.origin() + " is not the platform's: running without session\n"),
            std::string::npos)
      << user.log();
  EXPECT_NE(user.log().find("] loading " + foreign + "\n"), std::string::npos) << "no desktop_token flag";
}

// The forms the token may take in a file: as issued, URL-encoded (a cookie), UTF-16 (local storage, page
// memory) and base64 at each of the three byte alignments (the middle that depends on the token alone).
std::vector<std::string> token_forms() {
  std::vector<std::string> forms = {kToken, "e2e-%22tok'%3C%2Fscript%3E%3Cb%3E-42"};
  std::string utf16;
  for (const char c : kToken) {
    utf16 += c;
    utf16 += '\0';
  }
  forms.push_back(utf16);
  const std::size_t n = kToken.size();
  for (std::size_t k = 0; k < 3; ++k) {
    const QByteArray b64 = (QByteArray(static_cast<qsizetype>(k), '\0') + QByteArray::fromStdString(kToken)).toBase64();
    const std::size_t first = (8 * k + 5) / 6, end = 8 * (k + n) / 6;
    forms.push_back(b64.toStdString().substr(first, end - first));
  }
  return forms;
}

// The files under `dir` that hold the token in any of its forms.
std::vector<std::string> files_holding_the_token(const fs::path &dir) {
  const std::vector<std::string> forms = token_forms();
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string &form : forms) {
      if (bytes.find(form) != std::string::npos) {
        found.push_back(it->path().string());
        break;
      }
    }
  }
  return found;
}

// The base64 forms are found wherever the token stands in a longer text.
TEST(PortalEndToEnd, TheTokensBase64FormsAreFoundAtEveryAlignment) {
  const std::vector<std::string> forms = token_forms();
  ASSERT_EQ(forms.size(), 6u);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string b64 = QByteArray::fromStdString(std::string(k, 'p') + kToken + "q").toBase64().toStdString();
    EXPECT_NE(b64.find(forms[3 + k]), std::string::npos) << k;
  }
}

TEST(PortalEndToEnd, LogoutTakesTheLoginFromARunningPortalAndFromTheProfile) {
  Site platform;
  PortalUser user;
  user.ent_base = platform.origin();
  const fs::path session_file = user.config_dir() / "portal-session.json";
  std::ofstream(session_file) << json{{"token", kToken}, {"role", "owner"}, {"tenant", "t"}}.dump();
  const QStringList args = {"--url", QString::fromStdString(platform.origin() + "/enterprise/d.html")};
  auto token_is = [](const json &expected) {
    return [expected](const json &r) {
      return r["vt_token"] == expected && r["cookie_token"] == expected &&
             (expected.is_null() ? r["ent_session_v1"].is_null() : !r["ent_session_v1"].is_null());
    };
  };

  // A running portal is told at logout; its open page loses the login at once, within a few seconds no file
  // of the profile or of the program's folders holds the token while the portal still runs, and none once it
  // has ended.
  QProcess running;
  user.start(running, args, 30000);
  ASSERT_TRUE(running.waitForStarted());
  ASSERT_TRUE(platform.report_where("D", 30000, token_is(kToken))) << user.log();
  // The page goes on for a while with the login, long enough for the web view to have written its storage.
  ASSERT_TRUE(platform.report_where("D", 30000, [](const json &r) { return r["n"].get<int>() >= 30; }));
  fs::remove(session_file);
  platform.clear();
  ASSERT_TRUE(vestria::portal::request_session_end(user.webview_dir(), user.run_dir())) << user.log();
  EXPECT_TRUE(platform.report_where("D", 5000, token_is(nullptr))) << user.log();
  EXPECT_NE(user.log().find("] session ended by the main program (logout or expired login)\n"), std::string::npos);
  const fs::path home = user.webview_dir().parent_path().parent_path().parent_path();
  std::vector<std::string> holding = files_holding_the_token(home);
  for (int i = 0; i < 50 && !holding.empty(); ++i) {
    running.waitForFinished(100);
    holding = files_holding_the_token(home);
  }
  EXPECT_EQ(holding, std::vector<std::string>{}) << "after logout, with the portal running";
  EXPECT_EQ(running.state(), QProcess::Running) << "the check above ran while the portal runs";
  ASSERT_TRUE(running.waitForFinished(60000));
  EXPECT_EQ(running.exitCode(), 0);
  EXPECT_EQ(files_holding_the_token(user.webview_dir()), std::vector<std::string>{});
  EXPECT_FALSE(vestria::portal::request_session_end(user.webview_dir(), user.run_dir())) << "none runs";

  // None runs at logout: the main program removes the stored login from the profile folder, so the next start
  // finds none and sends no stale cookie with its first request.
  std::ofstream(session_file) << json{{"token", kToken}, {"role", "owner"}}.dump();
  ASSERT_EQ(user.run(args, 4000), 0);
  fs::remove(session_file);
  EXPECT_NE(files_holding_the_token(user.webview_dir()), std::vector<std::string>{}) << "the search sees the login";
  vestria::portal::clear_stored_login(user.webview_dir());
  EXPECT_EQ(files_holding_the_token(user.webview_dir()), std::vector<std::string>{});
  platform.clear();
  ASSERT_EQ(user.run(args, 4000), 0);
  ASSERT_TRUE(platform.report_where("D", 1000, token_is(nullptr))) << user.log();
  const auto cookies = platform.page_cookies();
  ASSERT_FALSE(cookies.empty());
  EXPECT_EQ(cookies.front().find("vt_token"), std::string::npos) << cookies.front();

  // A page that does not load is logged as such (nothing listens on the discard port).
  const std::string gone = "http://127.0.0.1:9/enterprise/";
  ASSERT_EQ(user.run({"--no-session", "--url", QString::fromStdString(gone)}, 3000), 0);
  EXPECT_NE(user.log().find("] page load failed: "), std::string::npos) << user.log();
}

TEST(PortalEndToEnd, LaterStartsShareOneProcessAndItsStorage) {
  Site platform;
  PortalUser user;
  const QString page = QString::fromStdString(platform.origin() + "/enterprise/c.html#");

  QProcess first;
  user.start(first, {"--no-session", "--url", page + "A"}, 8000);
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(platform.report("C", 30000, "A")) << user.log();

  // A second start hands its page to the running process and ends at once.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(user.run({"--no-session", "--url", page + "B"}, 8000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  const auto b = platform.report("C", 15000, "B");
  ASSERT_TRUE(b) << user.log();
  EXPECT_EQ((*b)["keys"], (json{"k_A", "k_B"}));

  ASSERT_TRUE(first.waitForFinished(60000));
  EXPECT_EQ(first.exitCode(), 0);

  // Both windows' storage survived into the next run.
  EXPECT_EQ(user.run({"--no-session", "--url", page + "C"}, 5000), 0);
  const auto c = platform.report("C", 1000, "C");
  ASSERT_TRUE(c) << user.log();
  EXPECT_EQ((*c)["keys"], (json{"k_A", "k_B", "k_C"}));
  const std::string log = user.log();
  EXPECT_NE(log.find("] loading " + page.toStdString() + "B\n"), std::string::npos) << log;
  EXPECT_EQ(fs::exists(user.log_file().parent_path()), true);
}

TEST(PortalEndToEnd, TheSamplePlatformShowsItsPagesWithTheHandedOverSession) {
  vestria::sample::SamplePlatform platform;
  ASSERT_GT(platform.start(), 0);
  const std::string base = platform.base_url();

  // Every portal path of the catalogue has its page, named by its entry; other paths have none.
  httplib::Client http(base);
  for (const vestria::NavEntry &e : vestria::kNavEntries) {
    const std::string path(e.portal_path);
    if (path.empty()) continue;  // an entry that opens a page of this program
    const auto res = http.Get(path);
    ASSERT_TRUE(res) << path << " " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_NE(res->body.find("<p id=\"page-path\" class=\"chip\">" + path + "</p>"), std::string::npos) << path;
    EXPECT_NE(res->body.find("<h1 id=\"page-title\" class=\"logo\">"), std::string::npos) << path;
  }
  const auto cockpit = http.Get("/enterprise/cockpit/");
  ASSERT_TRUE(cockpit);
  EXPECT_NE(cockpit->body.find(">驾驶舱</h1>"), std::string::npos);
  const auto unknown = http.Get("/enterprise/<b>nothing</b>");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(unknown->body.find("<b>"), std::string::npos) << "the path is shown as text";

  // The portal started as the main program starts it for that platform: the page reads the tenant with
  // the handed-over login, themed.
  PortalUser user;
  user.ent_base = base;
  const std::string token = platform.issue_token("owner", "qa@demo.example");
  std::ofstream(user.config_dir() / "portal-session.json")
      << json{{"token", token}, {"role", "owner"}, {"email", "qa@demo.example"}, {"tenant", "t-lanxu-demo"}}.dump();
  platform.clear_requests();
  ASSERT_EQ(user.run({"/enterprise/cockpit/", "--theme=graphite", "--url",
                      QString::fromStdString(base + "/enterprise/cockpit/")},
                     8000),
            0)
      << user.log();
  std::optional<json> shown;
  std::string me_authorization;
  for (const auto &r : platform.requests()) {
    if (r.path == "/api/ent/portal/shown") shown = json::parse(r.body, nullptr, false);
    if (r.path == "/api/ent/auth/me") me_authorization = r.header("Authorization");
  }
  ASSERT_TRUE(shown) << user.log();
  EXPECT_EQ(*shown, (json{{"title", "驾驶舱"}, {"path", "/enterprise/cockpit/"}, {"tenant", "岚序示范科技有限公司"},
                          {"theme", "graphite"}}));
  EXPECT_EQ(me_authorization, "Bearer " + token);
}

TEST(PortalEndToEnd, NoWindowEndsWithStatus101) {
  PortalUser user;
  QProcess p;
  QProcessEnvironment e = user.env(1000);
  e.insert("QT_QPA_PLATFORM", "xcb");
  e.remove("DISPLAY");
  e.remove("WAYLAND_DISPLAY");
  p.setProcessEnvironment(e);
  p.start(QStringLiteral(PEXO_PORTAL_PATH), {"/enterprise/cockpit/"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 101);
  EXPECT_TRUE(p.readAllStandardError().contains("window: "));
  const auto lines = log_messages(user.log());
  ASSERT_EQ(lines.size(), 4u) << user.log();
  EXPECT_EQ(lines[0], "theme = flight-white (星舰白)");
  EXPECT_EQ(lines[1], "no portal-session.json (page may show login)");
  EXPECT_EQ(lines[2].rfind("loading ", 0), 0u);
  // Why it ended is in its own log too.
  EXPECT_EQ(lines[3].rfind("window: ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("(exit 101)"), std::string::npos) << lines[3];
}

TEST(PortalEndToEnd, AsRootWithoutTheSandboxSwitchTheLogSaysWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root is refused";
  PortalUser user;
  QProcess p;
  QProcessEnvironment e = user.env(3000);
  e.remove("QTWEBENGINE_DISABLE_SANDBOX");
  e.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  p.setProcessEnvironment(e);
  p.start(QStringLiteral(PEXO_PORTAL_PATH), {"--no-session", "--url", "http://127.0.0.1:9/enterprise/"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 1);
  const auto lines = log_messages(user.log());
  ASSERT_EQ(lines.size(), 4u) << user.log();
  EXPECT_EQ(lines[3], "Error: running as root without the web engine's sandbox switch (QTWEBENGINE_DISABLE_SANDBOX=1) "
                      "(exit 1)");
}

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  {
    QCoreApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  return vestria::test::end_test_program(status);
}
