/*
 * Ties a worker thread's requests and UI posts to the session it was started in. bind_session
 * takes a snapshot of window, client and session number; start_bound_worker publishes it through a
 * thread-local pointer while the body runs, and the request and posting functions read it from
 * there. Nothing is cancelled when a session ends: each step compares the snapshot's number with
 * the state's current one and stops by itself if they differ.
 */
#include "ent-app/main/app/platform_call.h"

#include <exception>
#include <memory>
#include <utility>

#include "ent-app/main/app/app_state.h"

namespace vestria {
namespace {

void (*g_session_expired)(App &) = nullptr;  // UI thread only

// Null outside a bound worker, and not inherited by a thread that a body starts itself.
thread_local const SessionBinding *t_binding = nullptr;

} // namespace

std::uint64_t current_session() {
  auto state = app_state_lock();
  return state->session_number;
}

void set_session_expired_handler(void (*handler)(App &)) { g_session_expired = handler; }

void end_expired_session(App &app, std::uint64_t session) {
  if (g_session_expired != nullptr && session == current_session()) g_session_expired(app);
}

SessionBinding bind_session(App &app, bool bound) {
  SessionBinding b;
  b.window = WeakWindow(app);
  b.bound = bound;
  // Client and session number are read under one lock, so the pair belongs to the same session.
  auto state = app_state_lock();
  b.client = state->client;
  b.session = state->session_number;
  return b;
}

bool binding_current(const SessionBinding &binding) { return !binding.bound || binding.session == current_session(); }

void start_bound_worker(const SessionBinding &binding, std::function<void()> body) {
  start_worker([binding, body = std::move(body)] {
    // Points at the lambda's own copy, which outlives the body; the caller's binding may be gone
    // by now.
    t_binding = &binding;
    try {
      // An exception leaving a thread would terminate the process. It is dropped here, so a body
      // with something to report must catch it first, as start_bound_job does.
      body();
    } catch (...) {
    }
    t_binding = nullptr;
  });
}

void start_session_worker(App &app, std::function<void()> body) { start_bound_worker(bind_session(app), std::move(body)); }

std::shared_ptr<ApiClient> request_client() {
  const SessionBinding *b = t_binding;
  if (b == nullptr || !b->bound) return state_client();
  return binding_current(*b) ? b->client : nullptr;
}

bool worker_session_is(const AppState &state) {
  const SessionBinding *b = t_binding;
  return b == nullptr || !b->bound || state.session_number == b->session;
}

void post_in_session(std::function<void(App &)> closure) {
  const SessionBinding *b = t_binding;
  if (b == nullptr) return;
  // The binding is copied because the closure may run after the worker and its binding are gone.
  // The session is checked when the closure runs, since it can end while the post is queued.
  post_to_ui(b->window, [binding = *b, closure = std::move(closure)](App &app) {
    if (binding_current(binding)) closure(app);
  });
}

ApiError current_exception_error() {
  try {
    // Rethrows the exception in flight to sort it by type; with none in flight, this terminates
    // the process.
    throw;
  } catch (const std::exception &e) {
    return ApiError{e.what(), 0};
  } catch (...) {
    return ApiError{"未知错误", 0};
  }
}

ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body,
                        std::optional<std::chrono::milliseconds> timeout, const AnswerRead &read) {
  try {
    const std::shared_ptr<ApiClient> client = request_client();
    if (!client) {
      // A null client has two causes: a bound session that is over, or no client at all. An
      // unbound worker always counts as current, so it gets the second message.
      const bool ended = t_binding != nullptr && !binding_current(*t_binding);
      if (ended) return ApiError{kSessionEnded, 0, FailureKind::session_ended};
      return ApiError{kNoPlatformClient, 0};
    }
    return api_request(*client, method, path, body, true, timeout, read);
  } catch (...) {
    return current_exception_error();
  }
}

void SessionEnd::note(const ApiResult &answer) {
  if (!failure && session_expired_in(answer)) failure = failure_of(answer.error());
}

bool session_expired_in(const LoadFailure &failure) { return failure.kind == FailureKind::session_expired; }
bool session_expired_in(const ApiError &error) { return error.kind == FailureKind::session_expired; }
bool session_expired_in(const ApiResult &answer) { return !answer.ok() && session_expired_in(answer.error()); }
bool session_expired_in(const SessionEnd &end) { return end.failure && session_expired_in(*end.failure); }

void post_outcome(const WeakWindow &window, bool expired, std::function<void(App &)> show) {
  // A login's 401 is a refused login (api_request gives it no session_expired kind), and a worker of no
  // session ends none.
  const SessionBinding *b = t_binding;
  if (!expired || (b != nullptr && !b->bound)) {
    post_to_ui(window, std::move(show));
    return;
  }
  // Fixed before posting, because t_binding belongs to the worker thread and a new session may
  // have begun when the closure runs.
  const std::uint64_t session = b != nullptr ? b->session : current_session();
  post_to_ui(window, [session, show = std::move(show)](App &app) {
    show(app);
    end_expired_session(app, session);
  });
}

} // namespace vestria
