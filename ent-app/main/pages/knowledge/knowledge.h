// The knowledge base (workspace page 3): document and hit rows, the pure builder of the list and search
// answers, the loader, and the closures that show the result.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;

struct KbDocRow {
  std::string chunks, created, filename, size, title;
  bool operator==(const KbDocRow &) const = default;
  QVariantMap to_variant() const;
};

struct KbHitRow {
  std::string meta, snippet, title;
  bool operator==(const KbHitRow &) const = default;
  QVariantMap to_variant() const;
};

inline constexpr int kKbTopK = 8;

// A query searches when something other than white space (Unicode, U+3000 included) remains after trimming.
bool kb_query_searches(const std::string &query);
// The search body: the query as typed, then top_k.
nlohmann::ordered_json kb_search_body(const std::string &query);

KbDocRow kb_doc_row(const Answer &doc);
KbHitRow kb_hit_row(const Answer &hit);
// The documents and the search hits, read row by row (OwnRows): a load streams them as their answers are parsed.
struct KbLists {
  OwnRows<KbDocRow> docs;
  OwnRows<KbHitRow> hits;
  KbLists();
};

// What a load hands to the UI thread: the snapshot, or the failure of the list request.
struct KbSnapshot {
  std::vector<KbDocRow> docs = {};
  std::vector<KbHitRow> hits = {};
  std::string status = {};
  // api_error_message of a failed search: the fresh documents are still shown, with no hits.
  std::string search_error = {};
};
using KbOutcome = std::variant<KbSnapshot, LoadFailure>;

// `search` is nullopt when no search was sent.
KbOutcome build_kb_outcome(const ApiResult &list, const std::optional<ApiResult> &search, KbLists &lists);
KbOutcome build_kb_outcome(const ApiResult &list, const std::optional<ApiResult> &search);

// Worker: both requests, one after the other, then the builder.
KbOutcome load_kb(const std::string &query);

// UI thread: shows `outcome`. Only the newest load or search gets here (start_page_load).
void apply_kb_snapshot(App &app, KbSnapshot snapshot);
void apply_kb_outcome(App &app, KbOutcome outcome);

// UI thread: starts one load (a search when the query is not blank) and returns at once.
void start_kb_load(App &app, const QString &query);
// UI thread: the handler of search_kb.
void on_search_kb(App &app, const QString &query);

// Registers the page's loader and the search handler.
void install_knowledge_callbacks(App &app);

} // namespace vestria
