// Per-user folders, mapped to the XDG folders on Linux.
#pragma once

#include <filesystem>
#include <optional>

namespace vestria::platform {

// Roaming application data (XDG config home). Empty when it cannot be resolved.
std::optional<std::filesystem::path> roaming_app_data();
// The configuration folder of both programs: roaming application data (else ".") joined with
// "VestriaEnterprise". Reads nothing, creates nothing.
std::filesystem::path config_folder();
// Local application data (XDG data home).
std::optional<std::filesystem::path> local_app_data();
// The user's Downloads folder (XDG download dir, else ~/Downloads).
std::optional<std::filesystem::path> downloads_folder();
// Where exported and downloaded files go: the Downloads folder when it exists, else the home folder, else ".".
std::filesystem::path downloads_or_fallback();
// A per-user private temporary folder (created with mode 0700 on first use), never a shared /tmp path.
std::optional<std::filesystem::path> temp_folder();

} // namespace vestria::platform
