/*
 * Turns the portal window's command line and the files in the config folder into what the window
 * needs: theme, title, start address and, when allowed, a login. begin_portal_launch parses the
 * arguments and reads the files but leaves a sealed token closed; finish_portal_launch takes its
 * result, opens the token, compares the start origin with the platform's and builds address and
 * title. A second group of functions writes a log file in which tokens kept in a shared list are
 * masked, so a token must be registered before a message can contain it.
 */
#include "portal/launch/portal_launch.h"

#include "common/json_util.h"
#include "common/qtext.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/protect.h"
#include "portal/launch/portal_theme.h"

#include <vestria/settings.h>

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace vestria::portal {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct LabelRow {
  const char *fragment;
  const char *label;
};

// page_label takes the first row whose fragment occurs anywhere in the path, so order decides:
// "/audit/report" gets the label of "/audit". The size must equal the number of rows, since
// missing ones would hold null pointers that page_label passes to find.
constexpr std::array<LabelRow, 22> kLabelFragments{{
    {"/cockpit", "经营驾驶舱"},     {"/workbench", "任务工作台"},  {"/agents-live", "岗位干活看板"},
    {"/solutions", "行业解决方案"}, {"/graph", "AI 原生运转台"}, {"/director", "AI 导演脑"},
    {"/results", "结果与复盘"},     {"/knowledge", "企业知识库"},  {"/audit", "治理审计"},
    {"/flow", "业务闭环"},          {"/escalation", "异常升级链路"}, {"/report", "结果账本月报"},
    {"/security", "安全管家"},      {"/qa", "总闸自检"},           {"/verify", "模板验收矩阵"},
    {"/files", "文件库"},           {"/persona", "IP 人设管理"},   {"/scrm", "企微获客"},
    {"/entry", "信息入口"},         {"/biz", "企业服务"},          {"/test-guide", "验收测试导览"},
    {"/beta", "内测页"},
}};

// parse_portal_session fills its fields by the same index, so both lists must keep one order; a
// swap would put one member's text in another's field.
constexpr std::array<const char *, 6> kSessionKeys{"token", "token_type", "email", "role", "tenant", "tenant_name"};

bool is_session_key(const std::string &k) {
  for (const char *s : kSessionKeys)
    if (k == s) return true;
  return false;
}

std::vector<std::string> &log_secrets() {
  static std::vector<std::string> secrets;
  return secrets;
}

std::string mask_secrets(std::string_view message) {
  std::string out(message);
  // Longest first: a secret inside a longer one would otherwise leave the rest of the longer one in the clear.
  std::vector<std::string> secrets = log_secrets();
  // The sort works on a copy, so the registered list keeps its order. With "abcd" and "bc"
  // registered, "xabcdx" becomes "x***x"; shortest first it would be "xa***dx".
  std::sort(secrets.begin(), secrets.end(), [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
  // The search goes on after the three asterisks just written: a secret made of asterisks would
  // otherwise match its own replacement without end.
  for (const std::string &secret : secrets)
    for (std::size_t pos = out.find(secret); pos != std::string::npos; pos = out.find(secret, pos + 3))
      out.replace(pos, secret.size(), "***");
  return out;
}

} // namespace

PortalArgs parse_portal_args(const std::vector<std::string> &args) {
  PortalArgs out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--url") {
      // Takes the next argument as the value even when it starts with a dash, and the loop then
      // skips it; as the last argument the option has no effect.
      if (i + 1 < args.size()) out.url = args[++i];
    } else if (a == "--theme") {
      if (i + 1 < args.size()) out.theme = args[++i];
    } else if (a == "--no-session") {
      out.no_session = true;
    } else if (starts_with(a, "--theme=")) {
      out.theme = a.substr(8);
    } else if (starts_with(a, "-")) {
      // unknown options (and "--url=…") are ignored
    } else if (out.page_path.empty()) {
      out.page_path = a;
    }
  }
  return out;
}

std::optional<std::string> stored_theme_member(std::string_view text) { return json_text_string_member(text, "theme"); }

std::optional<std::string> read_stored_theme(const fs::path &config_dir) {
  const auto text = platform::read_file(config_dir / kThemeFileName);
  if (!text) return std::nullopt;
  return stored_theme_member(*text);
}

namespace {

std::optional<std::string> known_trimmed_theme(const std::optional<std::string> &stored) {
  if (!stored) return std::nullopt;
  std::string id = trim_text(*stored);
  if (!is_portal_theme(id)) return std::nullopt;
  return id;
}

} // namespace

std::optional<std::string> theme_from_file_text(std::string_view text) {
  return known_trimmed_theme(stored_theme_member(text));
}

// The argument is compared untrimmed, then the stored id trimmed; an unknown name moves on to the
// next source instead of failing, down to the default.
std::string resolve_theme(const std::optional<std::string> &arg_theme, const fs::path &config_dir) {
  if (arg_theme && is_portal_theme(*arg_theme)) return *arg_theme;
  if (auto id = known_trimmed_theme(read_stored_theme(config_dir))) return *id;
  return std::string(kDefaultTheme);
}

