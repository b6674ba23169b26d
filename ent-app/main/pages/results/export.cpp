#include "ent-app/main/pages/results/export.h"

#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "common/qtext.h"
#include "ent-app/api/cut_short.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

// A name Windows takes as a device ("CON", "nul.json", "COM1.txt", "CON .txt") whatever its extension: the stem
// before the first dot decides, blanks at its end dropped as Windows drops them. The digit of COM and LPT may
// also be a superscript one ("LPT¹").
bool windows_device_name(const QString &name) {
  QString stem = name.left(name.indexOf(u'.')).toUpper();
  while (!stem.isEmpty() && stem.back() == u' ') stem.chop(1);
  static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
  if (devices.contains(stem)) return true;
  if (stem.size() != 4 || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))) return false;
  const QChar digit = stem.at(3);
  return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

// `name` as both file systems take it and as one line shows it: control and format characters and line and
// paragraph separators removed, the characters Windows refuses in a name made "_", no leading dots (a hidden
// file), no trailing dots or blanks (Windows drops them, so "a." would overwrite "a"), a device name prefixed.
// A format character (U+202E, an isolate) would show "invoice\u202Efdp.exe" as "invoiceexe.pdf".
QString safe_name(const QString &name) {
  QString out;
  out.reserve(name.size());
  for (const QChar ch : without_invisible(name)) {
    if (ch == u'\u2028' || ch == u'\u2029') continue;
    const bool refused = ch == u'/' || ch == u'\\' || ch == u':' || ch == u'<' || ch == u'>' || ch == u'"' ||
                         ch == u'|' || ch == u'?' || ch == u'*';
    out.append(refused ? QChar(u'_') : ch);
  }
  qsizetype dots = 0;
  while (dots < out.size() && out.at(dots) == u'.') ++dots;
  out.remove(0, dots);
  while (!out.isEmpty() && (out.back() == u'.' || out.back().isSpace())) out.chop(1);
  if (windows_device_name(out)) out.prepend(u'_');
  return out;
}

// The part after the last separator, made safe.
QString plain_name(const QString &name) {
  const qsizetype cut = std::max({name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
  return safe_name(cut >= 0 ? name.mid(cut + 1) : name);
}

// A name the file system takes together with the temporary suffix: the stem is cut on a character boundary
// and the extension kept (unless it alone is too long).
std::string fitted_name(std::string name) {
  constexpr std::size_t max = platform::kMaxAtomicNameBytes;
  if (name.size() <= max) return name;
  const std::size_t dot = name.rfind('.');
  std::string ext = dot != std::string::npos && dot > 0 ? name.substr(dot) : std::string();
  if (ext.size() + 1 > max / 2) ext.clear();
  std::size_t cut = std::min(name.size() - ext.size(), max - ext.size());
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  std::string out = name.substr(0, cut) + ext;
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();  // the cut may end there
  return out;
}

std::string csv_field(const std::string &text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

fs::path display_path(const fs::path &p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return ec ? p : abs.lexically_normal();
}

} // namespace

std::string export_stamp(std::int64_t unix_seconds) {
  const std::int64_t s = unix_seconds < 0 ? 0 : unix_seconds;
  const std::int64_t day = s % 86400;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d%02d%02d", static_cast<int>(day / 3600), static_cast<int>(day / 60 % 60),
                static_cast<int>(day % 60));
  return "d" + std::to_string(s / 86400) + "-" + clock;
}

std::string export_stamp_now() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return export_stamp(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string export_extension(std::string_view format) {
  if (format == "csv" || format == "txt" || format == "json") return std::string(format);
  return "md";
}

std::string export_content(std::string_view format, const std::string &title, const std::string &meta,
                           const std::string &stamp, const std::vector<std::string> &lines) {
  std::string out;
  if (format == "csv") {
    out = "序号,内容\n";
    for (std::size_t i = 0; i < lines.size(); ++i) out += std::to_string(i + 1) + "," + csv_field(lines[i]) + "\n";
  } else if (format == "txt") {
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : "\n") + lines[i];
  } else if (format == "json") {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["exported_at"] = stamp;
    doc["lines"] = lines;
    doc["meta"] = meta;
    doc["title"] = title;
    out = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } else {
    out = "# " + title + "\n\n- 生成信息：" + meta + "\n- 导出时间：" + stamp + "\n\n";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "- " : "\n- ") + lines[i];
    out += "\n";
  }
  return out;
}

