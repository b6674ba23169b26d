// The process-wide state behind app_state_lock, and the exchange lock that serialises platform requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/api/session.h"

namespace vestria {

class ApiClient;

struct AgentSummary {
  std::string id, code, name, dept, responsibility, status_label;
};

struct TemplateInput {
  std::string key, label, placeholder;
  bool required = false;
};

struct TaskTemplate {
  std::string id, name, tagline, desc, format;
  std::vector<TemplateInput> inputs;
};

struct TaskArtifact {
  std::string format, name, download_url;
};

struct AppState {
  std::shared_ptr<ApiClient> client;
  std::optional<Session> session;
  std::vector<AgentSummary> cached_agents;
  std::vector<TaskTemplate> cached_templates;
  std::size_t selected_agent = 0;
  std::size_t selected_template = 0;
  std::string current_run_id;
  std::string pending_task_id;
  std::string pending_run_id;
  std::string pending_workflow_run_id;
  std::vector<TaskArtifact> current_artifacts;
  // Changes whenever a session starts or ends: a page load that began under another number is stale.
  std::uint64_t session_number = 0;

  // The session `s` starts: it is stored and its token goes to the client.
  void start_session(const Session &s);
  // Everything that belongs to the tenant of the ending session (logout, HTTP 401).
  void clear_tenant_data();
};

// Exclusive access to AppState. Taken briefly (copy in, copy out), never across a network exchange, so the UI
// thread never waits for the platform. A guard released by stack unwinding (a failed thread) marks the lock
// as abandoned; later takers still get the state, and abandoned() tells the callers that must skip work.
class AppStateGuard {
 public:
  AppStateGuard();
  ~AppStateGuard();
  AppStateGuard(const AppStateGuard &) = delete;
  AppStateGuard &operator=(const AppStateGuard &) = delete;

  AppState *operator->() { return state_; }
  AppState &operator*() { return *state_; }
  // The lock was left behind by a failed thread at some earlier point.
  bool abandoned() const;

 private:
  std::unique_lock<std::mutex> lock_;
  AppState *state_;
  int uncaught_at_entry_;
};

inline AppStateGuard app_state_lock() { return AppStateGuard(); }

// Serialises the sign-in, the session check and the actions (run, retry, approve, hand-on, download) with
// each other. Page loads do not take it: the client's connections are pooled, and a load that began under an
// ended session is dropped by its session number instead. Lock order: exchange lock, then app_state_lock,
// then the client's own locks.
std::unique_lock<std::mutex> exchange_lock();

// The platform client of the process (built on first use; base URL read then). Safe from any thread.
std::shared_ptr<ApiClient> state_client();


} // namespace vestria
