#include "ent-app/main/startup/callbacks.h"

#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/pages/workflows/workflows.h"
#include "ent-app/main/pages/results/actions.h"
#include "ent-app/main/pages/settings/settings.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/pages/decisions/decisions.h"
#include "ent-app/main/pages/health/health.h"
#include "ent-app/main/pages/knowledge/knowledge.h"
#include "ent-app/main/pages/members/members.h"
#include "ent-app/main/pages/performance/performance.h"
#include "ent-app/main/pages/solutions/solutions.h"
#include "ent-app/main/shell/hub.h"
#include "ent-app/main/session/login.h"
#include "ent-app/main/shell/navigation.h"
#include "ent-app/main/shell/portal_handover.h"
#include "ent-app/main/shell/update.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

void install_callbacks(App &app) {
  const WeakWindow weak(app);

  // Small handlers of the window itself.
  app.on_toggle_email_login(guarded<>(weak, [](App &a) {
    a.set_email_login_visible(!a.email_login_visible());
    a.set_login_error_field(kNoErrorField);
    a.set_login_message(QString());
  }));
  app.on_toggle_result_more(guarded<>(weak, [](App &a) { a.set_result_more_expanded(!a.result_more_expanded()); }));
  app.on_toggle_quick_actions(
      guarded<>(weak, [](App &a) { a.set_quick_actions_expanded(!a.quick_actions_expanded()); }));
  app.on_ignore_text([](const QString &) {});

  // Appearance: each choice writes the preferences file, once per press.
  app.on_select_skin(guarded<int>(weak, [](App &a, int i) {
    run_action_now(a, {action_key("select_skin", QString::number(i))}, [i](App &b) { select_skin(b, i); });
  }));
  app.on_toggle_motion(guarded<>(weak, [](App &a) { run_action_now(a, {action_key("toggle_motion")}, toggle_motion); }));
  app.on_reset_appearance(
      guarded<>(weak, [](App &a) { run_action_now(a, {action_key("reset_appearance")}, reset_appearance); }));

  // Page refresh: both callbacks reach the one handler; the argument alone picks the page, and a page's
  // refresh is one press until its reload has shown.
  auto refresh_current_page = guarded<int>(weak, [](App &a, int page) {
    start_page_action(a, {action_key("refresh", QString::number(page))}, page, [page](App &b) { refresh_page(b, page); });
  });
  app.on_refresh_current_page(refresh_current_page);
  app.on_reload_page(refresh_current_page);

  // Further handlers are installed below by their features (login, navigation, portal, pages).
  // -- feature handlers --

  // Login, logout.
  install_login_callbacks(app);

  // Portal hand-over: portal pages and the embedded-web theme.
  app.on_open_portal_home(guarded<>(weak, [](App &a) { open_portal_home(a); }));
  app.on_open_portal_path(guarded<QString>(weak, [](App &a, const QString &p) { open_portal_path(a, p); }));
  app.on_choose_portal_theme(guarded<int>(weak, [](App &a, int i) {
    run_action_now(a, {action_key("choose_portal_theme", QString::number(i))}, [i](App &b) { choose_portal_theme(b, i); });
  }));
  app.on_reset_portal_theme(
      guarded<>(weak, [](App &a) { run_action_now(a, {action_key("reset_portal_theme")}, reset_portal_theme); }));

  // Page navigation by entry id.
  install_navigation_callbacks(app);

  // Feature hub: search, keyboard selection, expansion.
  install_hub_callbacks(app);

  // Cockpit: its loader, task shortcut, first-run guide, demo view.
  install_cockpit_callbacks(app);

  // Update: "立即更新".
  install_update_callbacks(app);

  // Workflows: its loader and the run query.
  install_workflows_callbacks(app);
  // Result page: actions, approvals, hand-on, exports and artifact downloads.
  install_results_callbacks(app);
  // Settings: its information loader.
  install_settings_callbacks(app);
  // Agents page: its loader, agent and template choice, the run form's values, the way back.
  install_agents_callbacks(app);

  // Task road: the run from the form and the cockpit's retry.
  install_tasks_callbacks(app);
  // Knowledge base (search and page 3), knowledge health (page 4), decision ledger (page 6).
  install_knowledge_callbacks(app);
  install_health_callbacks(app);
  install_decisions_callbacks(app);
  // Read-only pages: performance (5), solutions (7, with its category chips), members (8).
  install_performance_callbacks(app);
  install_solutions_callbacks(app);
  install_members_callbacks(app);
}

} // namespace vestria
