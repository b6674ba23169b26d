// The settings page's information (workspace page 9): its rows, the loader of the platform's health answer,
// the pure builder that turns the answer into display-ready rows and lines, and the closure that shows them.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/api/session.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;
class WeakWindow;

inline constexpr const char *kSettingsHealthPath = "/api/ent/health";

// One row of the information list.
struct SettingsItem {
  std::string label, hint, value;
  bool operator==(const SettingsItem &) const = default;
  QVariantMap to_variant() const;
};

// What one load hands to the UI thread.
struct SettingsInfo {
  std::vector<SettingsItem> items;
  std::string llm_usage_text;
  std::string compliance_text;
  std::string service_text;
  // Set when the platform gave no health answer: why (the service line says it).
  std::optional<LoadFailure> failure;
};
using SettingsOutcome = std::variant<SettingsInfo, LoadFailure>;

// What the fetch copies out under the locks.
struct SettingsInputs {
  ApiResult health = ApiError{};
  std::optional<Session> session;
  std::string base_url;
};

// The rows: product, version, endpoint; with a session also the tenant and the local credentials file.
std::vector<SettingsItem> settings_rows(const std::optional<Session> &session, const std::string &base_url,
                                        const std::filesystem::path &config_dir);
// Rows and the three lines of one health answer (or its failure).
SettingsInfo build_settings_info(const SettingsInputs &inputs, const std::filesystem::path &config_dir);

// Worker: the health request, then copies of the session and the base URL. Never throws.
SettingsInputs fetch_settings_inputs();
// Worker: the page load (an exception becomes the failure).
SettingsOutcome load_settings();
// The same as the page shows it: a failure made into its lines.
SettingsInfo load_settings_info();
// The lines of a load that got no answer at all, for `failure`.
SettingsInfo settings_failure_info(const LoadFailure &failure);
// UI thread: a new row list, then the usage, compliance and service lines.
void apply_settings_info(App &app, SettingsInfo info);
void apply_settings_error(App &app, const LoadFailure &failure);
void apply_settings_outcome(App &app, SettingsOutcome outcome);
// The page's loader: starts the worker and returns at once.
void start_settings_load(App &app);

// Registers the settings loader for page 9 (and every index outside 0..8).
void install_settings_callbacks(App &app);

} // namespace vestria
