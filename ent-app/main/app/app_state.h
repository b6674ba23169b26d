// The process-wide state behind app_state_lock.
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
  // The client of now: the session's own (its token, made when it starts and retired when it ends), or one
  // without a token between sessions. A worker takes the one of its start (SessionBinding).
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

  // The session `s` starts: it is stored, with a client of its own that sends its token (a session it replaces
  // has its client retired).
  void start_session(const Session &s);
  // The session ends (logout, HTTP 401): its tenant's data go, and its client is retired, so none of its
  // workers sends anything more; the next session's requests never wait for them.
  void end_session();
  // Everything that belongs to the tenant of the ending session.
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

// The platform client of now (the process's first one is built on first use; base URL read then). Safe from any
// thread.
std::shared_ptr<ApiClient> state_client();
// A client of its own for a login (no token, the connections of state_client): what the login's answer sets
// there touches no session's client.
std::shared_ptr<ApiClient> login_client();


} // namespace vestria
