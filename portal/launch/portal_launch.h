// Start-up of the portal program: command line, hand-over files, start address, title and log file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestria::portal {

struct PortalArgs {
  std::optional<std::string> url;
  std::optional<std::string> theme;
  bool no_session = false;
  std::string page_path;  // empty: none given
};

// The login handed over by the main program ("portal-session.json").
struct PortalSession {
  std::string token;
  std::string token_type;
  std::string email;
  std::string role;
  std::string tenant;
  std::string tenant_name;
};

struct PortalLaunch {
  std::string theme;
  std::optional<PortalSession> session;
  std::string start_address;
  std::string title;
  // The one address whose origin may receive the session (see session_origin_address).
  std::string session_origin;
};

using LogSink = std::function<void(const std::string &)>;

PortalArgs parse_portal_args(const std::vector<std::string> &args);

// The hand-over file of the embedded-web theme, written by the main program only.
inline constexpr const char *kThemeFileName = "portal-theme.json";
// Its "theme" member as stored (not trimmed); none unless the text is a JSON object (strict: no key twice) whose
// "theme" is a string. Each program applies its own rule to it: the main program takes it as stored, the portal
// trims it.
std::optional<std::string> stored_theme_member(std::string_view text);
// The same of the file in `config_dir`; none when it cannot be read.
std::optional<std::string> read_stored_theme(const std::filesystem::path &config_dir);
// The theme id inside a "portal-theme.json" text, trimmed, when it names one of the portal's themes.
std::optional<std::string> theme_from_file_text(std::string_view text);
std::string resolve_theme(const std::optional<std::string> &arg_theme, const std::filesystem::path &config_dir);

// Strict reader of "portal-session.json": an object whose six known members, when present, are strings and
// appear once; anything else yields no record. A record with an empty token is no session.
std::optional<PortalSession> parse_portal_session(std::string_view text);
// The file's record with its token member as stored: sealed by the main program, or as issued (files of an
// older version).
std::optional<PortalSession> read_portal_session_record(bool no_session, const std::filesystem::path &config_dir);

// The platform's built-in web origin (https, no trailing slash).
std::string default_web_origin();

// "scheme://host[:port]" of an http(s) address (scheme and host in lower case, a default port left out);
// none for anything else.
std::optional<std::string> web_origin(std::string_view address);
// The origins that may receive the session: that of VESTRIA_ENT_BASE when it is set (none when it names no
// http(s) origin), else the built-in one.
std::vector<std::string> platform_web_origins();

std::string start_address(const PortalArgs &args, bool has_session, std::string_view origin);
// The address whose origin receives the session in this run: the "--url" address, or the built-in web origin
// without it, when its origin is one of `platform_origins`; none otherwise (the run has no session).
// A full address given as the page path never counts.
std::optional<std::string> session_origin_address(const PortalArgs &args, std::string_view origin,
                                                  const std::vector<std::string> &platform_origins);

std::string page_label(std::string_view page_path);
std::string window_title(std::string_view page_path, std::string_view theme_id);

// "VestriaEnterprise" in the roaming application-data folder (else in ".").
std::filesystem::path portal_config_dir();
// "VestriaEnterprise/portal-webview" in the local application-data folder (else in ".").
std::filesystem::path webview_data_dir();
// Removes what an ended login leaves in the web view's profile folder `dir`: the cookie store and the pages'
// local and session storage, which hold the token. Only while no portal runs on it (the browser runtime keeps
// them open); never fails.
void clear_stored_login(const std::filesystem::path &dir);

// Start-up in two steps. The first reads the arguments, the theme (logged) and the session file's record; the
// second opens its token, decides the session and the start address (both logged) and the title. A sealed
// token opens only once the application object exists (the desktop's keyring is reached through it); the rest
// needs none.
struct PortalStart {
  PortalArgs args;
  std::string theme;
  std::optional<PortalSession> stored;  // the token member as in the file
};
PortalStart begin_portal_launch(const std::vector<std::string> &args, const std::filesystem::path &config_dir,
                                const LogSink &log);
// Whether finishing needs the keyring: the stored token is sealed.
bool portal_start_needs_keyring(const PortalStart &start);
PortalLaunch finish_portal_launch(const PortalStart &start, const LogSink &log);
// Both steps at once.
PortalLaunch prepare_portal_launch(const std::vector<std::string> &args, const std::filesystem::path &config_dir,
                                   const LogSink &log);

// One log line: "[seconds] message\n".
std::string portal_log_line(std::int64_t unix_seconds, std::string_view message);
// Appends to `file` (created owner-only); false when the line could not be written.
bool append_log_line(const std::filesystem::path &file, const std::string &line);
// Path of "pexo-portal.log" in the per-user temporary folder; nullopt when that folder is unusable.
std::optional<std::filesystem::path> portal_log_path();
// Never fails; the message never carries the session token (it is masked if it appears).
void append_portal_log(std::string_view message);
// Registers text that must never reach the log file (every session token of this process).
void add_portal_log_secret(std::string secret);
void clear_portal_log_secrets();

} // namespace vestria::portal
