// Exports of the result page: the platform's ready-made file of a format when the run lists one (downloaded into
// the Downloads folder), else a local Markdown, JSON, text or CSV file of what the page shows.
#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"

namespace vestria {

class App;
class WeakWindow;

// "d{days}-{HH}{MM}{SS}" of a UTC time in whole seconds since 1970; earlier times count as 0.
std::string export_stamp(std::int64_t unix_seconds);
std::string export_stamp_now();

// "csv", "txt", "json"; every other format id is Markdown ("md").
std::string export_extension(std::string_view format);
// The bytes of a local export (UTF-8, "\n" line ends).
std::string export_content(std::string_view format, const std::string &title, const std::string &meta,
                           const std::string &stamp, const std::vector<std::string> &lines);
// "岚序云衡-结果-{stamp}.{ext}"
std::string export_file_name(std::string_view format, const std::string &stamp);

// The file name an artifact is saved under: the platform's name reduced to a plain name that Linux and Windows
// both take and one line shows (the part after the last "/", "\" or ":", without control or format characters,
// line or paragraph separators, leading dots or trailing dots and blanks, the characters Windows refuses made
// "_", a device name such as "CON" or "nul.json" prefixed with "_"); "{run}-{stamp}.{format}" (made safe the
// same way) when nothing usable is left or the name is blank.
std::string artifact_file_name(const std::string &name, const std::string &run_id, const std::string &stamp,
                               const std::string &format);

// The texts of the result_lines rows (LineItem maps, or plain texts).
std::vector<std::string> result_line_texts(const QVariantList &rows);

// The largest artifact that is saved.
inline constexpr std::uint64_t kMaxArtifactBytes = 512ull * 1024 * 1024;

struct ArtifactDownloadJob {
  std::string url;
  std::filesystem::path target;
  std::string format;
  std::uint64_t max_bytes = kMaxArtifactBytes;
};

// How many bytes a download may bring: `max_bytes`, or the target folder's free space (`free_bytes`, none
// when unknown) when that is less; `exceeded` is the text for a body that brings more.
struct ArtifactLimit {
  std::uint64_t bytes = 0;
  std::string exceeded;
};
ArtifactLimit artifact_limit(std::uint64_t max_bytes, std::optional<std::uint64_t> free_bytes);

// Worker body: streams the artifact into a temporary file next to the target and renames it over the target
// only when the whole body arrived and stayed within artifact_limit; a body that announces more is refused
// before anything is written. The Bearer token goes only to the platform's own origin. Bytes written, the
// exchange's error, or the text of a file refused or not written. Never throws.
struct ArtifactRefused {
  std::string text;
};
using ArtifactOutcome = std::variant<std::uint64_t, ApiError, ArtifactRefused>;
ArtifactOutcome fetch_artifact(const ArtifactDownloadJob &job);
// Worker body: fetch_artifact, its outcome posted to `weak`'s window.
void download_artifact(const ArtifactDownloadJob &job, const WeakWindow &weak);

// UI thread.
void apply_artifact_downloaded(App &app, const std::string &format, std::uint64_t bytes, const std::filesystem::path &path);
void apply_artifact_download_failed(App &app, const std::string &message);
void apply_artifact_outcome(App &app, const ArtifactDownloadJob &job, const ArtifactOutcome &result);
// Handler of export_result_clicked: the run's artifact of that format, else a local file of the page.
void export_result(App &app, const QString &format);
// The local file of the page's result in `format`, written at once.
void write_local_export(App &app, const std::string &format, const std::vector<std::string> &lines);

} // namespace vestria
