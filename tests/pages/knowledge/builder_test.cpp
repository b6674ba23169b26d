// The knowledge base's pure builder: answers -> document rows, hit rows, status text or failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/pages/knowledge/knowledge.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

using nlohmann::json;

json parse(const char *text) { return json::parse(text); }

TEST(KbDocRow, ReadsEachMemberByItsOwnType) {
  struct Case {
    const char *name;
    const char *doc;
    KbDocRow row;  // chunks, created, filename, size, title
  };
  const std::vector<Case> cases = {
      {"complete",
       R"({"title":"差旅报销标准","filename":"t.pdf","size_bytes":1024,"chunk_count":12,"created_at":"2025-03-14T09:30:00Z"})",
       {"12 段", "03-14T09:30", "t.pdf", "1024 B", "差旅报销标准"}},
      // a figure of another type is unknown, its unit kept; a missing one reads 0
      {"integral floats and exponents are integers", R"({"size_bytes":1024.0,"chunk_count":1e3})",
       {"1000 段", "", "", "1024 B", ""}},
      {"a fraction is no integer", R"({"size_bytes":1024.5})", {"0 段", "", "", "— B", ""}},
      {"negative size", R"({"size_bytes":-5})", {"0 段", "", "", "-5 B", ""}},
      {"texts where numbers belong", R"({"chunk_count":"12","size_bytes":"9"})", {"— 段", "", "", "— B", ""}},
      {"beyond the signed range", R"({"size_bytes":18446744073709551615})", {"0 段", "", "", "— B", ""}},
      {"numbers where texts belong", R"({"title":7,"filename":null,"created_at":20250314})",
       {"0 段", "", "", "0 B", ""}},
      {"short time unchanged", R"({"created_at":"2025-03-14"})", {"0 段", "2025-03-14", "", "0 B", ""}},
      {"not an object", "42", {"0 段", "", "", "0 B", ""}},
      {"markup title stays text", R"({"title":"<img src=\"http://x/a.png\">"})",
       {"0 段", "", "", "0 B", "<img src=\"http://x/a.png\">"}},
  };
  for (const Case &c : cases) EXPECT_EQ(kb_doc_row(parse(c.doc)), c.row) << c.name;
}

TEST(KbHitRow, MetaCarriesSequenceAndTwoDecimalScore) {
  struct Case {
    const char *hit;
    std::string meta;
  };
  const std::vector<Case> cases = {
      {R"({"seq":3,"score":0.8567})", "第 3 段 · 相关度 0.86"},
      {R"({"seq":3,"score":1})", "第 3 段 · 相关度 1.00"},
      {R"({"seq":2.0})", "第 2 段 · 相关度 0.00"},
      {R"({"seq":2.5})", "第 — 段 · 相关度 0.00"},
      {R"({"seq":-1,"score":"0.9"})", "第 -1 段 · 相关度 —"},
      {R"({"score":0.125})", "第 0 段 · 相关度 0.12"},  // ties to even on the exact value
  };
  for (const Case &c : cases) EXPECT_EQ(kb_hit_row(parse(c.hit)).meta, c.meta) << c.hit;
  // A huge score stays positional: no exponent.
  const std::string huge = kb_hit_row(parse(R"({"score":1e300})")).meta;
  EXPECT_EQ(huge.find('e'), std::string::npos);
  EXPECT_EQ(huge.size(), std::string("第 0 段 · 相关度 ").size() + 301 + 3);

  const KbHitRow row = kb_hit_row(parse(R"({"title":"设备维保规程","snippet":"点检记录","seq":4,"score":0.5})"));
  EXPECT_EQ(row, (KbHitRow{"第 4 段 · 相关度 0.50", "点检记录", "设备维保规程"}));
  EXPECT_EQ(kb_hit_row(parse("[]")), (KbHitRow{"第 0 段 · 相关度 0.00", "", ""}));
}

TEST(KbQuery, BlankQueriesDoNotSearchAndTheBodyKeepsTheQueryAsTyped) {
  for (const char *blank : {"", " ", "\t\n", "\u3000\u3000", "\u00a0 "}) EXPECT_FALSE(kb_query_searches(blank)) << blank;
  EXPECT_TRUE(kb_query_searches(" 报销 "));
  EXPECT_TRUE(kb_query_searches("\u3000a"));
  EXPECT_EQ(kb_search_body("  差旅 ").dump(), R"({"query":"  差旅 ","top_k":8})");
}

