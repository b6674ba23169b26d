// The stored login ("session.json"), the portal's hand-over file ("portal-session.json") and role labels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The token member that stores `token` protected for this user; nullopt when protection is not available.
std::optional<std::string> protect_token(const std::string &token);
// The token a member stands for: protected data is opened (empty when it does not open for this user); any
// other text is the token itself, as the platform issued it.
std::string token_from_member(const std::string &member);

// Exact bytes of "portal-session.json": the token as issued, `email` the trimmed login e-mail.
std::string portal_session_file_text(const Session &session, const std::string &email);

// Files of the configuration folder `dir`. Writers create the folder, replace the file atomically and leave
// it readable by its owner only; false on any failure.
bool write_session_file(const std::filesystem::path &dir, const Session &session);
bool write_portal_session_file(const std::filesystem::path &dir, const Session &session, const std::string &email);
// The stored session with its token opened; nullopt when missing or unreadable, or when the token is not
// valid_token (an empty token included).
std::optional<Session> read_session_file(const std::filesystem::path &dir);
// True when the file is gone afterwards (a missing file included).
bool delete_session_file(const std::filesystem::path &dir);
bool delete_portal_session_file(const std::filesystem::path &dir);

// Role code (compared exactly) to the label the workspace shows.
std::string role_label_for(std::string_view role);

} // namespace vestria
