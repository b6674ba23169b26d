#include "ent-app/main/pages/knowledge/knowledge.h"

#include <memory>

#include "common/format.h"
#include "common/json_util.h"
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

using nlohmann::json;

std::string kb_status_text(const json &list_answer, const std::optional<std::size_t> &hit_count) {
  const std::string count = std::to_string(json_i64(list_answer, "count"));
  const std::string chunks = std::to_string(json_i64(list_answer, "total_chunks"));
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

bool kb_query_searches(const std::string &query) { return !to_qstring(query).trimmed().isEmpty(); }

nlohmann::ordered_json kb_search_body(const std::string &query) {
  nlohmann::ordered_json body;
  body["query"] = query;
  body["top_k"] = kKbTopK;
  return body;
}

KbDocRow kb_doc_row(const json &doc) {
  KbDocRow row;
  row.chunks = std::to_string(json_i64(doc, "chunk_count")) + " 段";
  row.created = short_time(json_string(doc, "created_at"));
  row.filename = json_string(doc, "filename");
  row.size = std::to_string(json_i64(doc, "size_bytes")) + " B";
  row.title = json_string(doc, "title");
  return row;
}

KbHitRow kb_hit_row(const json &hit) {
  KbHitRow row;
  row.meta = "第 " + std::to_string(json_i64(hit, "seq")) + " 段 · 相关度 " + fmt_fixed(json_number(hit, "score"), 2);
  row.snippet = json_string(hit, "snippet");
  row.title = json_string(hit, "title");
  return row;
}

std::vector<KbDocRow> kb_doc_rows(const json &list_answer) {
  std::vector<KbDocRow> rows;
  if (const json *docs = json_array(list_answer, "docs")) {
    for (const json &d : *docs) {
      if (d.is_object()) rows.push_back(kb_doc_row(d));
    }
  }
  return rows;
}

std::vector<KbHitRow> kb_hit_rows(const json &search_answer) {
  std::vector<KbHitRow> rows;
  if (const json *hits = json_array(search_answer, "results")) {
    for (const json &h : *hits) {
      if (h.is_object()) rows.push_back(kb_hit_row(h));
    }
  }
  return rows;
}

KbOutcome build_kb_outcome(const ApiResult &list, const std::optional<ApiResult> &search) {
  if (!list.ok()) return LoadFailure{api_error_message(list.error())};
  KbSnapshot snapshot;
  snapshot.docs = kb_doc_rows(list.value());
  if (search && !search->ok()) {
    snapshot.search_error = api_error_message(search->error());
    return snapshot;
  }
  if (search) snapshot.hits = kb_hit_rows(search->value());
  snapshot.status = kb_status_text(list.value(), search ? std::optional(snapshot.hits.size()) : std::nullopt);
  return snapshot;
}

KbOutcome load_kb(const std::string &query) {
  std::optional<ApiResult> list;
  std::optional<ApiResult> search;
  list = platform_call("GET", "/api/ent/kb/list");
  if (kb_query_searches(query)) search = platform_call("POST", "/api/ent/kb/search", kb_search_body(query));
  return build_kb_outcome(*list, search);
}

void apply_kb_snapshot(App &app, const KbSnapshot &s) {
  app.set_kb_docs(s.docs);
  // After a failed search the fresh list stays visible; the old hits belong to an earlier query and go.
  app.set_kb_hits(s.hits);
  if (s.search_error.empty()) app.set_kb_status(to_qstring(one_line(s.status)));
  else app.set_kb_status(QStringLiteral("检索失败：") + to_qstring(one_line(s.search_error)));
}

void apply_kb_error(App &app, const std::string &text) {
  // The same rule as a failed search: hits of an earlier query never stand under this load's query.
  app.set_kb_hits(QVariantList());
  app.set_kb_status(unavailable_text(text));
}

void apply_kb_outcome(App &app, const KbOutcome &outcome) {
  apply_outcome(app, outcome, apply_kb_snapshot, apply_kb_error);
}

void start_kb_load(App &app, const QString &query) {
  const std::string text = query.toStdString();
  start_page_load(app, PageId::Knowledge, [text] { return load_kb(text); }, apply_kb_outcome, apply_kb_error);
}

void on_search_kb(App &app, const QString &query) {
  start_page_action(app, {action_key("search_kb", query)}, PageId::Knowledge, [query](App &a) {
    a.set_kb_query(query);
    start_kb_load(a, query);
  });
}

void install_knowledge_callbacks(App &app) {
  register_page_loader(PageId::Knowledge, [](App &a) { start_kb_load(a, QString()); });
  const WeakWindow weak(app);
  app.on_search_kb([weak](const QString &query) {
    if (App *a = weak.upgrade()) on_search_kb(*a, query);
  });
}

} // namespace vestria
