// The stored login ("session.json"), the portal's hand-over file ("portal-session.json") and role labels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/protect.h"

namespace vestria {

struct Session {
  std::string token;
  std::string tenant_id;
  std::string tenant_name;
  std::string plan;
  std::string role;
  std::vector<std::string> permissions;
  std::uint64_t saved_at = 0;
};

inline constexpr const char *kSessionFileName = "session.json";
inline constexpr const char *kPortalSessionFileName = "portal-session.json";

// A token that may go into a request header: not empty, no control character (CR and LF would start
// headers of their own).
bool valid_token(std::string_view token);

// Exact bytes of "session.json" for `session`, with `token_member` written as its token.
std::string session_file_text(const Session &session, const std::string &token_member);
// Strict reader: one object; known keys of their own type only (null included is wrong), no key twice, nothing
// but white space after it; missing keys read empty/0, unknown keys are ignored. The token member as written.
std::optional<Session> parse_session_file_text(std::string_view text);

// The token member of both files (platform/protect.h): the token sealed for this user.
using platform::protect_token;
using platform::token_from_member;

// Exact bytes of "portal-session.json" for `session`, `email` the trimmed login e-mail, with `token_member`
// written as its token.
std::string portal_session_file_text(const Session &session, const std::string &email,
                                     const std::string &token_member);

// Files of the configuration folder `dir`. Writers create the folder, replace the file atomically and leave
// it readable by its owner only; false on any failure.
bool write_session_file(const std::filesystem::path &dir, const Session &session);
bool write_portal_session_file(const std::filesystem::path &dir, const Session &session, const std::string &email);
// Both files of a login; when either cannot be written, neither file (nor an earlier login's) is left behind,
// unless they cannot be removed either (a read-only folder).
bool store_login_files(const std::filesystem::path &dir, const Session &session, const std::string &email);
// Whether "session.json" holds a login (a session file with a token), whether or not its token opens.
bool stored_login_present(const std::filesystem::path &dir);

struct StoredSession {
  std::optional<Session> session;
  // A stored login whose token does not open: the user is told, the login is gone.
  bool unreadable = false;
  // Unreadable only because the desktop's keyring refused or did not answer (locked), or no secret store
  // answers now (no session bus, the service gone): both files stay, and the login opens once the store does.
  bool locked = false;
  // Of those, the store was away rather than locked.
  bool store_away = false;
};
// The stored session with its token opened; none when missing or unreadable, or when the token is not
// valid_token (an empty token included). A token sealed under an older key is sealed again under the current
// one, in both files. A token that will never open removes both files.
StoredSession read_stored_session(const std::filesystem::path &dir);
// True when the file is gone afterwards (a missing file included).
bool delete_session_file(const std::filesystem::path &dir);
bool delete_portal_session_file(const std::filesystem::path &dir);

// Role code (compared exactly) to the label the workspace shows.
std::string role_label_for(std::string_view role);

} // namespace vestria
