#include "ent-app/main/startup_hooks.h"

#include "ent-app/main/app.h"

namespace vestria::startup_hooks {

int run_net_test() { return 2; }
void apply_stored_portal_theme(App &) {}
void start_background(App &) {}
void arm_timers(App &) {}
void restore_session(App &) {}

} // namespace vestria::startup_hooks
