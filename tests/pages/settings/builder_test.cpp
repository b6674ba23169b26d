// The settings builder: rows with and without a session, the three lines of an answer, the reading rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/settings/settings.h"

namespace vestria {
namespace {

using nlohmann::json;

// Feeds the builder a health result, an optional session and a base address, and compares the
// texts and rows it returns. Most tests go through build(), which fixes the folder to kDir, so
// they need no platform and no window. A JSON value stands for an answer that arrived and an
// ApiError for a request that failed; both take the same path. Expected texts are written out in
// full, so a change of wording or spacing in the builder has to be made here too.
const std::filesystem::path kDir = "/home/u/.config/VestriaEnterprise";

// The json and ApiError values convert to ApiResult at the call, so a test passes either one
// directly. With the session left out, the result has only the rows that need no login.
SettingsInfo build(ApiResult health, std::optional<Session> session = std::nullopt,
                   std::string base = "https://ent.example.test") {
  SettingsInputs in;
  in.health = std::move(health);
  in.session = std::move(session);
  in.base_url = std::move(base);
  return build_settings_info(in, kDir);
}

// The token is fixed because no expectation depends on it: the credentials row shows where the
// file lies, not what it holds.
Session session(std::string tenant_id, std::string tenant_name, std::string plan) {
  Session s;
  s.token = "tok";
  s.tenant_id = std::move(tenant_id);
  s.tenant_name = std::move(tenant_name);
  s.plan = std::move(plan);
  return s;
}

// The counts all differ, so two of them swapped in the text would fail the comparison. One flag is
// false among true ones, which shows that the flags are read and not assumed.
const json kFull = json::parse(R"({
  "service": "vestria-ent-platform", "version": "2.6.3", "agents": 10, "kb_docs": 128,
  "llm": {"model": "qwen-max-ent", "daily_calls": 1342, "daily_calls_limit": 20000, "tokens_in": 1804530,
          "tokens_in_limit": 30000000, "tokens_out": 622870, "tokens_out_limit": 10000000, "cache_hits": 418,
          "degraded_calls": 3},
  "compliance": {"ai_generated": true, "tenant_data_isolated": true, "no_training_on_customer_data": false,
                 "accuracy_not_guaranteed": true, "human_review_required_for_sensitive": true,
                 "data_location": "中国大陆（华东 2 区）"}})");

// The two spaces after the first word are intended: the empty model name stands between the space
// before it and the one before the separator. kEmptyService has the same gap for the service name,
// and a bare "v" for the version.
const std::string kEmptyUsage = "模型  · 今日调用 0/0 · tokens 入 0/0 出 0/0 · 缓存命中 0 次 · 降级 0 次";
const std::string kEmptyCompliance =
    "AI 生成内容已标识：false · 租户数据隔离：false · 不训练客户数据：false · 不承诺准确率：false · "
    "敏感事项人工复核：false · 数据位置：";
const std::string kEmptyService = "企业端服务  v · 0 个智能体 · 0 篇知识库文档";

TEST(SettingsBuilder, FullAnswerGivesTheThreeLines) {
  const SettingsInfo info = build(kFull);
  EXPECT_EQ(info.llm_usage_text,
            "模型 qwen-max-ent · 今日调用 1342/20000 · tokens 入 1804530/30000000 出 622870/10000000 · "
            "缓存命中 418 次 · 降级 3 次");
  EXPECT_EQ(info.compliance_text,
            "AI 生成内容已标识：true · 租户数据隔离：true · 不训练客户数据：false · 不承诺准确率：true · "
            "敏感事项人工复核：true · 数据位置：中国大陆（华东 2 区）");
  EXPECT_EQ(info.service_text, "企业端服务 vestria-ent-platform v2.6.3 · 10 个智能体 · 128 篇知识库文档");
}

// The wrapped bodies keep their line feeds but show no tab, separator or bell; the service line is one line.
TEST(SettingsBuilder, PlatformTextsWithControlsAreCleaned) {
  // A copy, since kFull is shared by the other tests.
  json answer = kFull;
  // The tab and the line separator each become one space. The bell before the line feed leaves
  // nothing behind, and the line feed itself stays.
  answer["compliance"]["data_location"] = "中国大陆\t华东\u2028二区\a\n备份：华北";
  answer["llm"]["model"] = "qwen\tmax\u0085ent";
  // Here the line feed becomes a space, unlike the one in data_location.
  answer["service"] = "vestria\nplatform";
  const SettingsInfo info = build(answer);
  EXPECT_TRUE(info.compliance_text.ends_with(" · 数据位置：中国大陆 华东 二区\n备份：华北")) << info.compliance_text;
  EXPECT_TRUE(info.llm_usage_text.starts_with("模型 qwen max ent · ")) << info.llm_usage_text;
  EXPECT_EQ(info.service_text, "企业端服务 vestria platform v2.6.3 · 10 个智能体 · 128 篇知识库文档");
}

TEST(SettingsBuilder, RowsWithAndWithoutASession) {
  const std::vector<SettingsItem> out = build(kFull).items;
  const std::vector<SettingsItem> base = {
      {"产品", "NUVREL Enterprise Intelligence", "岚序·云衡"},
      {"版本", "Enterprise edition", "0.8.1"},
      {"企业端", "可设置环境变量 VESTRIA_ENT_BASE 指向私有化地址", "https://ent.example.test"},
  };
  // Comparing whole vectors checks order and number of rows as well as their texts.
  EXPECT_EQ(out, base);

  std::vector<SettingsItem> in = base;
  in.push_back({"当前企业", "租户 t-1 · 套餐 enterprise", "岚序示范科技有限公司"});
  in.push_back({"本地登录凭据", "退出登录即删除；token 仅存本机配置目录",
                "/home/u/.config/VestriaEnterprise/session.json"});
  EXPECT_EQ(build(kFull, session("t-1", "岚序示范科技有限公司", "enterprise")).items, in);

  // The rows do not depend on the answer, and empty session texts leave their places empty.
  const auto failed = build(ApiError{"timeout", 0}, session("", "某企业", "")).items;
  // Stops the test before failed[3] could read past the end.
  ASSERT_EQ(failed.size(), 5u);
  EXPECT_EQ(failed[3].hint, "租户  · 套餐 ");
  EXPECT_EQ(failed[3].value, "某企业");
}

TEST(SettingsBuilder, EndpointAndPathAreShownAsTheyAre) {
  // The leading space and the trailing slash must both survive: the row shows the address as set,
  // not a tidied form.
  EXPECT_EQ(build(kFull, std::nullopt, " http://127.0.0.1:8080/ ").items[2].value, " http://127.0.0.1:8080/ ");
  // Filled by hand because build() offers no way to change the folder. The session is needed for
  // row 4, the one with the path.
  SettingsInputs in;
  in.health = kFull;
  in.session = session("t", "n", "p");
  // A folder name that is not UTF-8 still gives valid text.
  const auto rows = build_settings_info(in, std::filesystem::path("/tmp/a\xff" "b"));
  // The byte 0xFF becomes U+FFFD, which is EF BF BD in UTF-8. The literals are split before "b"
  // because b is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(rows.items[4].value, "/tmp/a\xef\xbf\xbd" "b/session.json");
}

TEST(SettingsBuilder, FailuresKeepThePresetsAndNameTheCause) {
  struct Case {
    ApiError error;
    std::string service;
  };
  // The status picks the wording. 503 and the expired login drop the raw message, 500 appends it,
  // and status 0, where no HTTP status exists, is reported as a network problem with the message
  // behind it.
  const std::vector<Case> cases = {
      {{"boom", 503}, "接口不可用：平台服务暂不可用（HTTP 503）"},
      {{"TOKEN_EXPIRED", 401}, "接口不可用：登录已过期，请重新登录"},
      {{"响应不是 JSON：x", 0}, "接口不可用：网络不可用：响应不是 JSON：x"},
      {{"nope", 500}, "接口不可用：平台返回错误（HTTP 500）：nope"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.service);
    const SettingsInfo info = build(c.error);
    EXPECT_EQ(info.service_text, c.service);
    EXPECT_EQ(info.llm_usage_text, "企业端未返回模型用量");
    EXPECT_EQ(info.compliance_text, "企业端未返回合规声明");
    EXPECT_EQ(info.items.size(), 3u);
  }
}

// An answer without either part is no health answer: the page says so instead of zeros and "false" the
// platform never sent. A part that came keeps the defaults of its missing members.
TEST(SettingsBuilder, AnAnswerWithoutItsPartsIsAFailure) {
  // The last text has the right names but wrong types: an array, a string, a number and null count
  // as if they had not come.
  for (const char *text : {R"({})", R"([])", R"("ok")", R"(null)",
                           R"({"llm": [1], "compliance": "yes", "service": 7, "version": null})"}) {
    SCOPED_TRACE(text);
    const SettingsInfo info = build(json::parse(text));
    EXPECT_EQ(info.llm_usage_text, "企业端未返回模型用量");
    EXPECT_EQ(info.compliance_text, "企业端未返回合规声明");
    EXPECT_EQ(info.service_text, "接口不可用：企业端应答里没有服务、模型用量与合规信息（service、llm、compliance）");
  }
  // Empty objects do count as parts that came, so every line is built from defaults and no failure
  // is reported, even without a service name.
  const SettingsInfo bare = build(json::parse(R"({"llm": {}, "compliance": {}})"));
  EXPECT_EQ(bare.llm_usage_text, kEmptyUsage);
  EXPECT_EQ(bare.compliance_text, kEmptyCompliance);
  EXPECT_EQ(bare.service_text, kEmptyService);
  // One part is enough; the other is judged on its own.
  const SettingsInfo usage_only = build(json::parse(R"({"llm": {}})"));
  EXPECT_EQ(usage_only.llm_usage_text, kEmptyUsage);
  EXPECT_EQ(usage_only.compliance_text, "企业端未返回合规声明");
}

// A count or flag of another type is unknown ("—"); a missing one keeps its default.
TEST(SettingsBuilder, CountAndFlagReadingRules) {
  // Each JSON value is tried both as a count and as a flag, and the two columns give what must be
  // shown for it.
  struct Case {
    const char *value;
    std::string count;
    std::string flag;
  };
  // 9223372036854775807 is the largest signed 64-bit value and is still shown; one more is unknown
  // rather than wrapped to a negative number. 1e3 is parsed as floating point but is whole, so it
  // gives 1000, while 7.5 does not.
  const std::vector<Case> cases = {
      {"7", "7", "—"},
      {"-3", "-3", "—"},
      {"7.0", "7", "—"},  // one number however written
      {"1e3", "1000", "—"},
      {"7.5", "—", "—"},
      {"9223372036854775807", "9223372036854775807", "—"},
      {"9223372036854775808", "—", "—"},
      {"18446744073709551615", "—", "—"},
      {"\"5\"", "—", "—"},
      {"\"true\"", "—", "—"},
      {"1", "1", "—"},
      {"true", "—", "true"},
      {"false", "—", "false"},
      {"null", "—", "—"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    const json v = json::parse(c.value);
    // The doubled braces around ai_generated matter: a single pair would become a two-element
    // array, not an object.
    json answer = {{"agents", v}, {"llm", {{"daily_calls", v}, {"degraded_calls", v}}}, {"compliance", {{"ai_generated", v}}}};
    const SettingsInfo info = build(answer);
    // Only the first number of the pair is set, so 7 reads "7/0": the missing limit keeps its
    // zero.
    EXPECT_EQ(info.llm_usage_text, "模型  · 今日调用 " + c.count + "/0 · tokens 入 0/0 出 0/0 · 缓存命中 0 次 · 降级 " +
                                       c.count + " 次");
    // Cuts at the first separator, since the flags after it are missing and read false in every
    // case.
    EXPECT_EQ(info.compliance_text.substr(0, info.compliance_text.find(" · ")), "AI 生成内容已标识：" + c.flag);
    EXPECT_EQ(info.service_text, "企业端服务  v · " + c.count + " 个智能体 · 0 篇知识库文档");
  }
}

TEST(SettingsBuilder, RowMapsCarryTheFieldNames) {
  // The three texts differ, so a hint and value stored under each other's name would show.
  const QVariantList list = rows_of(std::vector<SettingsItem>{{"产品", "hint", "值"}})->to_list();
  ASSERT_EQ(list.size(), 1);
  const QVariantMap m = list[0].toMap();
  EXPECT_EQ(m.value("label").toString(), QStringLiteral("产品"));
  EXPECT_EQ(m.value("hint").toString(), QStringLiteral("hint"));
  EXPECT_EQ(m.value("value").toString(), QStringLiteral("值"));
}

} // namespace
} // namespace vestria