std::string export_file_name(std::string_view format, const std::string &stamp) {
  return "岚序云衡-结果-" + stamp + "." + export_extension(format);
}

std::string artifact_file_name(const std::string &name, const std::string &run_id, const std::string &stamp,
                               const std::string &format) {
  const QString given = to_qstring(name);
  if (!given.trimmed().isEmpty()) {
    const QString plain = plain_name(given);
    if (!plain.isEmpty()) return fitted_name(plain.toStdString());
  }
  // Separators in a run id are made "_" rather than cut at.
  return fitted_name(safe_name(to_qstring(run_id + "-" + stamp + "." + format)).toStdString());
}

std::vector<std::string> result_line_texts(const QVariantList &rows) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(rows.size()));
  for (const QVariant &row : rows) {
    const QString text = row.typeId() == QMetaType::QVariantMap ? row.toMap().value(QStringLiteral("text")).toString()
                                                                : row.toString();
    lines.push_back(text.toStdString());
  }
  return lines;
}

ArtifactLimit artifact_limit(std::uint64_t max_bytes, std::optional<std::uint64_t> free_bytes) {
  if (free_bytes && *free_bytes < max_bytes)
    return {*free_bytes, "目标文件夹空间不足（剩余 " + std::to_string(*free_bytes) + " B），产物未保存"};
  const std::string size = max_bytes % (1024 * 1024) == 0 ? std::to_string(max_bytes / (1024 * 1024)) + " MiB"
                                                          : std::to_string(max_bytes) + " B";
  return {max_bytes, "产物超过 " + size + " 上限，未保存"};
}

ArtifactOutcome fetch_artifact(const ArtifactDownloadJob &job) {
  try {
    std::error_code space_error;
    const fs::space_info space = fs::space(job.target.parent_path(), space_error);
    const ArtifactLimit limit =
        artifact_limit(job.max_bytes, space_error ? std::nullopt : std::optional<std::uint64_t>(space.available));

    const std::shared_ptr<ApiClient> client = request_client();
    if (!client) return ApiError{kNoPlatformClient, 0};

    HttpExchange ex;
    ex.url = job.url;
    const std::string token = access_token(*client);
    if (!token.empty() && same_origin(job.url, base_url(*client))) ex.headers.push_back("Authorization: Bearer " + token);

    std::optional<platform::AtomicFileWriter> file;
    std::optional<std::string> open_error, write_error;
    bool too_large = false;
    std::uint64_t written = 0;
    auto open_file = [&]() -> bool {
      file.emplace(job.target);
      if (!file->is_open()) open_error = platform::file_error_text(file->error());
      return file->is_open();
    };
    // A body that announces more than may be saved is refused before anything is written; the sink keeps
    // counting for bodies that announce no length.
    ex.accept_head = [&](std::uint16_t status, std::optional<std::uint64_t> announced) {
      if (!success_status(status)) return false;
      if (announced && *announced > limit.bytes) {
        too_large = true;
        return false;
      }
      return true;
    };
    ex.sink = [&](std::string_view piece) {
      if (piece.size() > limit.bytes - written) {
        too_large = true;
        return false;
      }
      if (!file && !open_file()) return false;
      if (!file->write(piece)) {
        write_error = platform::file_error_text(file->error());
        return false;
      }
      written += piece.size();
      return true;
    };
    const HttpOutcome out = http_exchange(*client, ex);
    if (too_large) return ArtifactRefused{limit.exceeded};  // the writer removes what was written
    // Redirects are not followed (the token must not travel with them): only a 2xx answer is the file.
    if (out.failure || !success_status(out.status)) {
      ApiError error = parse_api_error(out.failure ? *out.failure : HttpFailure{out.status, {}, out.body});
      // Sent with the session's token, a 401 says the token no longer holds.
      const bool authorised = !token.empty() && same_origin(job.url, base_url(*client));
      if (authorised && error.status == 401) error.kind = FailureKind::session_expired;
      return error;
    }
    // A file that cannot be written is no network fault: its text goes to the user as it is.
    if (open_error) return ArtifactRefused{"无法写文件：" + *open_error};
    if (write_error) return ArtifactRefused{"下载中断：" + *write_error};
    if (const auto cut = cut_short_detail(out.read_error)) return ArtifactRefused{"下载不完整：" + *cut + "，产物未保存"};
    if (out.read_error) return ApiError{"下载中断：" + *out.read_error, 0};
    if (!file && !open_file()) return ArtifactRefused{"无法写文件：" + *open_error};
    if (!file->commit()) return ArtifactRefused{"无法写文件：" + platform::file_error_text(file->error())};
    return written;
  } catch (const std::exception &e) {
    return ApiError{e.what(), 0};
  }
}

