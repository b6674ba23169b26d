#include "ent-app/main/pages/settings/settings.h"

#include <exception>
#include <system_error>

#include <vestria/settings.h>

#include "common/json_util.h"
#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

using nlohmann::json;

std::string count(const json &obj, std::string_view key) { return std::to_string(json_i64(obj, key, 0)); }
std::string flag(const json &obj, std::string_view key) { return json_bool(obj, key, false) ? "true" : "false"; }

// Path bytes that are not UTF-8 become U+FFFD, so the row is always valid text.
std::string path_text(const std::filesystem::path &p) {
  const std::string raw = p.string();
  return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
}

std::string llm_usage_line(const json &answer) {
  const json &llm = json_member_or_null(answer, "llm");
  return "模型 " + json_string(llm, "model") + " · 今日调用 " + count(llm, "daily_calls") + "/" +
         count(llm, "daily_calls_limit") + " · tokens 入 " + count(llm, "tokens_in") + "/" +
         count(llm, "tokens_in_limit") + " 出 " + count(llm, "tokens_out") + "/" + count(llm, "tokens_out_limit") +
         " · 缓存命中 " + count(llm, "cache_hits") + " 次 · 降级 " + count(llm, "degraded_calls") + " 次";
}

std::string compliance_line(const json &answer) {
  const json &c = json_member_or_null(answer, "compliance");
  return "AI 生成内容已标识：" + flag(c, "ai_generated") + " · 租户数据隔离：" + flag(c, "tenant_data_isolated") +
         " · 不训练客户数据：" + flag(c, "no_training_on_customer_data") + " · 不承诺准确率：" +
         flag(c, "accuracy_not_guaranteed") + " · 敏感事项人工复核：" + flag(c, "human_review_required_for_sensitive") +
         " · 数据位置：" + json_string(c, "data_location");
}

std::string service_line(const json &answer) {
  return "企业端服务 " + json_string(answer, "service") + " v" + json_string(answer, "version") + " · " +
         count(answer, "agents") + " 个智能体 · " + count(answer, "kb_docs") + " 篇知识库文档";
}

} // namespace

QVariantMap SettingsItem::to_variant() const {
  return RowMap()
      .line(QStringLiteral("hint"), hint)
      .line(QStringLiteral("label"), label)
      .line(QStringLiteral("value"), value);
}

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
  info.items = settings_rows(inputs.session, inputs.base_url, config_dir);
  if (!inputs.health.ok()) {
    info.llm_usage_text = "企业端未返回模型用量";
    info.compliance_text = "企业端未返回合规声明";
    info.service_text = std::string(kUnavailablePrefix) + api_error_message(inputs.health.error());
    return info;
  }
  const json &answer = inputs.health.value();
  info.llm_usage_text = wrapped_text(llm_usage_line(answer));
  info.compliance_text = wrapped_text(compliance_line(answer));
  info.service_text = one_line(service_line(answer));
  return info;
}

SettingsInputs fetch_settings_inputs() {
  SettingsInputs in;
  in.health = platform_call("GET", kSettingsHealthPath);
  if (const std::shared_ptr<ApiClient> client = state_client()) in.base_url = base_url(*client);
  auto state = app_state_lock();
  in.session = state->session;
  return in;
}

SettingsInfo load_settings_info() {
  SettingsInputs in;
  try {
    in = fetch_settings_inputs();
  } catch (...) {
    in.health = current_exception_error();
  }
  return build_settings_info(in, app_config_dir());
}

void apply_settings_info(App &app, const SettingsInfo &info) {
  app.set_settings_items(info.items);
  app.set_llm_usage_text(to_qstring(info.llm_usage_text));
  app.set_compliance_text(to_qstring(info.compliance_text));
  app.set_service_text(to_qstring(info.service_text));
}

void start_settings_load(App &app) {
  start_page_load(app, PageId::Settings, load_settings_info, apply_settings_info, [](App &a, const std::string &text) {
    // No thread: the page says so instead of keeping stale lines.
    SettingsInputs in;
    in.health = ApiError{text, 0};
    apply_settings_info(a, build_settings_info(in, app_config_dir()));
  });
}

void install_settings_callbacks(App &) {
  register_page_loader(PageId::Settings, [](App &a) { start_settings_load(a); });
}

} // namespace vestria
