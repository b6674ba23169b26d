// The knowledge-base loader against the in-process sample platform, and its window handlers.
#include <gtest/gtest.h>

#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/knowledge/knowledge.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

// Checks the knowledge-base loader first by calling load_kb and reading the outcome it returns,
// then through the App's handlers as the window uses them. A load asks for the document list and,
// unless the query is blank, also posts a search. The list decides between snapshot and failure,
// while a failed search leaves the documents in place. Loads started through the App finish in the
// background, so those tests wait for a change in the hits or the status before checking the rest.
class KbLoader : public test::PlatformTest {};

TEST_F(KbLoader, BlankQueryListsOnly) {
  // U+3000 is the full-width space of Chinese text. It counts as blank like the ordinary one, so
  // no search request may follow.
  const KbOutcome out = load_kb("\u3000 ");
  const auto &s = std::get<KbSnapshot>(out);
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/api/ent/kb/list");
  EXPECT_EQ(requests[0].header("Authorization").rfind("Bearer ", 0), 0u);
  EXPECT_EQ(s.docs.size(), 30u);
  EXPECT_TRUE(s.hits.empty());
  // Only the start is compared, which leaves the number of chunks open.
  EXPECT_EQ(s.status.rfind("知识库共 30 篇文档 / ", 0), 0u) << s.status;
  EXPECT_EQ(s.docs[0].created, "02-11T09:30");
}

TEST_F(KbLoader, SearchSendsTheQueryAsTypedAndCitesItsHits) {
  const KbOutcome out = load_kb(" 差旅报销 ");
  const auto &s = std::get<KbSnapshot>(out);
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, "/api/ent/kb/search");
  // The spaces around the query stay in the body: blankness decides only whether to search, and
  // nothing is trimmed.
  EXPECT_EQ(requests[1].body, R"({"query":" 差旅报销 ","top_k":8})");
  EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
  ASSERT_FALSE(s.hits.empty());
  EXPECT_EQ(s.hits[0].title, "差旅报销标准（2026 版）");
  // The hit count comes from the snapshot itself, so the check is that the text agrees with the
  // rows, whatever their number. The 30 documents are fixed.
  EXPECT_EQ(s.status.rfind("检索命中 " + std::to_string(s.hits.size()) + " 条 · 知识库共 30 篇 / ", 0), 0u)
      << s.status;

  // A search that matches nothing is still a snapshot, with no hits; std::get would throw on a
  // failure.
  const KbOutcome none = load_kb("zzzz");
  EXPECT_TRUE(std::get<KbSnapshot>(none).hits.empty());
}

TEST_F(KbLoader, ListFailuresAreWordedAndTheSearchIsStillSent) {
  struct Case {
    int status;
    const char *body;
    std::string text;
  };
  // The 401 replaces the platform's error code with fixed words, while the 500 quotes the
  // platform's message. The last case shows that status 200 alone does not make a success.
  const Case cases[] = {
      {401, R"({"error":"TOKEN_EXPIRED"})", "登录已过期，请重新登录"},
      {500, R"({"error":"db down"})", "平台返回错误（HTTP 500）：db down"},
      {200, "<html>", kUnreadableAnswer},  // not JSON: the platform's answer, unreadable
  };
  for (const Case &c : cases) {
    platform_->reset();
    fail_route("GET", "/api/ent/kb/list", c.status, c.body);
    const KbOutcome out = load_kb("报销");
    // get_if gives null instead of throwing when the load succeeded, so the assertion below can
    // name the status that went wrong.
    const auto *f = std::get_if<LoadFailure>(&out);
    ASSERT_NE(f, nullptr) << c.status;
    EXPECT_EQ(failure_text(*f), c.text);
    // The search goes out although the list failed, so its sending does not depend on the list's
    // result. The reset above keeps earlier rounds out of this count.
    EXPECT_EQ(platform_->requests().size(), 2u);
  }
}

