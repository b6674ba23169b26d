// The run query of the workflows page: one workflow run fetched by its id and shown line by line.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"

namespace vestria {

class App;
class WeakWindow;

inline constexpr const char *kRunQueryHint = "请先输入 run_id（例如 run_seed_wait01）";

// The display lines of a run answer for the (trimmed) run id.
std::vector<std::string> run_query_lines(const Answer &answer, const std::string &run_id);
// The failure text of a query: the platform's message for a 404 that carries one, else the usual wording.
std::string run_query_failure_text(const ApiError &error);
std::string run_query_status_text(const std::string &run_id, std::size_t line_count);

struct RunQueryResult {
  std::vector<std::string> lines;
  std::string run_id;
};

// UI thread: validates, shows the busy text and starts the press of that run's key. Every query that is sent
// gets the next sequence number (returned; 0 for a refused id or a press of a run still held); only the answer
// of the latest one is shown.
std::uint64_t start_run_query(App &app, const QString &run_id);

// Worker body: the request and its outcome (its failure on the right). Never throws.
std::variant<RunQueryResult, LoadFailure> query_workflow_run(const std::string &run_id);

// UI thread: a result or failure of query `sequence`; dropped when a later query has been started since.
void apply_run_query(App &app, std::uint64_t sequence, const RunQueryResult &result);
void apply_run_query_error(App &app, std::uint64_t sequence, const std::string &message);

} // namespace vestria
