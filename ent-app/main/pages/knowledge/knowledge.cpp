/*
 * Lists the knowledge base's documents and, for a query that isn't blank, searches it as well. One
 * worker run always fetches the list and then perhaps the search, so the documents and totals
 * shown beside the hits are from the same load. A failed list fails the page, while a failed
 * search only costs the hits. The page loader and the search handler both go through
 * start_kb_load, and differ in the query they pass.
 */
#include "ent-app/main/pages/knowledge/knowledge.h"

#include <memory>

#include "common/format.h"
#include "common/qtext.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

// No hit count means that no search was made, which is not the same as a search with 0 hits: the
// latter still reads "检索命中 0 条". With 3 hits in 12 documents of 340 chunks the text is "检索命中 3 条 ·
// 知识库共 12 篇 / 340 段".
std::string kb_status_text(const Answer &list_answer, const std::optional<std::size_t> &hit_count) {
  const std::string count = list_answer.figure("count", {.integer = true});
  const std::string chunks = list_answer.figure("total_chunks", {.integer = true});
  if (!hit_count) return "知识库共 " + count + " 篇文档 / " + chunks + " 段分块（/api/ent/kb/list）";
  return "检索命中 " + std::to_string(*hit_count) + " 条 · 知识库共 " + count + " 篇 / " + chunks + " 段";
}

} // namespace

QVariantMap KbDocRow::to_variant() const {
  return RowMap()
      .line(QStringLiteral("chunks"), chunks)
      .line(QStringLiteral("created"), created)
      .line(QStringLiteral("filename"), filename)
      .line(QStringLiteral("size"), size)
      .line(QStringLiteral("title"), title);
}

QVariantMap KbHitRow::to_variant() const {
  return RowMap()
      .line(QStringLiteral("meta"), meta)
      .line(QStringLiteral("snippet"), snippet)
      .line(QStringLiteral("title"), title);
}

// The conversion to QString is what makes trimming work on Unicode characters instead of single
// bytes.
bool kb_query_searches(const std::string &query) { return !to_qstring(query).trimmed().isEmpty(); }

// The ordered JSON type keeps "query" ahead of "top_k". The query isn't trimmed: trimming only
// decides whether to search.
nlohmann::ordered_json kb_search_body(const std::string &query) {
  nlohmann::ordered_json body;
  body["query"] = query;
  body["top_k"] = kKbTopK;
  return body;
}

KbDocRow kb_doc_row(const Answer &doc) {
  KbDocRow row;
  row.chunks = doc.figure("chunk_count", {.suffix = " 段", .integer = true});
  row.created = short_time(doc.line("created_at"));
  row.filename = doc.line("filename");
  row.size = doc.figure("size_bytes", {.suffix = " B", .integer = true});
  row.title = doc.line("title");
  return row;
}

// The score is cut to two decimals while seq stays whole: seq 4 with score 0.8734 gives "第 4 段 ·
// 相关度 0.87".
KbHitRow kb_hit_row(const Answer &hit) {
  KbHitRow row;
  row.meta = "第 " + hit.figure("seq", {.integer = true}) + " 段 · 相关度 " + hit.figure("score", {.decimals = 2});
  row.snippet = hit.line("snippet");
  row.title = hit.line("title");
  return row;
}

// Names with "#" are the fields the row functions read as figures, the plain ones those read as
// text. A field used in kb_doc_row or kb_hit_row belongs in the matching list.
KbLists::KbLists()
    : docs("docs", "文档列表", {"title", "filename", "created_at", "#size_bytes", "#chunk_count"}, kb_doc_row),
      hits("results", "检索结果列表", {"title", "snippet", "#seq", "#score"}, kb_hit_row) {}

