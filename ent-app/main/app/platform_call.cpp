#include "ent-app/main/app/platform_call.h"

#include <exception>
#include <memory>
#include <utility>

#include "ent-app/main/app/app_state.h"

namespace vestria {
namespace {

void (*g_session_expired)(App &) = nullptr;  // UI thread only

thread_local const SessionBinding *t_binding = nullptr;
// Whether a request of the calling worker failed as session_expired.
thread_local bool t_expired = false;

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
  auto state = app_state_lock();
  b.client = state->client;
  b.session = state->session_number;
  return b;
}

bool binding_current(const SessionBinding &binding) { return !binding.bound || binding.session == current_session(); }

void start_bound_worker(const SessionBinding &binding, std::function<void()> body) {
  start_worker([binding, body = std::move(body)] {
    t_binding = &binding;
    t_expired = false;  // the thread is new, but be sure no earlier answer counts
    try {
      body();
    } catch (...) {
    }
    // A login's 401 is a refused login (api_request gives it no session_expired kind), and a worker of no
    // session ends none.
    if (std::exchange(t_expired, false) && binding.bound) {
      post_to_ui(binding.window, [session = binding.session](App &a) { end_expired_session(a, session); });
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
  post_to_ui(b->window, [binding = *b, closure = std::move(closure)](App &app) {
    if (binding_current(binding)) closure(app);
  });
}

ApiError current_exception_error() {
  try {
    throw;
  } catch (const std::exception &e) {
    return ApiError{e.what(), 0};
  } catch (...) {
    return ApiError{"未知错误", 0};
  }
}

ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body,
                        std::optional<std::chrono::milliseconds> timeout) {
  try {
    const std::shared_ptr<ApiClient> client = request_client();
    if (!client) {
      const bool ended = t_binding != nullptr && !binding_current(*t_binding);
      if (ended) return ApiError{kSessionEnded, 0, FailureKind::session_ended};
      return ApiError{kNoPlatformClient, 0};
    }
    ApiResult result = api_request(*client, method, path, body, true, timeout);
    if (!result.ok() && result.error().kind == FailureKind::session_expired) t_expired = true;
    return result;
  } catch (...) {
    return current_exception_error();
  }
}

void note_session_expired() { t_expired = true; }

} // namespace vestria
