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
// Whether `blob` has the layout of sealed data (does not check that it opens).
bool is_protected(std::string_view blob);

// The key file used without a reachable secret store: local data folder / "VestriaEnterprise" / "protect.key".
std::optional<std::filesystem::path> protect_key_path();

} // namespace vestria::platform