KbOutcome build_kb_outcome(const ApiResult &list, const std::optional<ApiResult> &search, KbLists &lists) {
  if (!list.ok()) return failure_of(list.error());
  if (std::optional<LoadFailure> failure = lists.docs.read_from(list.value())) return *failure;
  KbSnapshot snapshot;
  snapshot.docs = std::move(lists.docs.rows);
  // Both early returns below leave the hits and the status empty and set search_error. That text
  // is also the signal by which apply_kb_snapshot recognises a failed search.
  if (search && !search->ok()) {
    snapshot.search_error = api_error_message(search->error());
    return snapshot;
  }
  if (search) {
    if (std::optional<LoadFailure> failure = lists.hits.read_from(search->value())) {
      snapshot.search_error = failure_text(*failure);
      return snapshot;
    }
    snapshot.hits = std::move(lists.hits.rows);
  }
  // The hit count is passed only if a search was sent, and is taken from the rows that could be
  // read, not from a total in the answer.
  snapshot.status = kb_status_text(list.value(), search ? std::optional(snapshot.hits.size()) : std::nullopt);
  return snapshot;
}

KbOutcome build_kb_outcome(const ApiResult &list, const std::optional<ApiResult> &search) {
  KbLists lists;
  return build_kb_outcome(list, search, lists);
}

KbOutcome load_kb(const std::string &query) {
  KbLists lists;
  std::vector<ApiResult> answers;
  answers.push_back(platform_call("GET", "/api/ent/kb/list", std::nullopt, std::nullopt, lists.docs.streamed()));
  std::optional<ApiResult> search;
  if (kb_query_searches(query)) {
    search = platform_call("POST", "/api/ent/kb/search", kb_search_body(query), std::nullopt, lists.hits.streamed());
    // A copy goes into `answers` because the builder still needs `search` itself, while
    // with_session_end looks at all the answers. The list was pushed first, so front() is the
    // list.
    answers.push_back(*search);
  }
  return with_session_end<KbOutcome>(build_kb_outcome(answers.front(), search, lists), answers);
}

void apply_kb_snapshot(App &app, KbSnapshot s) {
  app.set_kb_docs(std::move(s.docs));
  // After a failed search the fresh list stays visible; the old hits belong to an earlier query and go.
  app.set_kb_hits(std::move(s.hits));
  // Exactly one of the two branches writes the status line; on failure the same wording also marks
  // the hits as the failed part.
  if (s.search_error.empty()) {
    app.set_kb_status(to_qstring(one_line(s.status)));
    show_page_answer(app, PageId::Knowledge);
  } else {
    const std::string failure = "检索失败：" + s.search_error;
    app.set_kb_status(to_qstring(one_line(failure)));
    show_page_answer(app, PageId::Knowledge, {{"kb_hits", failure}});
  }
}

void apply_kb_outcome(App &app, KbOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_kb_snapshot, page_failure(PageId::Knowledge));
}

// The text is copied into the worker's closure, so the load doesn't depend on the caller's string.
// The searching flag is set on each start, so a load without a query turns it off.
void start_kb_load(App &app, const QString &query) {
  const std::string text = query.toStdString();
  app.set_kb_searching(kb_query_searches(text));
  start_page_load(app, PageId::Knowledge, [text] { return load_kb(text); }, apply_kb_outcome, page_failure(PageId::Knowledge));
}

void on_search_kb(App &app, const QString &query) {
  // The query is part of the action key, so searches for different texts have different keys. The
  // query is stored in the app before its load starts.
  start_page_action(app, {action_key("search_kb", query)}, PageId::Knowledge, [query](App &a) {
    a.set_kb_query(query);
    start_kb_load(a, query);
  });
}

void install_knowledge_callbacks(App &app) {
  // A page reload passes an empty query, so it fetches the list alone and clears earlier hits.
  register_page_loader(PageId::Knowledge, [](App &a) { start_kb_load(a, QString()); });
  const WeakWindow weak(app);
  // The handler takes an argument and upgrades the weak window itself; once the window is gone, a
  // call does nothing.
  app.on_search_kb([weak](const QString &query) {
    if (App *a = weak.upgrade()) on_search_kb(*a, query);
  });
}

} // namespace vestria
