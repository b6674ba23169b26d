/*
 * Keeps one process-wide AppState behind a mutex and swaps its client as sessions start and end.
 * The first guard builds the state and its client under the lock; later guards reuse them.
 * AppState's own methods take no lock, so callers reach them through a guard.
 */
#include "ent-app/main/app/app_state.h"

#include <atomic>
#include <exception>

#include "ent-app/api/api_client.h"

namespace vestria {
namespace {

struct Shared {
  std::mutex state_mutex;
  std::atomic<bool> abandoned{false};
  AppState *state = nullptr;
};

// Created on first use and never destroyed: detached workers may still run at exit.
Shared &shared() {
  static Shared *s = new Shared;
  return *s;
}

} // namespace

void AppState::start_session(const Session &s) {
  if (client) {
    std::shared_ptr<ApiClient> own = client_with_token(*client, s.token);
    // Without a session the old client carries no session's token, so it is not retired.
    if (session) retire_client(*client);  // the session it replaces
    client = std::move(own);
  }
  session = s;
  ++session_number;
}

void AppState::end_session() {
  clear_tenant_data();
  if (client) {
    // The tokenless successor is derived from the old client before that one is retired.
    std::shared_ptr<ApiClient> next = client_with_token(*client, std::string());
    retire_client(*client);
    client = std::move(next);
  }
}

void AppState::clear_tenant_data() {
  // Advances even if no session was set, so page loads already under way become stale.
  ++session_number;
  session.reset();
  // Replaced, not cleared: a cleared vector keeps the buffer of the largest list the session loaded.
  cached_agents = std::vector<AgentSummary>();
  cached_templates = std::vector<TaskTemplate>();
  selected_agent = 0;
  selected_template = 0;
  current_run_id.clear();
  pending_task_id.clear();
  pending_run_id.clear();
  pending_workflow_run_id.clear();
  current_artifacts = std::vector<TaskArtifact>();
}

AppStateGuard::AppStateGuard()
    : lock_(shared().state_mutex), state_(nullptr), uncaught_at_entry_(std::uncaught_exceptions()) {
  Shared &s = shared();
  if (s.state == nullptr) {
    s.state = new AppState;
    s.state->client = build_api_client();
  }
  state_ = s.state;
}

AppStateGuard::~AppStateGuard() {
  // Comparing counts detects an exception begun during this guard's life: 0 then 1 marks the lock,
  // while 1 then 1, a guard made during unwinding, does not. The flag is never cleared.
  if (std::uncaught_exceptions() > uncaught_at_entry_) shared().abandoned = true;
}

bool AppStateGuard::abandoned() const { return shared().abandoned; }

std::shared_ptr<ApiClient> state_client() {
  auto guard = app_state_lock();
  return guard->client;
}

std::shared_ptr<ApiClient> login_client() {
  // state_client releases the lock on return, so the new client is built without holding it.
  const std::shared_ptr<ApiClient> now = state_client();
  return now ? client_with_token(*now, std::string()) : nullptr;
}


} // namespace vestria