void apply_artifact_outcome(App &app, const ArtifactDownloadJob &job, const ArtifactOutcome &result) {
  if (const auto *bytes = std::get_if<std::uint64_t>(&result)) {
    apply_artifact_downloaded(app, job.format, *bytes, job.target);
    return;
  }
  const auto *refused = std::get_if<ArtifactRefused>(&result);
  apply_artifact_download_failed(app, refused ? refused->text : api_error_message(std::get<ApiError>(result)));
}

void download_artifact(const ArtifactDownloadJob &job, const WeakWindow &weak) {
  const ArtifactOutcome result = fetch_artifact(job);
  hand_over(weak, result, [job, result](App &app) { apply_artifact_outcome(app, job, result); });
}

void apply_artifact_downloaded(App &app, const std::string &format, std::uint64_t bytes, const fs::path &path) {
  app.set_result_status(to_qstring(
      one_line("已下载 " + format + " 产物：" + std::to_string(bytes) + " B → " + display_path(path).string())));
}

void apply_artifact_download_failed(App &app, const std::string &message) {
  app.set_result_status(to_qstring(one_line("产物下载失败：" + message + "（可用「更多」里的本地导出兜底）")));
}

void export_result(App &app, const QString &format_text) {
  const std::string format = format_text.toStdString();
  std::string run_id;
  std::optional<TaskArtifact> artifact;
  {
    auto state = app_state_lock();
    run_id = state->current_run_id;
    for (const TaskArtifact &a : state->current_artifacts) {
      if (a.format == format) {
        artifact = a;
        break;
      }
    }
  }

  if (artifact) {
    const std::string stamp = export_stamp_now();
    ArtifactDownloadJob job{artifact->download_url,
                            platform::downloads_or_fallback() / artifact_file_name(artifact->name, run_id, stamp, format),
                            format};
    // A second press for the same file before the page has shown how the first went starts nothing.
    const std::vector<QString> keys = {action_key("export_result_clicked", format_text)};
    if (action_held(app, keys)) return;
    app.set_result_status(to_qstring("正在下载 " + format + " 产物…"));
    start_action(
        app, keys, [job] { return fetch_artifact(job); },
        [job](App &a, const ArtifactOutcome &result, const ActionHold &) { apply_artifact_outcome(a, job, result); },
        apply_artifact_download_failed);
    return;
  }

  const std::vector<std::string> lines = result_line_texts(app.result_lines());
  if (lines.empty()) {
    app.set_result_status(QStringLiteral("还没有结果可以导出（先跑一个岗位任务）"));
    return;
  }
  // Written at once; the key's hold keeps the second click of a double click from writing it again.
  run_action_now(app, {action_key("export_result_clicked", format_text)},
                 [&](App &a) { write_local_export(a, format, lines); });
}

void write_local_export(App &app, const std::string &format, const std::vector<std::string> &lines) {
  const std::string stamp = export_stamp_now();
  const std::string content =
      export_content(format, app.result_title().toStdString(), app.result_meta().toStdString(), stamp, lines);
  const fs::path path = display_path(platform::downloads_or_fallback() / export_file_name(format, stamp));
  std::error_code error;
  if (platform::write_file_atomic(path, content, false, &error)) {
    app.set_result_status(to_qstring(one_line("已导出：" + path.string())));
  } else {
    app.set_result_status(to_qstring(one_line("导出失败：" + platform::file_error_text(error))));
  }
}

} // namespace vestria
