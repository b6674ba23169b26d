// Start-up steps that belong to other features; each feature fills in its own function.
#pragma once

namespace vestria {
class App;
namespace startup_hooks {

// "--net-test": the network self-test; exit status 0 or 2.
int run_net_test();
// Sets portal_theme_index from "portal-theme.json" when it holds a known id.
void apply_stored_portal_theme(App &app);
// Threads started at start-up (the update check).
void start_background(App &app);
// Timers armed at start-up besides the session restore (the QA automation).
void arm_timers(App &app);
// Action of the 2.2 s restore timer.
void restore_session(App &app);

} // namespace startup_hooks
} // namespace vestria
