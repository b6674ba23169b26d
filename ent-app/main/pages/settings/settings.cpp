/*
 * Turns one health request to the platform, plus the session and base URL the app holds, into the
 * rows and three text lines of the settings page. On the worker, load_settings makes the request
 * first, settings_inputs then copies what the app state holds, and build_settings_info makes
 * display text from those copies alone. On the UI thread, apply_settings_outcome shows either the
 * built info or a load failure that settings_failure_info has put through the same builder, so
 * success and failure fill the same fields.
 */
#include "ent-app/main/pages/settings/settings.h"

#include <vestria/settings.h>

#include "common/qtext.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

std::string count(const Answer &obj, std::string_view key) { return obj.figure(key, {.integer = true}); }
// A missing flag reads false; one of another type is unknown.
std::string flag(const Answer &obj, std::string_view key) {
  if (!obj.has(key)) return "false";
  const std::optional<bool> value = obj.flag(key);
  return value ? (*value ? "true" : "false") : std::string(kUnknownFigure);
}

// Path bytes that are not UTF-8 become U+FFFD, so the row is always valid text.
std::string path_text(const std::filesystem::path &p) {
  const std::string raw = p.string();
  return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
}

// Each used figure stands before its limit: daily_calls 12 with daily_calls_limit 50 reads "今日调用
// 12/50". The caller must have checked that llm is an object.
std::string llm_usage_line(const Answer &llm) {
  return "模型 " + llm.line("model") + " · 今日调用 " + count(llm, "daily_calls") + "/" +
         count(llm, "daily_calls_limit") + " · tokens 入 " + count(llm, "tokens_in") + "/" +
         count(llm, "tokens_in_limit") + " 出 " + count(llm, "tokens_out") + "/" + count(llm, "tokens_out_limit") +
         " · 缓存命中 " + count(llm, "cache_hits") + " 次 · 降级 " + count(llm, "degraded_calls") + " 次";
}

std::string compliance_line(const Answer &c) {
  return "AI 生成内容已标识：" + flag(c, "ai_generated") + " · 租户数据隔离：" + flag(c, "tenant_data_isolated") +
         " · 不训练客户数据：" + flag(c, "no_training_on_customer_data") + " · 不承诺准确率：" +
         flag(c, "accuracy_not_guaranteed") + " · 敏感事项人工复核：" + flag(c, "human_review_required_for_sensitive") +
         " · 数据位置：" + c.text("data_location");
}

std::string service_line(const Answer &answer) {
  return "企业端服务 " + answer.line("service") + " v" + answer.line("version") + " · " +
         count(answer, "agents") + " 个智能体 · " + count(answer, "kb_docs") + " 篇知识库文档";
}

} // namespace

QVariantMap SettingsItem::to_variant() const {
  return RowMap()
      .line(QStringLiteral("hint"), hint)
      .line(QStringLiteral("label"), label)
      .line(QStringLiteral("value"), value);
}

// Signed out gives the three fixed rows, signed in gives five. Only the path of the session file
// is shown; the file itself is not opened here.
std::vector<SettingsItem> settings_rows(const std::optional<Session> &session, const std::string &base_url,
                                        const std::filesystem::path &config_dir) {
  std::vector<SettingsItem> rows = {
      {"产品", "NUVREL Enterprise Intelligence", settings::kProductName},
      {"版本", "Enterprise edition", settings::kVersion},
      {"企业端", "可设置环境变量 VESTRIA_ENT_BASE 指向私有化地址", base_url},
  };
  if (session) {
    rows.push_back({"当前企业", "租户 " + session->tenant_id + " · 套餐 " + session->plan, session->tenant_name});
    rows.push_back({"本地登录凭据", "退出登录即删除；token 仅存本机配置目录", path_text(config_dir / kSessionFileName)});
  }
  return rows;
}