TEST(KbOutcome, StatusTextsAndFailures) {
  const json list = parse(R"({"docs":[{"title":"a"},{"title":"b"},{"title":"c"}],"count":14,"total_chunks":64})");
  const json hits = parse(R"({"results":[{"title":"a","seq":1,"score":0.9},{"title":"b"}]})");

  {  // no search
    const auto out = build_kb_outcome(list, std::nullopt);
    const auto &s = std::get<KbSnapshot>(out);
    EXPECT_EQ(s.docs.size(), 3u);
    EXPECT_TRUE(s.hits.empty());
    EXPECT_EQ(s.status, "知识库共 14 篇文档 / 64 段分块（/api/ent/kb/list）");
  }
  {  // search with hits; the counts come from the list
    const auto out = build_kb_outcome(list, ApiResult(hits));
    const auto &s = std::get<KbSnapshot>(out);
    EXPECT_EQ(s.hits.size(), 2u);
    EXPECT_EQ(s.status, "检索命中 2 条 · 知识库共 14 篇 / 64 段");
  }
  {  // empty results; a count of another type is unknown, a missing one the default
    const auto out = build_kb_outcome(parse(R"({"docs":[],"count":1.5})"), ApiResult(parse(R"({"results":[]})")));
    const auto &s = std::get<KbSnapshot>(out);
    EXPECT_TRUE(s.docs.empty());
    EXPECT_EQ(s.status, "检索命中 0 条 · 知识库共 — 篇 / 0 段");
  }
  {  // a list answer without its list, or no object at all, is no empty knowledge base
    for (const char *answer : {R"({"docs":"x","count":1.5})", "[1,2]", "{}"}) {
      const auto out = build_kb_outcome(parse(answer), ApiResult(hits));
      ASSERT_TRUE(std::holds_alternative<LoadFailure>(out)) << answer;
      EXPECT_EQ(failure_text(std::get<LoadFailure>(out)), "企业端应答里没有文档列表（docs）");
    }
    // nor is a search answer without its results "0 hits"
    const auto out = build_kb_outcome(list, ApiResult(parse(R"("text")")));
    EXPECT_EQ(std::get<KbSnapshot>(out).search_error, "企业端应答里没有检索结果列表（results）");
  }
  {  // a failed list wins even over a good search
    const auto out = build_kb_outcome(ApiError{"x", 401}, ApiResult(hits));
    EXPECT_EQ(failure_text(std::get<LoadFailure>(out)), "登录已过期，请重新登录");
  }
  {  // a failed search keeps the fresh documents
    const auto out = build_kb_outcome(list, ApiResult(ApiError{"boom", 500}));
    const auto &f = std::get<KbSnapshot>(out);
    EXPECT_EQ(f.docs.size(), 3u);
    EXPECT_EQ(f.search_error, "平台返回错误（HTTP 500）：boom");
  }
}

// Which of two loads gets here is the shared page-load guard's business (tests/app/page_load_test.cpp).
TEST(KbApply, WritesTheWindow) {
  App &app = test::fresh_app();
  KbSnapshot newer;
  newer.docs = {KbDocRow{"2 段", "", "new.pdf", "2 B", "新"}, KbDocRow{}};
  newer.hits = {KbHitRow{"第 1 段 · 相关度 0.90", "s", "新"}};
  newer.status = "new";

  // A load that searches (start_kb_load says so).
  app.set_kb_searching(true);
  apply_kb_outcome(app, newer);
  EXPECT_EQ(app.kb_status(), "new");
  ASSERT_EQ(app.kb_docs().size(), 2);
  EXPECT_EQ(app.kb_docs()[0].toMap()["title"].toString(), "新");
  EXPECT_EQ(app.kb_hits()[0].toMap()["meta"].toString(), "第 1 段 · 相关度 0.90");

  // A list failure leaves neither the documents nor the hits of the earlier answer.
  apply_kb_outcome(app, failure_of(ApiError{"x", 0}));
  EXPECT_EQ(app.kb_status(), "接口不可用：网络不可用：x");
  EXPECT_TRUE(app.kb_docs().isEmpty());
  EXPECT_TRUE(app.kb_hits().isEmpty());
  EXPECT_EQ(app.kb_docs_text(), "接口不可用：网络不可用：x");
  app.set_kb_hits({QVariantMap{{"title", "旧"}}});

  // A search failure shows the documents that did arrive and drops the hits of the earlier query.
  apply_kb_outcome(app, KbSnapshot{.docs = {KbDocRow{}}, .search_error = "平台返回错误（HTTP 500）：boom"});
  EXPECT_EQ(app.kb_status(), "检索失败：平台返回错误（HTTP 500）：boom");
  EXPECT_EQ(app.kb_docs().size(), 1);
  EXPECT_TRUE(app.kb_hits().isEmpty());
  EXPECT_EQ(app.kb_hits_state(), PartState::Failed);
  EXPECT_EQ(app.kb_hits_text(), "检索失败：平台返回错误（HTTP 500）：boom");

  // A load that does not search has no hits to show, whatever it holds.
  app.set_kb_searching(false);
  apply_kb_outcome(app, newer);
  EXPECT_TRUE(app.kb_hits().isEmpty());
  EXPECT_EQ(app.kb_hits_state(), PartState::Unasked);
}

} // namespace
} // namespace vestria
