/*
 * Forwards the self-test, theme and session-restore steps to the functions of the same name in the
 * enclosing namespace.
 */
#include "ent-app/main/startup_hooks.h"

#include "ent-app/api/net_test.h"
#include "ent-app/main/app.h"
#include "ent-app/main/portal_handover.h"
#include "ent-app/main/session_flow.h"

namespace vestria::startup_hooks {

// Without the vestria:: prefix the name would resolve to this function and recurse forever.
int run_net_test() { return vestria::run_net_test(); }
void apply_stored_portal_theme(App &app) { vestria::apply_stored_portal_theme(app); }
void start_background(App &) {}
void arm_timers(App &) {}
void restore_session(App &app) { vestria::restore_session(app); }

} // namespace vestria::startup_hooks