SettingsInfo build_settings_info(const SettingsInputs &inputs, const std::filesystem::path &config_dir) {
  SettingsInfo info;
  // The rows do not depend on the health answer, so they are filled before any failure is looked
  // at and stay on the page when the platform is down.
  info.items = settings_rows(inputs.session, inputs.base_url, config_dir);
  // A failed request leaves an empty Answer, so the member reads below need no branch of their
  // own.
  const Answer answer = inputs.health.ok() ? Answer(inputs.health.value()) : Answer();
  const Answer llm = answer.member("llm");
  const Answer compliance = answer.member("compliance");
  if (!inputs.health.ok()) {
    info.failure = failure_of(inputs.health.error());
  } else if (!llm.is_object() && !compliance.is_object() && !answer.line_if("service")) {
    // None of its parts came: an answer without them is no health answer.
    info.failure = wrong_shape(missing_part_text("服务、模型用量与合规信息", "service、llm、compliance"));
  }
  // Every text field gets a line here too, so none is left blank; only the service line carries
  // the reason.
  if (info.failure) {
    info.llm_usage_text = "企业端未返回模型用量";
    info.compliance_text = "企业端未返回合规声明";
    info.service_text = unavailable_text(*info.failure).toStdString();
    return info;
  }
  // One usable part is enough to get here. An answer with just "llm" shows its usage, puts the
  // fallback text in the compliance line and leaves failure unset.
  info.llm_usage_text = llm.is_object() ? wrapped_text(llm_usage_line(llm)) : "企业端未返回模型用量";
  info.compliance_text = compliance.is_object() ? wrapped_text(compliance_line(compliance)) : "企业端未返回合规声明";
  info.service_text = one_line(service_line(answer));
  return info;
}

SettingsInputs settings_inputs(ApiResult health) {
  SettingsInputs in;
  in.health = std::move(health);
  // The client is asked for before app_state_lock is taken, so neither call on this line runs
  // while this function holds the state. Without a client the base URL stays empty.
  if (const std::shared_ptr<ApiClient> client = state_client()) in.base_url = base_url(*client);
  auto state = app_state_lock();
  in.session = state->session;
  return in;
}

SettingsInputs fetch_settings_inputs() { return settings_inputs(platform_call("GET", kSettingsHealthPath)); }

// One path is requested, so answers.front() is the health answer. The session is copied after that
// answer came, which means a sign-in or sign-out during the request is reflected in the rows.
SettingsOutcome load_settings() {
  return fetch_outcome<SettingsOutcome>({std::string_view(kSettingsHealthPath)}, [](std::vector<ApiResult> answers) {
    return SettingsOutcome(build_settings_info(settings_inputs(std::move(answers.front())), app_config_dir()));
  });
}

SettingsInfo load_settings_info() {
  const SettingsOutcome outcome = load_settings();
  if (const auto *info = std::get_if<SettingsInfo>(&outcome)) return *info;
  return settings_failure_info(std::get<LoadFailure>(outcome));
}

// Wraps the failure as a failed health result, so build_settings_info words it like any other. No
// session or base URL is filled in, which leaves the three fixed rows with an empty endpoint
// value.
SettingsInfo settings_failure_info(const LoadFailure &failure) {
  SettingsInputs in;
  in.health = ApiError{failure.detail, failure.status, failure.kind};
  return build_settings_info(in, app_config_dir());
}

void apply_settings_info(App &app, SettingsInfo info) {
  app.set_settings_items(std::move(info.items));
  app.set_llm_usage_text(to_qstring(info.llm_usage_text));
  app.set_compliance_text(to_qstring(info.compliance_text));
  app.set_service_text(to_qstring(info.service_text));
  // A SettingsInfo can itself carry a failure, so reaching this function does not mean the load
  // succeeded; the page state follows info.failure.
  if (info.failure) show_page_failure(app, PageId::Settings, *info.failure);
  else show_page_answer(app, PageId::Settings);
}

void apply_settings_error(App &app, const LoadFailure &failure) {
  // No answer at all: the page says so instead of keeping stale lines.
  apply_settings_info(app, settings_failure_info(failure));
}

void apply_settings_outcome(App &app, SettingsOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_settings_info, apply_settings_error);
}

void start_settings_load(App &app) {
  start_page_load(app, PageId::Settings, load_settings, apply_settings_outcome, apply_settings_error);
}

// The App argument is unused because the registered loader receives the app when it is called.
void install_settings_callbacks(App &) {
  register_page_loader(PageId::Settings, [](App &a) { start_settings_load(a); });
}

} // namespace vestria