TEST_F(KbLoader, SearchFailureAfterAGoodListKeepsTheDocumentsInTheWindow) {
  App &app = test::fresh_app();
  install_knowledge_callbacks(app);
  app.search_kb("报销");
  EXPECT_EQ(app.kb_query(), "报销");
  // Hits must be in the window before the failing search, or finding none afterwards would prove
  // nothing.
  ASSERT_TRUE(test::wait_until([&] { return !app.kb_hits().isEmpty(); }));

  // Only the POST route fails; the list is still served, which is why 30 documents are expected
  // below.
  fail_route("POST", "/api/ent/kb/search", 500, R"({"error":"index rebuilding"})");
  app.search_kb("设备");
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status().startsWith("检索失败："); }));
  EXPECT_EQ(app.kb_status(), "检索失败：平台返回错误（HTTP 500）：index rebuilding");
  EXPECT_EQ(app.kb_docs().size(), 30);
  EXPECT_TRUE(app.kb_hits().isEmpty());
  EXPECT_EQ(app.kb_query(), "设备");
}

TEST_F(KbLoader, ReloadOfThePageEmptiesTheHitsAndKeepsTheQuery) {
  App &app = test::fresh_app();
  install_knowledge_callbacks(app);
  app.search_kb("采购比价");
  ASSERT_TRUE(test::wait_until([&] { return !app.kb_hits().isEmpty(); }));
  // A page refresh lists only, even though the query is still in its field, so the hits of the
  // earlier search have to go.
  refresh_page(app, PageId::Knowledge);
  ASSERT_TRUE(test::wait_until([&] { return app.kb_hits().isEmpty(); }));
  EXPECT_TRUE(app.kb_status().startsWith("知识库共 30 篇文档"));
  EXPECT_EQ(app.kb_query(), "采购比价");

  // 401 on the list: worded in the status and the list's box, the user stays where he is, the rows go.
  fail_route("GET", "/api/ent/kb/list", 401, R"({"error":"TOKEN_EXPIRED"})");
  // The screen is set to a known value so that the last check would notice if the 401 moved the
  // user elsewhere.
  app.set_screen(ScreenId::Workspace);
  refresh_page(app, PageId::Knowledge);
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status().startsWith("接口不可用"); }));
  EXPECT_EQ(app.kb_status(), "接口不可用：登录已过期，请重新登录");
  EXPECT_TRUE(app.kb_docs().isEmpty());
  EXPECT_EQ(app.kb_docs_text(), "接口不可用：登录已过期，请重新登录");
  EXPECT_EQ(app.screen(), ScreenId::Workspace);
}

TEST_F(KbLoader, TwoSearchesInARowShowTheLaterOne) {
  App &app = test::fresh_app();
  install_knowledge_callbacks(app);
  sample::Fault slow;
  slow.method = "POST";
  slow.path = "/api/ent/kb/search";
  slow.delay_ms = 1000;
  // The delay applies once, so it holds up the first search and lets the second pass at normal
  // speed.
  slow.times = 1;
  platform_->set_fault(slow);
  // The first search, which has hits, is held up at the platform; the second, without hits, starts meanwhile,
  // answers first, and the first answer arrives last.
  app.search_kb("差旅");
  // The second search must wait until the first has reached the platform; otherwise it could use
  // up the single delay itself and the answers would not cross.
  ASSERT_TRUE(test::wait_until([&] { return requests("POST").size() == 1u; }));
  app.search_kb("zzzz");
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status().startsWith("检索命中 0 条"); }));
  EXPECT_EQ(requests("POST").size(), 2u);
  // This wait is meant to run out, so its result is not checked. Its 2500 ms outlast the 1000 ms
  // delay, giving the late answer time to arrive. If that answer were shown, the wait would end
  // early and the next check would fail.
  test::wait_until([&] { return !app.kb_hits().isEmpty(); }, 2500);
  EXPECT_TRUE(app.kb_hits().isEmpty());
  EXPECT_TRUE(app.kb_status().startsWith("检索命中 0 条")) << app.kb_status().toStdString();
  EXPECT_EQ(app.kb_query(), "zzzz");
}

} // namespace
} // namespace vestria