// A missing member keeps its default, while one that is not a string rejects the whole record, as
// does an empty token: {"token":"t"} is accepted, {"token":"t","role":5} is not.
std::optional<PortalSession> parse_portal_session(std::string_view text) {
  // Only the session's own members must not repeat; other members may.
  const auto doc = parse_json_strict(text, [](int depth, const std::string &k) { return depth == 1 && is_session_key(k); });
  if (!doc || !doc->is_object()) return std::nullopt;
  const json &j = *doc;
  PortalSession s;
  std::string *fields[] = {&s.token, &s.token_type, &s.email, &s.role, &s.tenant, &s.tenant_name};
  for (std::size_t i = 0; i < kSessionKeys.size(); ++i) {
    const auto it = j.find(kSessionKeys[i]);
    if (it == j.end()) continue;
    if (!it->is_string()) return std::nullopt;
    *fields[i] = it->get<std::string>();
  }
  if (s.token.empty()) return std::nullopt;
  return s;
}

std::optional<PortalSession> read_portal_session_record(bool no_session, const fs::path &config_dir) {
  if (no_session) return std::nullopt;
  const auto text = platform::read_file(config_dir / "portal-session.json");
  if (!text) return std::nullopt;
  return parse_portal_session(*text);
}

namespace {

// Opens the record's token in place. A token that does not open becomes empty; for a sealed one the reason
// (never the token) is returned for the log.
std::optional<std::string> open_session_token(PortalSession &session) {
  const platform::OpenedToken opened = platform::open_token_member(session.token);
  session.token = opened.token;
  if (!opened.sealed || opened.opened) return std::nullopt;
  return opened.final ? "no key of this user opens it" : "the desktop's keyring refused or did not answer";
}

} // namespace

std::string default_web_origin() { return vestria::settings::kDefaultEndpoint; }

// --url wins over the page path. A path starting with "http" is taken whole, one starting with "/"
// follows the origin, and any other goes under /enterprise/.
std::string start_address(const PortalArgs &args, bool has_session, std::string_view origin) {
  std::string addr;
  if (args.url) {
    addr = *args.url;
  } else {
    const std::string &p = args.page_path;
    if (p.empty())
      addr = std::string(origin) + "/enterprise/";
    else if (starts_with(p, "http"))
      addr = p;
    else if (starts_with(p, "/"))
      addr = std::string(origin) + p;
    else
      addr = std::string(origin) + "/enterprise/" + p;
  }
  if (has_session) {
    // The flag belongs to the query: a fragment stays behind it.
    const std::size_t hash = addr.find('#');
    std::string head = addr.substr(0, hash);
    head += head.find('?') == std::string::npos ? "?" : "&";
    head += "desktop_token=1";
    if (hash != std::string::npos) head += addr.substr(hash);
    addr = std::move(head);
  }
  return addr;
}

// Reduces an address to scheme, host and port in one spelling, so that origins can be compared as
// text; nullopt unless it is http or https with a host.
std::optional<std::string> web_origin(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())).trimmed(),
                 QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty())
    return std::nullopt;
  std::string out = scheme.toStdString() + "://" + url.host(QUrl::FullyEncoded).toLower().toStdString();
  const int port = url.port();
  if (port >= 0 && port != (scheme == QLatin1String("https") ? 443 : 80)) out += ":" + std::to_string(port);
  return out;
}

std::vector<std::string> platform_web_origins() {
  // The token was issued by the platform the main program talks to: VESTRIA_ENT_BASE when set, else the
  // built-in one. It never goes to the other.
  if (const char *base = std::getenv("VESTRIA_ENT_BASE")) {
    // A variable that is set but is no http(s) address gives an empty list, so no start address
    // matches and the run gets no login.
    if (auto o = web_origin(base)) return {*o};
    return {};
  }
  if (auto o = web_origin(default_web_origin())) return {*o};
  return {};
}

// Compares origins but returns the address as given, path included; nullopt makes
// finish_portal_launch drop the session.
std::optional<std::string> session_origin_address(const PortalArgs &args, std::string_view origin,
                                                  const std::vector<std::string> &platform_origins) {
  const std::string address = args.url ? *args.url : std::string(origin);
  const auto start = web_origin(address);
  if (!start) return std::nullopt;
  for (const std::string &o : platform_origins)
    if (o == *start) return address;
  return std::nullopt;
}

// "/enterprise/audit.html?tab=1" loses its query, then matches "/audit". Cutting the query first
// keeps a fragment inside a parameter from choosing the label.
std::string page_label(std::string_view page_path) {
  std::string key = trim_text(page_path);
  if (const auto q = key.find('?'); q != std::string::npos) key.erase(q);
  if (key.empty() || key == "/" || key == "/enterprise/" || key == "/enterprise/index.html") return "智能体目录";
  for (const LabelRow &row : kLabelFragments)
    if (key.find(row.fragment) != std::string::npos) return row.label;
  return "企业门户";
}

