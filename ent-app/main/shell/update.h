// Update check (a long-lived thread reading the update manifest), the offer in the workspace's banner, and
// "立即更新": download into the private temporary folder, SHA-256 check, start of the installer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ent-app/api/api_client.h"

namespace vestria {

class App;
class WeakWindow;

struct VersionTriple {
  std::uint32_t major = 0, minor = 0, patch = 0;
  auto operator<=>(const VersionTriple &) const = default;
};

// Leading lower-case "v"s dropped, the first three "."-pieces by their leading ASCII digits; never fails.
VersionTriple parse_version(std::string_view text);

struct UpdateOffer {
  std::string version, notes, url, sha256;
  std::uint64_t size = 0;
  bool required = false;
  bool operator==(const UpdateOffer &) const = default;
};

// The offer a manifest text makes to a program of `own_version`; nullopt for no offer (not JSON, not an object,
// trailing text, no usable version, a version not above our own).
std::optional<UpdateOffer> read_update_manifest(std::string_view text, std::string_view own_version);

// "0.9.0（修复与优化）", "必须升级：0.9.0（修复与优化）", or the version alone when the notes are empty.
std::string update_offer_text(const UpdateOffer &offer);

// PEXO_UPDATE_URL when set and not blank (trimmed), else the built-in manifest address.
std::string update_manifest_address();

// Only https, or http to a loopback host, is fetched for the manifest and the installer.
bool update_address_allowed(std::string_view url);

// What the "立即更新" handler reads: the last offer stored by the check.
std::optional<UpdateOffer> pending_update();
// Tests: forget the stored offer and the last posted version.
void reset_update_state();

// One pass of the check; posts the banner text to `weak` and stores the offer when a new version is found.
void check_for_update(const WeakWindow &weak, std::string_view own_version, const ClientOptions &options = {});

// Starts the detached update thread once per process: a pass at once, then one every `interval`.
void start_update_thread(App &app, std::chrono::seconds interval = std::chrono::seconds(21600));

// Where the installer is downloaded: the private temporary folder joined with the fixed file name.
std::optional<std::filesystem::path> installer_path();

// Download and verification (worker). Returns an open read-only descriptor of the verified file, or -1 (the
// file is then removed). The descriptor is what gets started: the file is never opened again by name.
int download_update(const std::string &url, const std::string &sha256, const std::filesystem::path &path,
                    const ClientOptions &options = {});

// UI thread: reports the result and, on success, starts the installer (from `fd`) and ends the event loop.
void launch_installer(App &app, int fd);

// Handler of start_update_download.
void start_update_download(App &app);
// Tests: client options of the download worker (time-outs).
void set_update_download_options(const ClientOptions &options);

// Installs the start_update_download handler.
void install_update_callbacks(App &app);

} // namespace vestria
