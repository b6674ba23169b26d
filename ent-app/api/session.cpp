#include "ent-app/api/session.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <system_error>

#include "common/json_util.h"
#include "platform/file_io.h"
#include "platform/protect.h"

namespace fs = std::filesystem;

namespace vestria {
namespace {

using ordered = nlohmann::ordered_json;

std::string pretty(const ordered &doc) {
  // Two-space indent, ": " between key and value, UTF-8 unescaped, no final line break.
  return doc.dump(2, ' ', false, ordered::error_handler_t::replace);
}


} // namespace

bool valid_token(std::string_view token) {
  if (token.empty()) return false;
  for (const char c : token) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string session_file_text(const Session &s, const std::string &token_member) {
  ordered doc = ordered::object();
  doc["token"] = token_member;
  doc["tenant_id"] = s.tenant_id;
  doc["tenant_name"] = s.tenant_name;
  doc["plan"] = s.plan;
  doc["role"] = s.role;
  doc["permissions"] = s.permissions;
  doc["saved_at"] = s.saved_at;
  return pretty(doc);
}

std::optional<Session> parse_session_file_text(std::string_view text) {
  const std::optional<nlohmann::json> doc = parse_json_strict(text);
  if (!doc || !doc->is_object()) return std::nullopt;
  Session s;
  for (const auto &[key, value] : doc->items()) {
    std::string *text_field = key == "token"         ? &s.token
                              : key == "tenant_id"   ? &s.tenant_id
                              : key == "tenant_name" ? &s.tenant_name
                              : key == "plan"        ? &s.plan
                              : key == "role"        ? &s.role
                                                     : nullptr;
    if (text_field != nullptr) {
      if (!value.is_string()) return std::nullopt;
      *text_field = value.get<std::string>();
    } else if (key == "permissions") {
      if (!value.is_array()) return std::nullopt;
      for (const auto &p : value) {
        if (!p.is_string()) return std::nullopt;
        s.permissions.push_back(p.get<std::string>());
      }
    } else if (key == "saved_at") {
      if (!value.is_number_unsigned()) return std::nullopt;
      s.saved_at = value.get<std::uint64_t>();
    }
  }
  return s;
}

std::string portal_session_file_text(const Session &s, const std::string &email, const std::string &token_member) {
  ordered doc = ordered::object();
  doc["email"] = email;
  doc["plan"] = s.plan;
  doc["role"] = s.role;
  doc["saved_at"] = s.saved_at;
  doc["tenant"] = s.tenant_id;
  doc["tenant_name"] = s.tenant_name;
  doc["token"] = token_member;
  doc["token_type"] = "tenant";
  return pretty(doc);
}

namespace {

// Gone afterwards: removed, never there, or a configuration path that cannot hold it (a plain file in place
// of a folder).
bool remove_file(const fs::path &file) {
  std::error_code ec;
  fs::remove(file, ec);
  const auto status = fs::symlink_status(file, ec);
  return status.type() == fs::file_type::not_found;
}

} // namespace

bool write_session_file(const fs::path &dir, const Session &session) {
  if (!platform::ensure_dir(dir)) return false;
  // No protection available: nothing is stored rather than the token in the clear.
  const auto member = platform::protect_token(session.token);
  if (!member) return false;
  return platform::write_file_atomic(dir / kSessionFileName, session_file_text(session, *member), true);
}

bool write_portal_session_file(const fs::path &dir, const Session &session, const std::string &email) {
  if (!platform::ensure_dir(dir)) return false;
  const auto member = platform::protect_token(session.token);
  if (!member) return false;
  return platform::write_file_atomic(dir / kPortalSessionFileName, portal_session_file_text(session, email, *member),
                                     true);
}

bool store_login_files(const fs::path &dir, const Session &session, const std::string &email) {
  if (write_session_file(dir, session) && write_portal_session_file(dir, session, email)) return true;
  // An earlier login must not outlive this one on disk: its token may be revoked, and the portal would use it.
  (void)remove_file(dir / kPortalSessionFileName);
  (void)remove_file(dir / kSessionFileName);
  return false;
}

namespace {

// Seals the portal file's token again under the current key, its other members as they are. False only when
// its token still needs the key file (it opened only with that key and could not be written again).
bool reseal_portal_session_file(const fs::path &dir) {
  const fs::path file = dir / kPortalSessionFileName;
  const auto text = platform::read_file(file);
  if (!text) return true;
  ordered doc = ordered::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("token") || !doc["token"].is_string()) return true;
  const platform::OpenedToken opened = platform::open_token_member(doc["token"].get<std::string>());
  // A token as an older version wrote it stays as it is until the next login.
  if (!opened.sealed || !opened.opened || !opened.reseal) return true;
  const auto member = platform::protect_token(opened.token);
  if (!member) return false;
  doc["token"] = *member;
  return platform::write_file_atomic(file, pretty(doc), true);
}

} // namespace

// A file that cannot be read or is not a session file counts as unreadable like a token that never opens:
// the user is told, and both files go.
StoredSession read_stored_session(const fs::path &dir) {
  StoredSession out;
  // A login lost for good: nothing of it stays behind, the portal's live token least of all.
  auto lost = [&dir, &out] {
    out.unreadable = true;
    (void)remove_file(dir / kSessionFileName);
    (void)remove_file(dir / kPortalSessionFileName);
    return out;
  };
  const fs::path file = dir / kSessionFileName;
  const auto text = platform::read_file(file);
  if (!text) {
    std::error_code ec;
    return fs::symlink_status(file, ec).type() == fs::file_type::not_found ? out : lost();
  }
  auto session = parse_session_file_text(*text);
  if (!session) return lost();
  const platform::OpenedToken opened = platform::open_token_member(session->token);
  if (opened.sealed && !opened.opened) {
    // With every key tried the login is lost for good. Otherwise (the store did not answer) a later start may
    // still open it.
    if (opened.final) return lost();
    out.unreadable = true;
    out.locked = true;
    out.store_away = opened.store_away;
    return out;
  }
  session->token = opened.token;
  if (!valid_token(session->token)) return out;
  // The key file goes only once neither file needs it.
  if (opened.reseal && write_session_file(dir, *session) && reseal_portal_session_file(dir))
    platform::retire_key_file();
  out.session = std::move(session);
  return out;
}

bool stored_login_present(const fs::path &dir) {
  const auto text = platform::read_file(dir / kSessionFileName);
  if (!text) return false;
  const auto session = parse_session_file_text(*text);
  return session && !session->token.empty();
}

bool delete_session_file(const fs::path &dir) { return remove_file(dir / kSessionFileName); }

bool delete_portal_session_file(const fs::path &dir) { return remove_file(dir / kPortalSessionFileName); }

std::string role_label_for(std::string_view role) {
  if (role == "owner" || role == "admin") return "管理员";
  if (role == "member") return "成员";
  if (role == "manager") return "部门经理";
  return "企业成员";
}

} // namespace vestria