std::string window_title(std::string_view page_path, std::string_view theme_id) {
  return "岚序霁川慧核 · 企业门户 · " + page_label(page_path) + " · " + theme_label(theme_id);
}

fs::path portal_config_dir() { return platform::config_folder(); }

fs::path webview_data_dir() {
  const auto base = platform::local_app_data();
  return (base ? *base : fs::path(".")) / "VestriaEnterprise" / "portal-webview";
}

// Each removal has its own error code, so a failure is ignored and the remaining entries are still
// tried.
void clear_stored_login(const fs::path &dir) {
  for (const char *name : {"Cookies", "Cookies-journal", "Local Storage", "Session Storage"}) {
    std::error_code ec;
    fs::remove_all(dir / name, ec);
  }
}

PortalStart begin_portal_launch(const std::vector<std::string> &args, const fs::path &config_dir, const LogSink &log) {
  PortalStart out;
  out.args = parse_portal_args(args);
  out.theme = resolve_theme(out.args.theme, config_dir);
  log("theme = " + out.theme + " (" + theme_label(out.theme) + ")");
  out.stored = read_portal_session_record(out.args.no_session, config_dir);
  return out;
}

// True when finish_portal_launch will have to open a sealed token, which may mean waiting for the
// secret store.
bool portal_start_needs_keyring(const PortalStart &start) {
  return start.stored && platform::is_sealed_member(start.stored->token);
}

PortalLaunch finish_portal_launch(const PortalStart &start, const LogSink &log) {
  PortalLaunch out;
  const PortalArgs &parsed = start.args;
  out.theme = start.theme;

  out.session = start.stored;
  if (out.session) {
    if (const auto why = open_session_token(*out.session))
      log("portal-session.json: its sealed token did not open (" + *why + ")");
    if (out.session->token.empty()) out.session.reset();
  }
  if (out.session) {
    // Registered before the lines below are logged, so append_portal_log can mask the token in
    // them.
    add_portal_log_secret(out.session->token);
    log("session loaded: email=" + out.session->email + " role=" + out.session->role +
        " tenant=" + out.session->tenant + " token_len=" + std::to_string(out.session->token.size()));
  } else {
    log("no portal-session.json (page may show login)");
  }

  const std::string origin = default_web_origin();
  const auto session_address = session_origin_address(parsed, origin, platform_web_origins());
  if (out.session && !session_address) {
    // Only the platform's own pages may see the login.
    out.session.reset();
    const std::string start_at = parsed.url ? *parsed.url : origin;
    log("start origin " + web_origin(start_at).value_or(start_at) + " is not the platform's: running without session");
  }
  out.session_origin = session_address.value_or(origin);
  // Built after the origin check, because the desktop_token flag must follow whether the session
  // was kept or dropped.
  out.start_address = start_address(parsed, out.session.has_value(), origin);
  log("loading " + out.start_address);

  out.title = window_title(parsed.page_path, out.theme);
  return out;
}

PortalLaunch prepare_portal_launch(const std::vector<std::string> &args, const fs::path &config_dir,
                                   const LogSink &log) {
  return finish_portal_launch(begin_portal_launch(args, config_dir, log), log);
}

std::string portal_log_line(std::int64_t unix_seconds, std::string_view message) {
  std::string line = "[" + std::to_string(unix_seconds < 0 ? 0 : unix_seconds) + "] ";
  line += message;
  line += '\n';
  return line;
}

bool append_log_line(const fs::path &file, const std::string &line) {
  // O_APPEND puts each write at the current end of the file, O_NOFOLLOW refuses a symbolic link at
  // this name, and 0600 applies only when the file is created, hence the mode check below.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat st{};
  // The log is the user's own: narrow a file that others could read.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) (void)::fchmod(fd, 0600);
  bool ok = platform::write_all(fd, line);
  if (::close(fd) != 0) ok = false;
  return ok;
}

std::optional<fs::path> portal_log_path() {
  const auto dir = platform::temp_folder();
  if (!dir) return std::nullopt;
  return *dir / "pexo-portal.log";
}

// Masking happens here, before the line is written; the launch functions hand their sink the
// unmasked text. No failure reaches the caller, so logging cannot stop a launch.
void append_portal_log(std::string_view message) {
  try {
    const auto path = portal_log_path();
    if (!path) return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    (void)append_log_line(*path, portal_log_line(static_cast<std::int64_t>(now), mask_secrets(message)));
  } catch (...) {
    // a log line that cannot be written is dropped
  }
}

// An empty secret is dropped: find would match it at each position, and mask_secrets would grow
// the text without end.
void add_portal_log_secret(std::string secret) {
  if (!secret.empty()) log_secrets().push_back(std::move(secret));
}

void clear_portal_log_secrets() { log_secrets().clear(); }

} // namespace vestria::portal
