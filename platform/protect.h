// Per-user data protection: what `protect` seals, only the same user can `unprotect`.
// On Linux: AES-256-GCM under a random per-user key, kept in the desktop's secret store when one is reachable,
// else in an owner-only file in the local data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vestria::platform {

// The sealed form of `plain` (binary); nullopt when no key can be had or made.
std::optional<std::string> protect(std::string_view plain);
// The plain bytes of a sealed blob; nullopt when it is not sealed data, was altered, or sealed under another key.
std::optional<std::string> unprotect(std::string_view sealed);

struct Unprotected {
  std::optional<std::string> plain;
  // Opened with the key file although the secret store holds a key: seal it again (protect uses the store's
  // key), then retire_key_file once nothing else needs the file.
  bool reseal = false;
  // Every key was tried (the store answered, or there is none and the key file's was tried): a blob that did
  // not open never will.
  bool final = false;
  // No store answered, and none refused: it is away (no session bus, the service gone), not locked.
  bool store_away = false;
};
// unprotect, trying the store's key and then the key file's.
Unprotected unprotect_detailed(std::string_view sealed);
// Removes the key file when the secret store holds a key.
void retire_key_file();

// A token as a JSON text member: "vpd1:" and the base64 of its sealed form; nullopt when protection is not
// available.
std::optional<std::string> protect_token(const std::string &token);
struct OpenedToken {
  std::string token;    // the token; empty when protected data did not open
  bool sealed = false;  // the member held protected data
  bool opened = true;
  bool reseal = false;  // as in Unprotected
  bool final = false;
  bool store_away = false;
};
// The token a member stands for: protected data is opened; any other text is the token itself, as the platform
// issued it.
OpenedToken open_token_member(const std::string &member);
std::string token_from_member(const std::string &member);
// Whether a member holds protected data (opening it needs the key; this does not try).
bool is_sealed_member(const std::string &member);
// Whether `blob` has the layout of sealed data (does not check that it opens).
bool is_protected(std::string_view blob);

// The key file used without a reachable secret store: local data folder / "VestriaEnterprise" / "protect.key".
std::optional<std::filesystem::path> protect_key_path();

} // namespace vestria::platform
